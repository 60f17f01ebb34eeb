#pragma once
// The small device interfaces the game talks to. The SDL layer supplies the real ones;
// tests and the replay runner supply fakes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

namespace tolvek {

// The millisecond clock standing in for timeGetTime: a 32-bit count that wraps.
class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  virtual int32_t timeGetTime() = 0;
};

// Uniform random values in [0, 1), single precision.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual float Rnd() = 0;
};

// The keyboard as a 256-byte snapshot indexed by PC scan code, 128 while a key is down.
class KeySnapshotSource {
 public:
  virtual ~KeySnapshotSource() = default;
  virtual void Snapshot(uint8_t (&state)[256]) = 0;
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

// Dispatching window events from inside a running handler, and waiting without spinning.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // Dispatches every pending event and due timer, then returns.
  virtual void DoEvents() = 0;
  // Sleeps until an event arrives, a timer is due or the clock reaches `tick`, whichever is
  // first (returns at once if it already has). A wait no longer than a game frame may sleep
  // through events: they are dispatched by the next DoEvents.
  virtual void WaitUntil(int32_t tick) = 0;
};

}  // namespace tolvek
