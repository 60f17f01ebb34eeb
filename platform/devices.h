#pragma once
// The small device interfaces the game talks to. The SDL layer supplies the real ones;
// tests and the replay runner supply fakes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

namespace tolvek {

// The game's millisecond clock: a 32-bit count since some start that wraps after 49.7 days.
class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  virtual int32_t NowMs() = 0;
};

// Uniform random values in [0, 1), single precision.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual float NextUniform() = 0;
};

// The keyboard as a 256-byte snapshot indexed by PC scan code, 128 while a key is down.
class KeySnapshotSource {
 public:
  virtual ~KeySnapshotSource() = default;
  virtual void Snapshot(uint8_t (&state)[256]) = 0;
  // Hole presses kept for the next snapshot because they were let go before it (taps) are
  // dropped: they came while no frame ran (a countdown, a pause) and belong to no frame.
  virtual void ForgetTaps() {}
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(const std::string& utf8) = 0;
};

// Decodes JPEG files into RGB565; nullopt (with one stderr line naming the file) on failure.
class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  virtual std::optional<Surface565> Load(const std::string& path) = 0;
};

// A seed a score board dealt for one game, with the ticket the board signed for it; the game
// carries the ticket back untouched in the game's recording.
struct BoardSeed {
  uint32_t seed = 0;
  std::string ticket;
};

// Where a new game may get its seed from a score board instead of drawing its own. The window
// asks at the new-game command and takes the answer when the countdown ends: an answer that
// has not come by then is never used, and the game plays on its own seed as always. Neither
// call may wait for anything.
class SeedDealer {
 public:
  virtual ~SeedDealer() = default;
  // A new game's countdown starts: ask for a seed (an earlier question's answer is dropped).
  virtual void Request() = 0;
  // The countdown ends: the seed that came in time, if any; either way the question is over.
  virtual std::optional<BoardSeed> Take() = 0;
};

// The game's frames as the host's event loop sees them. The loop wakes for whichever comes
// first: an event, a due timer or the next frame; after dispatching the events and timers it
// calls MainGame, which runs a frame when one is due.
class FramePacing {
 public:
  virtual ~FramePacing() = default;
  // While a game is being played, the clock reading at which its next frame is due.
  virtual std::optional<int32_t> NextFrameDue() const = 0;
  // Runs the game's frame if one is due by now; nothing between games.
  virtual void MainGame() = 0;
};

}  // namespace tolvek
