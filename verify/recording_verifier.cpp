/*
 * Checks a recorded game by playing it again on the full engine. The engine runs with devices that
 * draw, sound and wait for nothing, and the recording supplies the keys and the seeded draws.
 * VerifyFile decodes the file and escapes its name; VerifyRecording replays the game; VerdictOf
 * compares the proof codes and then each figure, and builds the single line that gets printed.
 */
#include "verify/recording_verifier.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/clock_random.h"
#include "engine/game_engine.h"
#include "engine/game_state.h"
#include "engine/hole_mask.h"
#include "ranking/game_result.h"
#include "ranking/proof_code.h"
#include "ranking/recording_folder.h"
#include "verify/lean_replay.h"
#include "verify/unseen_devices.h"

namespace tolvek::verify {
namespace {

// A recording holds every frame of one game, however long the engine makes a game.
static_assert(kRecordedFrames == kFramesPerGame);

// For example, Figure("score", "206", "198") gives "score recorded 206, replayed 198".
std::string Figure(std::string_view name, const std::string& recorded, const std::string& replayed) {
  return std::string(name) + " recorded " + recorded + ", replayed " + replayed;
}

// %g keeps at most six significant digits, so 41.0f prints as "41". Two floats that differ can
// print alike, which is why the comparison itself uses bits.
std::string FloatText(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// The first figure that differs, or "".
std::string Difference(const Recording& recording, const ReplayedGame& replayed) {
  // The game must end in exactly its last recorded frame. An end at frame 1200 of 3600 gives "the
  // game ended at frame 1200 of 3600"; endFrame 0 means GameEnd never ran.
  if (replayed.endFrame != recording.masks.size())
    return "the game " +
           (replayed.endFrame == 0 ? std::string("did not end")
                                   : "ended at frame " + std::to_string(replayed.endFrame)) +
           " of " + std::to_string(recording.masks.size());
  const GameFigures& r = recording.figures;
  const GameFigures& g = replayed.figures;
  if (r.score != g.score) return Figure("score", std::to_string(r.score), std::to_string(g.score));
  if (r.hits != g.hits) return Figure("hits", std::to_string(r.hits), std::to_string(g.hits));
  if (r.misses != g.misses) return Figure("misses", std::to_string(r.misses), std::to_string(g.misses));
  if (r.appeared != g.appeared) return Figure("moles", std::to_string(r.appeared), std::to_string(g.appeared));
  if (r.rate != g.rate) return Figure("rate", std::to_string(r.rate), std::to_string(g.rate));
  // Comparing bit patterns means 0.0 and -0.0 count as different, and any identical pattern counts
  // as equal, NaN included.
  if (std::bit_cast<uint32_t>(r.average) != std::bit_cast<uint32_t>(g.average))
    return Figure("average", FloatText(r.average), FloatText(g.average));
  if (recording.place != replayed.place)
    return Figure("ranking place", std::to_string(recording.place), std::to_string(replayed.place));
  return "";
}

}  // namespace

ReplayedGame ReplayRecording(const Recording& r, const FrameWatch& afterFrame) {
  ReplayedGame out;
  GameState state;
  UnseenView view;
  UnheardCues cues;
  KeyMaskPlayback keys(r.masks);
  SeededRandom random(r.seed);
  StoppedClock clock;
  const RankTable before = TableOf(r.before);
  // The ender records the figures and clears Playing, and that stops the loop below.
  FiguresAtGameEnd<KeyMaskPlayback> ender(state, before, keys, out);
  GameEngine engine(
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender});

  // As the program does it: start-up values, then the new game; the countdown's last tick sets
  // Playing and the frames begin.
  engine.SetStartUpValues();
  engine.NewGame();
  // No countdown runs, so Playing is set here just as its last tick would set it.
  state.Playing = true;
  // The loop runs until the masks run out or the game end clears Playing, whichever comes first.
  for (size_t frame = 0; frame < r.masks.size() && state.Playing; ++frame) {
    engine.GLoop();
    // The default empty FrameWatch is skipped.
    if (afterFrame) afterFrame(static_cast<uint32_t>(frame + 1), state);
  }
  return out;
}

Verification VerifyRecording(const Recording& r, const std::string& file) {
  return VerdictOf(r, ReplayRecording(r), file);
}

Verification VerdictOf(const Recording& recording, const ReplayedGame& replayed, const std::string& file) {
  const GameFigures& r = recording.figures;
  const GameFigures& g = replayed.figures;
  // The figures are compared only when the codes agree; if the codes differ, the line shows just
  // the two codes.
  const std::string difference = g.code != r.code ? "" : Difference(recording, replayed);
  if (g.code != r.code || !difference.empty()) {
    // An empty replayed code means the game never reached its end.
    return {Verdict::Mismatch, "MISMATCH " + file + ": recorded " + r.code + ", replayed " +
                                   (g.code.empty() ? std::string("no game end") : g.code) +
                                   (difference.empty() ? "" : " (" + difference + ")")};
  }
  return {Verdict::Ok, "OK " + r.code + " score=" + std::to_string(r.score) + " hits=" + std::to_string(r.hits) +
                           " misses=" + std::to_string(r.misses) + " " + file};
}

// Mended [exact-tools]: a file name is printed with its control bytes and backslashes as \xNN,
// so a name holding a newline cannot add a line of its own (a forged "OK ...") to the output.
std::string EscapedName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes below 0x20, DEL and the backslash are escaped, while bytes from 0x80 up pass
    // through. A newline becomes "\x0A" and a backslash becomes "\x5C".
    if (byte >= 0x20 && byte != 0x7f && c != '\\') {
      shown += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  return shown;
}

Verification VerifyFile(const std::string& path) {
  const DecodedRecording d = ReadRecordingFile(path);
  // The decoder's reason is printed unchanged after the escaped name.
  if (!d.recording) return {Verdict::Damaged, "DAMAGED " + EscapedName(path) + ": " + d.reason};
  return VerifyRecording(*d.recording, EscapedName(path));
}

}  // namespace tolvek::verify
