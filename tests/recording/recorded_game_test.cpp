// Whole headless games through the window's own handlers with a player that hits moles: the
// game end leaves a recording beside the ranking, tolvek-verify's core replays it to the code
// the clipboard got, and every tampering, even one key bit with a fresh checksum, shows as a
// mismatch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/hole_keys.h"
#include "platform/version.h"
#include "ranking/proof_code.h"
#include "ranking/recording_folder.h"
#include "recording_fixture.h"
#include "tests/support/form_rig.h"
#include "tests/support/seeded_games.h"
#include "verify/recording_verifier.h"

namespace tolvek::testing {
namespace {

// Without a place for the ranking (no HOME) the game writes nothing anywhere: not into the
// folder it was started from, not beside the program; the result is kept in memory.
TEST(RecordedGame, NoRankingFolderMeansNoRecordingAnywhere) {
  TempFolder startedFrom;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(startedFrom.Path());
  ::testing::internal::CaptureStderr();
  {
    SeededFormRig rig(nullptr, 4321, std::string());
    ASSERT_TRUE(rig.PlayOneGame());
    EXPECT_TRUE(rig.form->SaveNotice.Visible());
    EXPECT_TRUE(std::filesystem::is_empty(rig.folder.Path()));
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(startedFrom.Path())) << "written into the folder the game was started from";
  EXPECT_NE(said.find("tolvek: recordings: there is no folder to keep them in"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // the ranking's line and this one
}

// Another copy saved a better result while this game ran: the result takes a lower place in
// the file's table, the panel shows it there in yellow, and the recording keeps that place
// and the table it was entered into, so it still verifies.
TEST(RecordedGame, TheRecordingKeepsThePlaceThePanelShows) {
  SeededFormRig rig;
  bool saved = false;
  rig.betweenFrames = [&] {
    if (saved || rig.player.frame < 1000) return;
    saved = true;
    RankTable other{};
    other.RScore[1] = 32000;  // the other copy's game, saved in the middle of this one
    ASSERT_TRUE(RankFile(rig.folder.Path() + "/Tolvek.DAT").Write(other));
  };
  ASSERT_TRUE(rig.PlayOneGame());
  ASSERT_TRUE(saved);
  const std::vector<std::string> files = rig.RecordingFiles();
  ASSERT_EQ(files.size(), 1u);
  const DecodedRecording d = ReadRecordingFile(files[0]);
  ASSERT_TRUE(d.recording) << d.reason;
  EXPECT_EQ(d.recording->place, 2);
  EXPECT_EQ(d.recording->before[1].score, 32000);
  EXPECT_EQ(rig.canvasText.lines[3].colour, (Rgb{255, 255, 0}));  // place 2 in yellow
  EXPECT_EQ(verify::VerifyRecording(*d.recording, files[0]).verdict, verify::Verdict::Ok);
}

TEST(RecordedGame, TheGameEndLeavesARecordingThatVerifies) {
  SeededFormRig rig;
  ASSERT_TRUE(rig.PlayOneGame());
  ASSERT_EQ(rig.clipboard.texts.size(), 1u);
  const std::string code = rig.clipboard.texts[0];
  const GameState& s = rig.form->state;
  ASSERT_GT(rig.player.presses, 5);
  ASSERT_GT(s.Hits, 5);
  ASSERT_GT(s.Score, 0);

  const std::vector<std::string> files = rig.RecordingFiles();
  ASSERT_EQ(files.size(), 1u);
  // The first game takes place 1 of an empty ranking: a ranked recording.
  EXPECT_NE(files[0].find("-ranked.tlvrec"), std::string::npos) << files[0];
  char scorePart[32];
  std::snprintf(scorePart, sizeof scorePart, "-score%05d-", s.Score);
  EXPECT_NE(files[0].find(scorePart), std::string::npos) << files[0];
  const DecodedRecording d = ReadRecordingFile(files[0]);
  ASSERT_TRUE(d.recording) << d.reason;
  const Recording& r = *d.recording;
  EXPECT_EQ(r.figures.code, code);
  EXPECT_EQ(r.figures.score, s.Score);
  EXPECT_EQ(r.figures.hits, s.Hits);
  EXPECT_EQ(r.figures.misses, s.Misses);
  EXPECT_EQ(r.figures.appeared, s.Appeared);
  EXPECT_EQ(r.place, 1);
  EXPECT_EQ(r.masks.size(), 2001u);
  EXPECT_EQ(r.programVersion, std::string(kVersion));
  EXPECT_EQ(r.before[1].score, 0);  // the ranking before the game: empty

  const verify::Verification v = verify::VerifyFile(files[0]);
  EXPECT_EQ(v.verdict, verify::Verdict::Ok) << v.line;
  char ok[128];
  std::snprintf(ok, sizeof ok, "OK %s score=%d hits=%d misses=%d ", code.c_str(), s.Score, s.Hits, s.Misses);
  EXPECT_EQ(v.line, ok + files[0]);

  // A second game draws from a new seed, and its recording verifies against the ranking it met.
  ASSERT_TRUE(rig.PlayOneGame());
  const std::vector<std::string> two = rig.RecordingFiles();
  ASSERT_EQ(two.size(), 2u);
  const DecodedRecording second = ReadRecordingFile(two[0] == files[0] ? two[1] : two[0]);
  ASSERT_TRUE(second.recording) << second.reason;
  EXPECT_NE(second.recording->seed, r.seed);
  EXPECT_EQ(second.recording->figures.code, rig.clipboard.Last());
  EXPECT_EQ(second.recording->before[1].score, r.figures.score);
  EXPECT_EQ(verify::VerifyRecording(*second.recording, "second").verdict, verify::Verdict::Ok);
}

TEST(RecordedGame, ANewGameInTheMiddleRecordsOnlyTheGameThatEnds) {
  SeededFormRig rig;
  bool restarted = false;
  rig.betweenFrames = [&] {
    if (!restarted && rig.player.frame == 700) {
      restarted = true;
      rig.form->NewGame_Click();
    }
  };
  const int endsBefore = rig.cueLog.Count("cue end");
  rig.form->NewGame_Click();
  rig.loop.RunUntil([&] { return rig.cueLog.Count("cue end") > endsBefore && !rig.form->state.Playing; });
  ASSERT_TRUE(restarted);
  EXPECT_EQ(rig.player.frame, 2701);
  const std::vector<std::string> files = rig.RecordingFiles();
  ASSERT_EQ(files.size(), 1u);
  const verify::Verification v = verify::VerifyFile(files[0]);
  EXPECT_EQ(v.verdict, verify::Verdict::Ok) << v.line;
  EXPECT_EQ(v.line.substr(3, 20), rig.clipboard.Last());
}

TEST(RecordedGame, AFolderThatCannotBeWrittenLeavesTheGameEndAlone) {
  SeededFormRig rig;
  WriteBytes(rig.Recordings(), {0});  // a file in the folder's place
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(rig.PlayOneGame());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("this game is not recorded"), std::string::npos) << said;
  ASSERT_EQ(rig.clipboard.texts.size(), 1u);
  EXPECT_EQ(rig.clipboard.texts[0].size(), 20u);
  EXPECT_EQ(ReadBytes(rig.folder.Path() + "/Tolvek.DAT").size(), kRankRecordBytes);
  EXPECT_TRUE(rig.form->Picture1.Visible());
}

bool SameLines(const std::vector<PrintedLine>& a, const std::vector<PrintedLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].points != b[i].points || !(a[i].colour == b[i].colour) || a[i].y != b[i].y)
      return false;
  return true;
}

// Watching in the window's own handlers: the same game and results canvas, and nothing saved.
TEST(RecordedGame, WatchingPlaysTheSameGameAndSavesNothing) {
  SeededFormRig played;
  // A ranking met by the game: the watched panel must show it as it was, not the watcher's.
  RankTable met{};
  met.RScore[1] = 30000;
  met.RScore[2] = 10;
  const auto encoded = EncodeRankTable(met);
  std::vector<uint8_t> file(kRankRecordBytes, 0);
  std::copy(encoded.begin(), encoded.end(), file.begin());
  WriteBytes(played.folder.Path() + "/Tolvek.DAT", file);
  played.form->Form_Load();  // again, to read that ranking
  played.canvasText.ClearLines();
  ASSERT_TRUE(played.PlayOneGame());
  const std::vector<std::string> files = played.RecordingFiles();
  ASSERT_EQ(files.size(), 1u);
  const DecodedRecording d = ReadRecordingFile(files[0]);
  ASSERT_TRUE(d.recording) << d.reason;
  EXPECT_EQ(d.recording->place, 2);
  ASSERT_EQ(played.canvasText.lines.size(), 25u);

  SeededFormRig watching(&*d.recording);
  watching.canvasText.ClearLines();
  ASSERT_TRUE(watching.PlayOneGame());
  EXPECT_EQ(watching.form->state.Score, played.form->state.Score);
  EXPECT_EQ(watching.form->state.Hits, played.form->state.Hits);
  EXPECT_EQ(watching.player.frame, 0);  // the keyboard is not read
  // A replay says so the whole time, in the window's language; a game played never does.
  EXPECT_TRUE(watching.form->WatchSign.Visible());
  EXPECT_EQ(watching.form->WatchSign.Caption(), "再生");
  EXPECT_FALSE(played.form->WatchSign.Visible());
  // The same panel, but for its last line: nothing was copied, so it does not say so.
  ASSERT_EQ(played.canvasText.lines.back().text, TextOf(TextId::ClipboardNote, TextLanguage::Japanese));
  std::vector<PrintedLine> playedAbove = played.canvasText.lines, watchedAbove = watching.canvasText.lines;
  playedAbove.pop_back();
  if (!watchedAbove.empty() && watchedAbove.back().text.empty()) watchedAbove.pop_back();
  EXPECT_TRUE(SameLines(watchedAbove, playedAbove));
  for (const PrintedLine& line : watching.canvasText.lines) {
    EXPECT_NE(line.text, TextOf(TextId::ClipboardNote, TextLanguage::Japanese));
  }
  EXPECT_EQ(watching.canvasText.lines[23].text, d.recording->figures.code);
  EXPECT_EQ(watching.canvasText.lines[3].colour, (Rgb{255, 255, 0}));  // place 2 highlighted
  EXPECT_TRUE(watching.clipboard.texts.empty());
  EXPECT_FALSE(std::filesystem::exists(watching.folder.Path() + "/Tolvek.DAT"));
  watching.form->SetLanguage(TextLanguage::English);
  EXPECT_EQ(watching.form->WatchSign.Caption(), "replay");
  EXPECT_TRUE(watching.form->WatchSign.Visible());
  EXPECT_FALSE(std::filesystem::exists(watching.Recordings()));

  // The recording holds one game: a new-game command then starts nothing.
  watching.form->NewGame_Click();
  EXPECT_FALSE(watching.form->Timer2.Enabled());
  EXPECT_TRUE(watching.form->Picture1.Visible());
}

// Watching with a live ranking in the folder: the ranking view shows the recording's ranking
// (before the game and, with the result entered, after it), never the file's.
TEST(RecordedGame, TheRankingViewWhileWatchingShowsTheRecordingsTable) {
  SeededFormRig played;
  ASSERT_TRUE(played.PlayOneGame());
  const DecodedRecording d = ReadRecordingFile(played.RecordingFiles().at(0));
  ASSERT_TRUE(d.recording) << d.reason;
  const int32_t score = d.recording->figures.score;

  SeededFormRig watching(&*d.recording);
  RankTable live{};
  live.RScore[1] = 31111;  // someone's ranking where the recording is watched
  ASSERT_TRUE(RankFile(watching.folder.Path() + "/Tolvek.DAT").Write(live));
  const std::vector<uint8_t> liveBytes = ReadBytes(watching.folder.Path() + "/Tolvek.DAT");
  auto firstPlace = [&] {
    watching.canvasText.ClearLines();
    watching.form->runking_Click();
    return watching.canvasText.lines.at(0).text;
  };
  EXPECT_EQ(firstPlace().find("31111"), std::string::npos) << "the live file was shown before the game";
  ASSERT_TRUE(watching.PlayOneGame());
  const std::string after = firstPlace();
  EXPECT_EQ(after.find("31111"), std::string::npos) << after;
  EXPECT_NE(after.find(std::to_string(score)), std::string::npos) << "the watched result is not in place 1: " << after;
  EXPECT_EQ(watching.form->RankTable_.RScore[1], score);
  EXPECT_TRUE(ReadBytes(watching.folder.Path() + "/Tolvek.DAT") == liveBytes);
}

// One game recorded once for the tamperings and the tool's runs.
class Tampering : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = new SeededFormRig;
    ASSERT_TRUE(rig_->PlayOneGame());
    const std::vector<std::string> files = rig_->RecordingFiles();
    ASSERT_EQ(files.size(), 1u);
    file_ = new std::vector<uint8_t>(ReadBytes(files[0]));
  }
  static void TearDownTestSuite() {
    delete file_;
    delete rig_;
  }
  static SeededFormRig* rig_;
  static std::vector<uint8_t>* file_;
};
SeededFormRig* Tampering::rig_ = nullptr;
std::vector<uint8_t>* Tampering::file_ = nullptr;

