// The folders of games waiting for the board: a copy kept whole or not at all (a full disk),
// names that never overwrite, the oldest first, a refusal moved with its reason beside it.
#include "sending/unsent_files.h"
#include "ranking/recording_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "doubles/temp_folder.h"
#include "ranking/owned_files.h"
#include "ranking/recording_folder.h"

namespace tolvek {
namespace {

using doubles::TempFolder;
namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(folder, error)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Recordings {
  TempFolder home{"tolvek-unsent"};
  std::string folder = home.Path() + "/recordings";
  Recordings() { fs::create_directory(folder); }
  // A recording as the game saves it: the file, and the bytes it wrote there.
  SavedRecording Save(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    return {.path = folder + "/" + name, .bytes = {bytes.begin(), bytes.end()}};
  }
  std::optional<std::string> Keep(const SavedRecording& saved) const {
    return KeepUnsent(folder, NameOf(saved.path), saved.bytes);
  }
};

// Each waiting game remembers the board it was meant for: with another board set it is left
// waiting, with its own board set again it is sent; one kept by an older version (no note)
// goes to whichever board is set. Sent or refused, its note goes with it.
TEST(UnsentFiles, AWaitingGameGoesToTheBoardItWasMeantFor) {
  Recordings r;
  const std::string a = "http://a.example:8080/", b = "https://b.example/";
  const auto forA = KeepUnsent(r.folder, "20261201-101010-score00100.tlvrec", {'a'}, a);
  const auto forB = KeepUnsent(r.folder, "20261201-111111-score00200.tlvrec", {'b'}, b);
  const auto older = KeepUnsent(r.folder, "20261201-121212-score00300.tlvrec", {'o'});
  ASSERT_TRUE(forA && forB && older);
  EXPECT_EQ(Read(*forA + kBoardNoteSuffix), a + "\n");
  struct Case {
    std::string board;
    std::vector<std::string> sent;
  };
  for (const Case& c : {Case{a, {*forA, *older}}, Case{b, {*forB, *older}}, Case{"http://c.example/", {*older}},
                        Case{"", {*forA, *forB, *older}}}) {
    EXPECT_EQ(UnsentRecordings(r.folder, c.board), c.sent) << c.board;
  }
  EXPECT_TRUE(ForgetSent(*forA));
  EXPECT_TRUE(MoveToRefused(*forB, "no"));
  EXPECT_EQ(Names(r.folder + "/unsent"), std::vector<std::string>{NameOf(*older)}) << "a note left behind";
}

TEST(UnsentFiles, ACopyIsKeptUnderTheSameNameNeverOverAnother) {
  Recordings r;
  const SavedRecording saved = r.Save("20261213-031502-score01234.tlvrec", std::string(4000, 'a'));
  const std::optional<std::string> first = r.Keep(saved);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, r.folder + "/unsent/20261213-031502-score01234.tlvrec");
  EXPECT_EQ(Read(*first), Read(saved.path));
  const std::optional<std::string> second = r.Keep(saved);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, r.folder + "/unsent/20261213-031502-score01234-2.tlvrec");
  EXPECT_EQ(Read(*first), std::string(4000, 'a')) << "the first copy is untouched";
  EXPECT_EQ(Read(saved.path), std::string(4000, 'a')) << "the recording the game saved stays";
}

TEST(UnsentFiles, AFullDiskLeavesNoCopyAndNoTemporaryFile) {
  Recordings r;
  const SavedRecording saved = r.Save("20261213-031502-score01234.tlvrec", std::string(4000, 'b'));
  // Files may grow to 1000 bytes: the write fails as on a full disk (EFBIG instead of ENOSPC).
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  ::testing::internal::CaptureStderr();
  const std::optional<std::string> kept = r.Keep(saved);
  const std::string said = ::testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_NE(said.find("could not keep a copy to send (writing: File too large); this game is not sent"),
            std::string::npos)
      << said;

  EXPECT_FALSE(kept);
  EXPECT_TRUE(Names(r.folder + "/unsent").empty()) << "neither a part nor a temporary file is left";
  EXPECT_EQ(Read(saved.path), std::string(4000, 'b'));
}

TEST(UnsentFiles, WaitingGamesOldestFirstOnlyOurs) {
  Recordings r;
  fs::create_directory(r.folder + "/unsent");
  const std::string leftover = std::string(kUnfinishedFilePrefix) + "123";  // a copy stopped half way
  for (const std::string& name :
       {std::string("20261213-031502-score01234.tlvrec"), std::string("20261212-101010-score00050-ranked.tlvrec"),
        std::string("notes.txt"), leftover}) {
    std::ofstream(r.folder + "/unsent/" + name) << "x";
  }
  fs::create_directory(r.folder + "/unsent/20261211-101010-score00050.tlvrec");  // a folder, not a game
  EXPECT_EQ(UnsentRecordings(r.folder),
            (std::vector<std::string>{r.folder + "/unsent/20261212-101010-score00050-ranked.tlvrec",
                                      r.folder + "/unsent/20261213-031502-score01234.tlvrec"}));
  EXPECT_FALSE(fs::exists(r.folder + "/unsent/" + leftover)) << "a stopped copy's leftover is removed";
  EXPECT_TRUE(fs::exists(r.folder + "/unsent/notes.txt"));
  EXPECT_TRUE(UnsentRecordings(r.home.Path() + "/nowhere").empty());
}

TEST(UnsentFiles, ARefusedGameMovesWithItsReasonAndASentOneGoes) {
  Recordings r;
  const std::string kept = *r.Keep(r.Save("20261213-031502-score01234.tlvrec", "game"));
  const std::string other = *r.Keep(r.Save("20261213-031600-score00100.tlvrec", "other"));
  ASSERT_TRUE(MoveToRefused(kept, "The recording is damaged: checksum mismatch."));
  EXPECT_EQ(Names(r.folder + "/refused"), (std::vector<std::string>{"20261213-031502-score01234.tlvrec",
                                                                    "20261213-031502-score01234.tlvrec.reason.txt"}));
  EXPECT_EQ(Read(r.folder + "/refused/20261213-031502-score01234.tlvrec"), "game");
  EXPECT_EQ(Read(r.folder + "/refused/20261213-031502-score01234.tlvrec.reason.txt"),
            "The recording is damaged: checksum mismatch.\n");
  EXPECT_TRUE(ForgetSent(other));
  EXPECT_TRUE(Names(r.folder + "/unsent").empty()) << "each game is in exactly one place";
  EXPECT_TRUE(ForgetSent(other)) << "a copy already gone is no fault";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(MoveToRefused(other, "gone")) << "nothing to move";
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("it stays unsent and is sent again"), std::string::npos) << said;
}

}  // namespace
}  // namespace tolvek
