// The ranking file as the player left it: links, rights, the previous generation, other
// copies of the game saving the same ranking, and leftovers of saves that were killed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "file_bytes.h"
#include "ranking/game_result.h"
#include "ranking/rank_file.h"
#include "ranking_fixture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::FirstDifference;
using testing::FixtureTable;
using testing::HandFixture;
using testing::ReadBytes;
using testing::RecordOf;
using testing::WriteBytes;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

using Folder = doubles::TempFolder;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

RankTable NewTable() {
  RankTable t = FixtureTable();
  t.RScore[1] = 901;
  return t;
}

// What is where after a save over the file the case set up.
TEST(RankFileRespect, TheFileThatIsThere) {
  struct Case {
    const char* name;
    std::function<void(const Folder&)> make;  // sets up "Tolvek.DAT" and what it leads to
    const char* savedAt;                      // the file that must hold the new table, or null
    const char* backupAt;                     // the previous generation, or null
    mode_t mode;                              // the saved (or untouched) file's mode
    std::vector<std::string> entries;         // of the scratch folder afterwards
  };
  const std::vector<uint8_t> old = HandFixture(kRankRecordBytes);
  const Case cases[] = {
      {"a plain 0644 file",
       [&](const Folder& f) {
         WriteBytes(f.File("Tolvek.DAT"), old);
         ::chmod(f.File("Tolvek.DAT").c_str(), 0644);
       },
       "Tolvek.DAT",
       "Tolvek.DAT.bak",
       0644,
       {"Tolvek.DAT", "Tolvek.DAT.bak", "Tolvek.DAT.lock"}},
      {"a private 0600 file",
       [&](const Folder& f) {
         WriteBytes(f.File("Tolvek.DAT"), old);
         ::chmod(f.File("Tolvek.DAT").c_str(), 0600);
       },
       "Tolvek.DAT",
       "Tolvek.DAT.bak",
       0600,
       {"Tolvek.DAT", "Tolvek.DAT.bak", "Tolvek.DAT.lock"}},
      {"a file its owner made read-only",
       [&](const Folder& f) {
         WriteBytes(f.File("Tolvek.DAT"), old);
         ::chmod(f.File("Tolvek.DAT").c_str(), 0444);
       },
       nullptr,
       nullptr,
       0444,
       {"Tolvek.DAT", "Tolvek.DAT.lock"}},
      {"a relative link into another folder",
       [&](const Folder& f) {
         fs::create_directory(f.File("real"));
         WriteBytes(f.File("real/rank.dat"), old);
         ::chmod(f.File("real/rank.dat").c_str(), 0640);
         fs::create_symlink("real/rank.dat", f.File("Tolvek.DAT"));
       },
       "real/rank.dat",
       "real/rank.dat.bak",
       0640,
       {"Tolvek.DAT", "real"}},
      {"a link to a link",
       [&](const Folder& f) {
         WriteBytes(f.File("rank.dat"), old);
         fs::create_symlink(f.File("rank.dat"), f.File("middle"));
         fs::create_symlink("middle", f.File("Tolvek.DAT"));
       },
       "rank.dat",
       "rank.dat.bak",
       0644,
       {"Tolvek.DAT", "middle", "rank.dat", "rank.dat.bak", "rank.dat.lock"}},
      {"a link to a file not made yet",
       [&](const Folder& f) { fs::create_symlink("later.dat", f.File("Tolvek.DAT")); },
       "later.dat",
       nullptr,
       0644,
       {"Tolvek.DAT", "later.dat", "later.dat.lock"}},
  };
  const mode_t oldMask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    c.make(folder);
    const std::string path = folder.File("Tolvek.DAT");
    const bool wasLink = fs::is_symlink(path);
    RankFile file(path);
    const RankTable before = file.Read();
    CaptureStderr();
    const RankFile::Merged merged = file.SaveMerged(before, [](RankTable& t) {
      t = NewTable();
      return 1;
    });
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(merged.saved, c.savedAt != nullptr) << log;
    EXPECT_EQ(FirstDifference(merged.table, NewTable()), "");
    EXPECT_EQ(wasLink, fs::is_symlink(path)) << "a link must stay a link";
    if (c.savedAt != nullptr) {
      EXPECT_EQ(log, "");
      EXPECT_TRUE(ReadBytes(folder.File(c.savedAt)) == RecordOf(NewTable()));
      EXPECT_EQ(ModeOf(folder.File(c.savedAt)), c.mode);
      EXPECT_FALSE(file.HoldsUnsaved());
    } else {
      EXPECT_EQ(log, "tolvek: " + path +
                         ": not saving the ranking: the file is read-only (mode 0444); the old "
                         "file is left as it was and the result is kept in memory only\n");
      EXPECT_TRUE(ReadBytes(path) == old);
      EXPECT_EQ(ModeOf(path), c.mode);
      EXPECT_TRUE(file.HoldsUnsaved());
      CaptureStderr();
      EXPECT_EQ(FirstDifference(file.Read(), NewTable()), "");  // the result is still shown
      GetCapturedStderr();
    }
    if (c.backupAt != nullptr) {
      EXPECT_TRUE(ReadBytes(folder.File(c.backupAt)) == old);
      EXPECT_EQ(ModeOf(folder.File(c.backupAt)), c.mode);
    }
    std::vector<std::string> entries = Entries(folder.Path());
    if (fs::is_directory(folder.File("real"))) {
      EXPECT_EQ(Entries(folder.File("real")), (std::vector<std::string>{"rank.dat", "rank.dat.bak", "rank.dat.lock"}));
    }
    EXPECT_EQ(entries, c.entries);
  }
  ::umask(oldMask);
}