struct TamperCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> edit;
  const char* detail;  // in the line after the codes, or "" when the codes differ
};

TEST_F(Tampering, EveryEditShowsAsAMismatch) {
  const std::vector<uint8_t>& sound = *file_;
  const size_t masks = MasksAt(sound);
  size_t firstPress = 0;
  while (Get16(sound, masks + 2 * firstPress) == 0) ++firstPress;
  const int32_t score = static_cast<int32_t>(Get32(sound, kScoreAt));
  const std::string forged = ProofCode(score + 100, "45", 70.0f, static_cast<int16_t>(Get16(sound, kHitsAt)),
                                       static_cast<int16_t>(Get16(sound, kMissesAt)));

  const std::vector<TamperCase> cases = {
      {"the first hit's key let go", [&](auto& b) { Put16(b, masks + 2 * firstPress, 0); }, ""},
      {"a key bit set on an empty hole in frame 1", [&](auto& b) { b[masks] |= 1u << 4; }, ""},
      {"another seed", [](auto& b) { Put32(b, kSeedAt, Get32(b, kSeedAt) ^ 1); }, ""},
      {"a better score, the code left as it was",
       [&](auto& b) { Put32(b, kScoreAt, static_cast<uint32_t>(score + 100)); }, "score recorded"},
      {"one more hit", [](auto& b) { Put16(b, kHitsAt, static_cast<uint16_t>(Get16(b, kHitsAt) + 1)); },
       "hits recorded"},
      {"one miss fewer", [](auto& b) { Put16(b, kMissesAt, static_cast<uint16_t>(Get16(b, kMissesAt) - 1)); },
       "misses recorded"},
      {"fewer moles", [](auto& b) { Put16(b, kAppearedAt, static_cast<uint16_t>(Get16(b, kAppearedAt) - 1)); },
       "moles recorded"},
      {"a better rate", [](auto& b) { Put32(b, kRateAt, Get32(b, kRateAt) + 1); }, "rate recorded"},
      {"a better average", [](auto& b) { Put32(b, kAverageAt, std::bit_cast<uint32_t>(99.0f)); }, "average recorded"},
      {"a last digit changed",
       [](auto& b) {
         uint8_t& digit = b[kCodeAt + b[kCodeLengthAt] - 1];
         digit = digit == '9' ? '0' : static_cast<uint8_t>(digit + 1);
       },
       ""},
      {"a forged code for a better score",
       [&](auto& b) {
         ASSERT_EQ(forged.size(), 20u);
         std::copy(forged.begin(), forged.end(), b.begin() + kCodeAt);
       },
       ""},
      {"claimed to be unranked", [](auto& b) { b[kPlaceAt] = 0; }, "ranking place recorded 0, replayed 1"},
      {"a better ranking met", [&](auto& b) { Put16(b, masks - kRecordedPlaces * kRecordedPlaceBytes, 32000); },
       "ranking place recorded 1, replayed 2"},
  };
  TempFolder folder;
  for (const TamperCase& c : cases) {
    std::vector<uint8_t> file = sound;
    c.edit(file);
    Reseal(file);
    const std::string path = folder.Path() + "/tampered.tlvrec";
    WriteBytes(path, file);
    const verify::Verification v = verify::VerifyFile(path);
    EXPECT_EQ(v.verdict, verify::Verdict::Mismatch) << c.name << ": " << v.line;
    const std::string recorded(file.begin() + kCodeAt, file.begin() + kCodeAt + file[kCodeLengthAt]);
    EXPECT_EQ(v.line.rfind("MISMATCH " + path + ": recorded " + recorded + ", replayed ", 0), 0u)
        << c.name << ": " << v.line;
    EXPECT_NE(v.line.find(c.detail), std::string::npos) << c.name << ": " << v.line;
  }
}

