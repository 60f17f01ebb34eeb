// The corpus: real recordings of whole games, checked in. Each must keep replaying to the code
// it holds, through tolvek-verify's functions and through the board's own check, so that a
// change to the engine that would invalidate stored games fails here first (and `tolvek-board
// --reverify` finds any that slipped through on a running board).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ranking/recording_folder.h"
#include "tests/board/board_games.h"
#include "tolvek-board/submission.h"
#include "verify/recording_verifier.h"

namespace tolvek::testing {
namespace {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(TOLVEK_SOURCE_DIR "/tests/board/corpus"))
    if (e.path().extension() == ".tlvrec") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(BoardCorpus, EveryCheckedInRecordingStillVerifies) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 8u);
  int unusual = 0;
  for (const std::string& path : files) {
    const verify::Verification v = verify::VerifyFile(path);
    EXPECT_EQ(v.verdict, verify::Verdict::Ok) << v.line;
    const board::Submission s = board::CheckRecording(FileText(path));
    EXPECT_EQ(s.status, 0) << path << ": " << s.error;
    const DecodedRecording d = ReadRecordingFile(path);
    ASSERT_TRUE(d.recording) << d.reason;
    EXPECT_EQ(s.game.figures.code, d.recording->figures.code) << path;
    EXPECT_EQ(s.game.unusual, path.find("-unusual") != std::string::npos) << path << ": " << s.game.unusualWhy;
    unusual += s.game.unusual;
  }
  EXPECT_EQ(unusual, 1);
}

}  // namespace
}  // namespace tolvek::testing
