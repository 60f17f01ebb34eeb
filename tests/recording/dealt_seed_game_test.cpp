// Games on a seed a score board dealt, headless: the window asks at the new game, takes the
// answer at the countdown's end and plays on it, and the recording carries the ticket and
// replays to the code the game showed. An answer that does not come leaves the game exactly as
// it is without a board.
#include <gtest/gtest.h>

#include <algorithm>

#include "doubles/scripted_seed_dealer.h"
#include "platform/file_io.h"
#include "ranking/recording_folder.h"
#include "tests/support/engine_fakes.h"
#include "tests/support/seeded_games.h"
#include "verify/recording_verifier.h"

namespace tolvek::testing {
namespace {

using doubles::ScriptedSeedDealer;

// A ticket of a form a recording can carry, unlike "has spaces" below; tests compare it whole.
constexpr const char* kTicket = "1.0123456789abcdef.77.1797000000.00112233445566778899aabbccddeeff.sig";

// Throws rather than returning, so a test stops with the reason when there are zero files, several
// files or an undecodable file.
Recording OnlyRecording(const SeededFormRig& rig) {
  const std::vector<std::string> files = rig.RecordingFiles();
  if (files.size() != 1) throw std::runtime_error("expected one recording");
  const DecodedRecording decoded = ReadRecordingFile(files[0]);
  if (!decoded.recording) throw std::runtime_error(decoded.reason);
  return *decoded.recording;
}

// Raw bytes, refused past kRecordingMaxBytes; at(0) throws when there is no file. The tests read
// byte 8 as the format version.
std::vector<uint8_t> OnlyRecordingBytes(const SeededFormRig& rig) {
  return ReadFileBounded(rig.RecordingFiles().at(0), kRecordingMaxBytes, BeyondLimit::Refuse).bytes;
}

TEST(DealtSeedGame, TheCountdownDrawsNoRandomNumbers) {
  EngineRig rig;
  // With the fallback gone any draw throws; the 100-tick bound stops a countdown that never ends,
  // and more than 30 ticks shows it really ran.
  rig.random.fallback.reset();  // a draw would throw
  int ticks = 0;
  while (!rig.state.Playing && ticks < 100) {
    rig.engine.Timer2_Timer();
    ++ticks;
  }
  EXPECT_TRUE(rig.state.Playing);
  EXPECT_GT(ticks, 30) << "the whole countdown ran";
  EXPECT_EQ(rig.random.draws, 0u);
}

TEST(DealtSeedGame, ASeedDealtInTimeIsPlayedAndItsTicketRecorded) {
  ScriptedSeedDealer dealer;
  dealer.answer = BoardSeed{.seed = 0xC0FFEE, .ticket = kTicket};
  SeededFormRig rig(nullptr, 4321, std::nullopt, nullptr, TextLanguage::Japanese, &dealer);
  ASSERT_TRUE(rig.PlayOneGame());
  // One request at the new game and one take at the countdown's end.
  EXPECT_EQ(dealer.requests, 1);
  EXPECT_EQ(dealer.takes, 1);

  const Recording r = OnlyRecording(rig);
  EXPECT_EQ(r.seed, 0xC0FFEEu);
  EXPECT_EQ(r.ticket, kTicket);
  // A ticketed recording is written with kTicketedRecordingVersion; one without a ticket uses
  // kRecordingVersion.
  EXPECT_EQ(OnlyRecordingBytes(rig)[8], kTicketedRecordingVersion);
  // The game shown is the one the dealt seed plays: its replay gives the code on the panel.
  const verify::ReplayedGame replayed = verify::ReplayRecording(r);
  EXPECT_EQ(replayed.figures.code, r.figures.code);
  // The last clipboard text is the code the game copied, so the panel's code matches the replay of
  // the dealt seed.
  EXPECT_EQ(rig.clipboard.texts.back(), replayed.figures.code);
  EXPECT_EQ(verify::VerifyRecording(r, "dealt").verdict, verify::Verdict::Ok);
}

TEST(DealtSeedGame, NoAnswerInTimeLeavesTheGameAsWithoutABoard) {
  ScriptedSeedDealer silent;  // never answers
  SeededFormRig withBoard(nullptr, 4321, std::nullopt, nullptr, TextLanguage::Japanese, &silent);
  // The same rig seed (4321) without a dealer: equal seed, masks, code and cue lines show that an
  // unanswered request changes nothing.
  SeededFormRig without(nullptr, 4321);
  ASSERT_TRUE(withBoard.PlayOneGame());
  ASSERT_TRUE(without.PlayOneGame());
  EXPECT_EQ(silent.requests, 1);

  const Recording a = OnlyRecording(withBoard);
  const Recording b = OnlyRecording(without);
  EXPECT_EQ(OnlyRecordingBytes(withBoard)[8], kRecordingVersion);
  EXPECT_TRUE(a.ticket.empty());
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.masks, b.masks);
  EXPECT_EQ(a.figures.code, b.figures.code);
  EXPECT_EQ(withBoard.cueLog.lines, without.cueLog.lines);
}

TEST(DealtSeedGame, ATicketNoRecordingCanCarryIsNotPlayed) {
  ScriptedSeedDealer dealer;
  // A ticket with spaces is refused, so seed 99 is not played; the game draws as if there were no
  // board and records no ticket.
  dealer.answer = BoardSeed{.seed = 99, .ticket = "has spaces"};
  SeededFormRig rig(nullptr, 4321, std::nullopt, nullptr, TextLanguage::Japanese, &dealer);
  SeededFormRig without(nullptr, 4321);
  ASSERT_TRUE(rig.PlayOneGame());
  ASSERT_TRUE(without.PlayOneGame());
  EXPECT_EQ(OnlyRecording(rig).seed, OnlyRecording(without).seed);
  EXPECT_TRUE(OnlyRecording(rig).ticket.empty());
}

TEST(DealtSeedGame, TheNextGameAsksAgainAndAWatchedGameNever) {
  ScriptedSeedDealer dealer;
  dealer.answer = BoardSeed{.seed = 5, .ticket = kTicket};
  std::vector<SavedRecording> handed;
  SeededFormRig rig(nullptr, 4321, std::nullopt, nullptr, TextLanguage::Japanese, &dealer,
                    [&](const SavedRecording& recording) { handed.push_back(recording); });
  ASSERT_TRUE(rig.PlayOneGame());
  // The second game gets no answer and must draw its own seed, yet it still asks.
  dealer.answer.reset();
  ASSERT_TRUE(rig.PlayOneGame());
  EXPECT_EQ(dealer.requests, 2);
  ASSERT_EQ(handed.size(), 2u);
  std::vector<std::string> recorded;
  for (const SavedRecording& r : handed) {
    recorded.push_back(r.path);
    EXPECT_EQ(r.bytes, ReadFileBounded(r.path, kRecordingMaxBytes, BeyondLimit::Refuse).bytes)
        << r.path << ": the bytes handed on are the ones saved";
  }
  // The handed paths are sorted before comparing with RecordingFiles, so the check covers which
  // files were handed on and that each came once.
  std::vector<std::string> sorted = recorded;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, rig.RecordingFiles()) << "each saved recording is handed on, once";
  EXPECT_EQ(ReadRecordingFile(recorded[0]).recording->seed, 5u);
  EXPECT_TRUE(ReadRecordingFile(recorded[1]).recording->ticket.empty()) << "the second game drew its own seed";

  const Recording watched = *ReadRecordingFile(recorded[0]).recording;
  ScriptedSeedDealer unused;
  unused.answer = BoardSeed{.seed = 7, .ticket = kTicket};
  // Passing a recording makes the rig replay it; the dealer has an answer ready, but a watched
  // game must never ask for one.
  SeededFormRig watching(&watched, 4321, std::nullopt, nullptr, TextLanguage::Japanese, &unused);
  ASSERT_TRUE(watching.PlayOneGame());
  EXPECT_EQ(unused.requests, 0);
  EXPECT_TRUE(watching.clipboard.texts.empty());  // watching copies nothing
  EXPECT_EQ(watching.form->state.Score, watched.figures.score);
}

}  // namespace
}  // namespace tolvek::testing