// Runs tolvek-verify; its status and what it printed.
std::pair<int, std::string> RunVerify(const std::string& arguments) {
  const std::string command = std::string(TOLVEK_VERIFY_PROGRAM) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(Tampering, TheToolsLinesAndStatus) {
  TempFolder folder;
  const std::string good = folder.Path() + "/good.tlvrec";
  const std::string bad = folder.Path() + "/bad.tlvrec";
  const std::string broken = folder.Path() + "/broken.tlvrec";
  WriteBytes(good, *file_);
  std::vector<uint8_t> tampered = *file_;
  Put32(tampered, kScoreAt, Get32(tampered, kScoreAt) + 2);
  Reseal(tampered);
  WriteBytes(bad, tampered);
  WriteBytes(broken, std::vector<uint8_t>(file_->begin(), file_->begin() + 100));
  const std::string code = rig_->clipboard.Last();

  auto [status, out] = RunVerify(good);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("OK " + code + " score=", 0), 0u) << out;

  std::tie(status, out) = RunVerify(good + " " + bad);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("MISMATCH " + bad + ": recorded " + code + ", replayed " + code + " (score recorded"),
            std::string::npos)
      << out;

  std::tie(status, out) = RunVerify(good + " " + bad + " " + broken + " " + folder.Path() + "/missing.tlvrec");
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("DAMAGED " + broken + ": truncated"), std::string::npos) << out;
  EXPECT_NE(out.find("DAMAGED " + folder.Path() + "/missing.tlvrec: cannot read it"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;

  std::tie(status, out) = RunVerify("");
  EXPECT_EQ(status, 2) << out;
  std::tie(status, out) = RunVerify("--frobnicate " + good);
  EXPECT_EQ(status, 2) << out;
  std::tie(status, out) = RunVerify("/dev/zero");
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("not a regular file"), std::string::npos) << out;
}

}  // namespace
}  // namespace tolvek::testing