// The previous generation is the file as it was before the latest save, one step back only.
TEST(RankFileRespect, BackupIsOneGenerationBack) {
  Folder folder;
  const std::string path = folder.File("Tolvek.DAT");
  RankFile file(path);
  RankTable first = FixtureTable(), second = FixtureTable(), third = FixtureTable();
  second.RScore[1] = 1000;
  third.RScore[1] = 2000;
  ASSERT_TRUE(file.Write(first));
  EXPECT_FALSE(fs::exists(path + ".bak"));
  ASSERT_TRUE(file.Write(second));
  EXPECT_TRUE(ReadBytes(path + ".bak") == RecordOf(first));
  ASSERT_TRUE(file.Write(third));
  EXPECT_TRUE(ReadBytes(path + ".bak") == RecordOf(second));
  EXPECT_TRUE(ReadBytes(path) == RecordOf(third));
}

int EnterScore(RankTable& t, int32_t score) {
  const int place = FindPlace(t, score);
  if (place > 0) EnterResult(t, place, score, "50", 10.0f, 5, 1);
  return place;
}

// Two copies that both read the ranking before either saved: the second save keeps the first
// one's result, and shows the place its own result took in the table saved.
TEST(RankFileRespect, TwoCopiesKeepBothResults) {
  Folder folder;
  const std::string path = folder.File("Tolvek.DAT");
  RankTable start{};
  start.RScore[1] = 300;
  ASSERT_TRUE(RankFile(path).Write(start));
  RankFile a(path), b(path);
  RankTable tableA = a.Read(), tableB = b.Read();

  const RankFile::Merged savedA = a.SaveMerged(tableA, [](RankTable& t) { return EnterScore(t, 500); });
  EXPECT_TRUE(savedA.saved);
  EXPECT_EQ(savedA.place, 1);
  const RankFile::Merged savedB = b.SaveMerged(tableB, [](RankTable& t) { return EnterScore(t, 400); });
  EXPECT_TRUE(savedB.saved);
  EXPECT_EQ(savedB.place, 2);
  EXPECT_EQ(savedB.table.RScore[1], 500);
  EXPECT_EQ(savedB.table.RScore[2], 400);
  EXPECT_EQ(savedB.table.RScore[3], 300);
  EXPECT_EQ(FirstDifference(RankFile(path).Read(), savedB.table), "");

  // A result that enters nowhere leaves the file and its folder alone.
  const auto entries = Entries(folder.Path());
  const RankFile::Merged none = a.SaveMerged(savedA.table, [](RankTable& t) { return EnterScore(t, 0); });
  EXPECT_FALSE(none.saved);
  EXPECT_EQ(none.place, -1);
  EXPECT_EQ(Entries(folder.Path()), entries);
}

// A copy that keeps the lock (hung in the middle of its save) is waited for a few seconds, then
// the result is kept in memory with one line; the file is not touched without the lock.
TEST(RankFileRespect, LockKeptByAnotherCopyIsNotIgnored) {
  Folder folder;
  const std::string path = folder.File("Tolvek.DAT");
  RankTable start{};
  start.RScore[1] = 300;
  ASSERT_TRUE(RankFile(path).Write(start));
  const std::vector<uint8_t> before = ReadBytes(path);
  const int held = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  RankFile file(path);
  const RankTable shown = file.Read();
  CaptureStderr();
  const RankFile::Merged merged = file.SaveMerged(shown, [](RankTable& t) { return EnterScore(t, 500); });
  const std::string log = GetCapturedStderr();
  EXPECT_FALSE(merged.saved);
  EXPECT_EQ(merged.place, 1);
  EXPECT_EQ(merged.table.RScore[1], 500);
  EXPECT_EQ(log, "tolvek: " + path +
                     ": could not save the ranking (another copy of the game keeps it locked); the "
                     "result is kept in memory only\n");
  EXPECT_TRUE(file.HoldsUnsaved());
  EXPECT_TRUE(ReadBytes(path) == before);

  ::close(held);  // the other copy is done: the next save goes through, the kept result with it
  const RankFile::Merged next = file.SaveMerged(merged.table, [](RankTable& t) { return EnterScore(t, 400); });
  EXPECT_TRUE(next.saved);
  EXPECT_EQ(next.place, 2);
  EXPECT_FALSE(file.HoldsUnsaved());
  EXPECT_EQ(RankFile(path).Read().RScore[1], 500);
}

// A save cut off between naming its temporary file and the rename leaves
// "Tolvek.DAT.tmp.<pid>.<n>"; the next run's first read removes it once that process is gone.
TEST(RankFileRespect, StartUpRemovesLeftoversOfDeadSaves) {
  Folder folder;
  const std::string path = folder.File("Tolvek.DAT");
  WriteBytes(path, HandFixture(kRankRecordBytes));
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // its number now names no process
  const std::string dead = "Tolvek.DAT.tmp." + std::to_string(child) + ".7";
  const std::string living = "Tolvek.DAT.tmp." + std::to_string(::getppid()) + ".1";
  for (const std::string& name : {dead, living, std::string("Tolvek.DAT.tmp.notapid"), std::string("Other.tmp.1.1")})
    WriteBytes(folder.File(name), {1, 2, 3});

  RankFile file(path);
  CaptureStderr();
  file.Read();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(Entries(folder.Path()),
            (std::vector<std::string>{"Other.tmp.1.1", "Tolvek.DAT", living, "Tolvek.DAT.tmp.notapid"}));
}

}  // namespace
}  // namespace tolvek
