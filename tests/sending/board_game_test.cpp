// Whole headless games through the window's handlers with the game's side of a board
// (sending/board_link.h): on a real tolvek-board a game asks for a seed at F1, plays on it, and
// its recording arrives, places and is marked "dealt seed"; the notice line follows it. A slow
// board never delays a frame, and its seed, too late, leaves the game on its own seed.
#include "sending/board_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "ranking/recording_folder.h"
#include "sending/unsent_files.h"
#include "tests/board/board_games.h"
#include "tests/sending/local_servers.h"
#include "tests/support/seeded_games.h"
#include "verify/recording_verifier.h"

namespace tolvek::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A headless window and a board link wired as the program wires them: the sender's word wakes
// the loop (as WakeEventLoop does) and the loop's next pass tells the link (onWake). The link
// goes first, its thread with it, while the loop it wakes is still there.
struct BoardGame {
  std::atomic<int> wakes{0};
  SeededFormRig rig;
  BoardLink link;

  BoardGame(const std::string& url, TextLanguage language, int32_t startClock = 4321)
      : rig(nullptr, startClock, std::nullopt, nullptr, language, &link,
            [this](const SavedRecording& recording) { link.GameRecorded(recording); }),
        link(BoardSettings{.board = url, .name = "Ann"}, [this] {
          rig.loop.Wake();
          ++wakes;
        }) {
    rig.loop.onWake = [this] { link.Woken(); };
    link.Connect(*rig.form);
  }
  // Plays a game; `beforeCountdown` runs after F1 and before the countdown's first tick.
  bool Play(const std::function<void()>& beforeCountdown = {}) {
    const int endsBefore = rig.cueLog.Count("cue end");
    rig.form->NewGame_Click();
    if (beforeCountdown) beforeCountdown();
    return rig.loop.RunUntil([&] { return rig.cueLog.Count("cue end") > endsBefore && !rig.form->state.Playing; });
  }
  // The loop's pass once the sender's word has ended its sleep.
  bool WokenWithin(int32_t ms) {
    const bool woke = WaitFor([&] { return wakes > 0; }, ms);
    wakes = 0;
    rig.loop.Step();
    return woke;
  }
  const Label& Notice() const { return rig.form->SaveNotice; }
};

#ifdef TOLVEK_BOARD_PROGRAM

TEST(BoardGame, AWholeGameOnADealtSeedArrivesPlacesAndSaysWhere) {
  doubles::TempFolder data("tolvek-board-game");
  // A headless game runs faster than real time: the board takes its game as soon as it comes.
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data", 0, {"--soonest-game", "0"});
  BoardGame game(board.Url(), TextLanguage::English);
  ASSERT_TRUE(game.Play([&] { ASSERT_TRUE(WaitFor([&] { return game.link.Sender()->Idle(); })); }));

  EXPECT_TRUE(game.Notice().Visible());
  const std::string first = game.Notice().Caption();
  EXPECT_TRUE(first == "sending…" || first == "board: place 1") << first;
  ASSERT_TRUE(game.WokenWithin(20000));
  EXPECT_EQ(game.Notice().Caption(), "board: place 1");
  EXPECT_TRUE(UnsentRecordings(game.rig.Recordings()).empty());

  // The recording carries the board's ticket, and what the board stored is the same game.
  const std::vector<std::string> files = game.rig.RecordingFiles();
  ASSERT_EQ(files.size(), 1u);
  const Recording played = *ReadRecordingFile(files[0]).recording;
  EXPECT_FALSE(played.ticket.empty());
  EXPECT_EQ(verify::ReplayRecording(played).figures.code, game.rig.clipboard.texts.back());
  const std::string entry = HttpGet(board.Port(), "/api/games/1");
  EXPECT_NE(entry.find(R"("dealtSeed":true)"), std::string::npos) << entry;
  EXPECT_NE(entry.find(R"("name":"Ann")"), std::string::npos) << entry;
  EXPECT_NE(entry.find(R"("code":")" + played.figures.code + "\""), std::string::npos) << entry;
  EXPECT_EQ(HttpGet(board.Port(), "/api/games/1/recording"), FileText(files[0]));
}

#endif  // TOLVEK_BOARD_PROGRAM

TEST(BoardGame, ABoardThatIsDownSaysSoInOneLineAndTheGameWaitsInUnsent) {
  const uint16_t port = RefusingPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  std::string recordings;
  ::testing::internal::CaptureStderr();
  {
    BoardGame game(url, TextLanguage::Japanese);
    recordings = game.rig.Recordings();
    ASSERT_TRUE(game.Play());
    ASSERT_TRUE(game.WokenWithin(20000));
    EXPECT_EQ(game.Notice().Caption(), "ボードに届きません");
    EXPECT_EQ(UnsentRecordings(recordings).size(), 1u);
    ASSERT_EQ(game.rig.RecordingFiles().size(), 1u);
    EXPECT_TRUE(ReadRecordingFile(game.rig.RecordingFiles()[0]).recording->ticket.empty()) << "its own seed";
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("1 game(s) wait in " + recordings + "/unsent"), std::string::npos) << said;
}

// The frames of the second game run while the first is still on its way to a board that takes
// `delayMs` to answer: no pass of the loop waits for it. Gives the longest gap between two
// passes, in real milliseconds.
double LongestGapWhileSending(int32_t delayMs, std::vector<Recording>& played) {
  const std::string entry = R"({"id": 1, "place": 4, "placeOnBoard": 2})";
  ScriptedServer slow(ScriptedServer::Reply(201, entry), delayMs);
  BoardGame game(slow.Url(), TextLanguage::English);
  EXPECT_TRUE(game.Play());  // its seed is asked of the slow board: too late, its own seed
  EXPECT_EQ(game.Notice().Caption(), "sending…");

  double longest = 0;
  Clock::time_point last = Clock::now();
  game.rig.betweenFrames = [&] {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  };
  last = Clock::now();
  EXPECT_TRUE(game.Play());
  game.rig.betweenFrames = nullptr;
  EXPECT_EQ(game.wakes, 0) << "the second game ended before the board answered the first";
  for (const std::string& file : game.rig.RecordingFiles()) played.push_back(*ReadRecordingFile(file).recording);
  EXPECT_TRUE(game.WokenWithin(delayMs * 3 + 5000));
  return longest;
}

TEST(BoardGame, ASlowBoardNeverDelaysAFrameAndItsLateSeedIsNotUsed) {
  for (const int32_t delayMs : {2000, 6000}) {
    SCOPED_TRACE(delayMs);
    std::vector<Recording> played;
    const double gap = LongestGapWhileSending(delayMs, played);
    std::printf("a board answering after %d ms: the longest gap between two passes was %.3f ms\n", delayMs, gap);
    EXPECT_LT(gap, delayMs / 10.0) << "a pass waited for the board";
    ASSERT_EQ(played.size(), 2u);
    for (const Recording& r : played) EXPECT_TRUE(r.ticket.empty()) << "the seed came too late: the game's own";
  }
}

}  // namespace
}  // namespace tolvek::testing