namespace tolvek::testing {
namespace {

// Zero bytes in the proof code are damage (status 2), whether in place of a digit or after
// the twentieth; a file name holding a newline stays on its one line, escaped.
TEST_F(Tampering, ZeroBytesInTheCodeAndOddNamesAreExact) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> edit;
  };
  const Case cases[] = {
      {"a zero byte for the fifth digit", [](auto& b) { b[kCodeAt + 4] = 0; }},
      {"a zero byte after the twentieth digit",
       [](auto& b) {
         b.insert(b.begin() + kCodeAt + b[kCodeLengthAt], uint8_t{0});
         ++b[kCodeLengthAt];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = *file_;
    c.edit(file);
    Reseal(file);
    const std::string path = folder.Path() + "/zero.tlvrec";
    WriteBytes(path, file);
    const auto [status, out] = RunVerify(path);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(out, "DAMAGED " + path + ": bad proof code: not all digits\n");
  }

  const std::string odd = folder.Path() + "/a\nOK 01234045061020002301 score=1234 b\\.tlvrec";
  WriteBytes(odd, *file_);
  const auto [status, out] = RunVerify("'" + odd + "'");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find(folder.Path() + "/a\\x0AOK 01234045061020002301 score=1234 b\\x5C.tlvrec\n"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace tolvek::testing
