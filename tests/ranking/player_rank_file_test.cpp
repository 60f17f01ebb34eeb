// A player's own ranking file (an installed game): it is made with its folder on the first
// save, shows a table it may only read until then, and keeps every rule of the ranking file
// when its place is unusable: one stderr line, the result kept in memory, nothing damaged.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "file_bytes.h"
#include "ranking/rank_file.h"
#include "ranking_fixture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using testing::FirstDifference;
using testing::FixtureTable;
using testing::HandFixture;
using testing::ReadBytes;
using testing::RecordOf;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A fresh folder, removed afterwards even where a test took rights away inside it.
using Scratch = doubles::TempFolder;

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  testing::WriteBytes(path, bytes);
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

RankTable NewResult() {
  RankTable t = FixtureTable();
  t.RScore[1] = 900;
  t.RRate[1] = 75.0f;
  return t;
}

// The beside-the-program table is read while the player's own file is missing, and never
// written; the first save makes the folders and the file.
TEST(PlayerRankFile, ShowsTheTableBesideTheProgramUntilItsOwnIsSaved) {
  struct Case {
    const char* name;
    bool ownFileThere;  // the player already has a ranking
    bool besideThere;   // a table sits beside the program
    RankTable firstRead;
  };
  const Case cases[] = {
      {"first start, a table beside the program", false, true, FixtureTable()},
      {"first start, nothing beside the program", false, false, RankTable{}},
      {"own ranking there: the one beside is not looked at", true, true, NewResult()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const std::string own = s.File("data home/tolvek/Tolvek.DAT");
    const std::string beside = s.File("games/Tolvek.DAT");
    fs::create_directories(s.File("games"));
    if (c.besideThere) Write(beside, HandFixture());
    if (c.ownFileThere) Write(own, RecordOf(NewResult()));
    const auto besideBefore = ReadBytes(beside);

    RankFile file(own, RankFileOptions{beside, true});
    CaptureStderr();
    EXPECT_EQ(FirstDifference(file.Read(), c.firstRead), "");
    RankTable next = c.firstRead;
    next.RScore[2] = 777;
    EXPECT_TRUE(file.Write(next));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(ReadBytes(own), RecordOf(next));
    EXPECT_EQ(ReadBytes(beside), besideBefore);
    EXPECT_EQ(FirstDifference(file.Read(), next), "");
    EXPECT_EQ(FirstDifference(RankFile(own, RankFileOptions{beside, true}).Read(), next), "") << "a second start";
  }
}

// Places where the ranking cannot be saved: one stderr line at the save, the result stays in
// memory and in later reads, and nothing that was there changes.
TEST(PlayerRankFile, UnusablePlaceKeepsTheResultInMemory) {
  struct Case {
    const char* name;
    std::function<std::string(const Scratch&)> make;  // returns the ranking path
    const char* why;
  };
  const Case cases[] = {
      {"data home is a file",
       [](const Scratch& s) {
         Write(s.File("a file"), {1, 2, 3});
         return s.File("a file/tolvek/Tolvek.DAT");
       },
       "cannot make the folder"},
      {"no place at all", [](const Scratch&) { return std::string(); }, "there is no folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const std::string beside = s.File("games/Tolvek.DAT");
    Write(beside, HandFixture());
    const std::string path = c.make(s);
    const auto fileBefore = ReadBytes(s.File("a file"));

    RankFile file(path, RankFileOptions{beside, true});
    CaptureStderr();
    EXPECT_EQ(FirstDifference(file.Read(), FixtureTable()), "") << "the table beside is still shown";
    EXPECT_FALSE(file.Write(NewResult()));
    const std::string said = GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_NE(said.find("kept in memory only"), std::string::npos) << said;
    CaptureStderr();
    EXPECT_EQ(FirstDifference(file.Read(), NewResult()), "") << "the ranking view shows the result";
    GetCapturedStderr();
    EXPECT_EQ(ReadBytes(beside), HandFixture());
    EXPECT_EQ(ReadBytes(s.File("a file")), fileBefore);
  }
}

// A table beside the program that cannot be read is only a stand-in: zeros and one line, and
// the player's own file is still saved.
TEST(PlayerRankFile, UnreadableTableBesideTheProgramDoesNotStopSaving) {
  Scratch s;
  const std::string own = s.File("home/tolvek/Tolvek.DAT");
  const std::string beside = s.File("games/Tolvek.DAT");
  fs::create_directories(beside);  // a folder in its place
  RankFile file(own, RankFileOptions{beside, true});
  CaptureStderr();
  EXPECT_EQ(FirstDifference(file.Read(), RankTable{}), "");
  const std::string said = GetCapturedStderr();
  EXPECT_EQ(Lines(said), 1) << said;
  EXPECT_NE(said.find("games/Tolvek.DAT: cannot read the ranking (it is a folder)"), std::string::npos) << said;
  EXPECT_TRUE(file.Write(NewResult()));
  EXPECT_EQ(ReadBytes(own), RecordOf(NewResult()));
  EXPECT_TRUE(fs::is_directory(beside));
}

// A data folder the player may not write (run as "nobody" when the tests run as root, since
// root ignores permission bits): one line, the result in memory, the folder left empty.
TEST(PlayerRankFileDeathTest, FolderWithoutWritePermission) {
  GTEST_FLAG_SET(death_test_style, "fast");
  Scratch s;
  const std::string folder = s.File("locked");
  fs::create_directories(folder + "/tolvek");
  ASSERT_EQ(::chmod(s.File("").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder + "/tolvek").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        RankFile file(folder + "/tolvek/Tolvek.DAT", RankFileOptions{"", true});
        const bool empty = FirstDifference(file.Read(), RankTable{}).empty();
        const bool refused = !file.Write(NewResult());
        const bool kept = FirstDifference(file.Read(), NewResult()).empty();
        ::_exit(empty && refused && kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "tolvek: [^\n]*/locked/tolvek/Tolvek.DAT: could not save the ranking \\(cannot create a temporary file: "
      "Permission denied\\)[^\n]*kept in memory only\n");
  EXPECT_TRUE(fs::is_empty(folder + "/tolvek"));
}

}  // namespace
}  // namespace tolvek
