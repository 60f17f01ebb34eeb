#pragma once
// A millisecond clock that moves only when told.
#include <cstdint>

#include "platform/devices.h"

namespace tolvek::doubles {

class FakeClock : public MillisecondClock {
 public:
  int32_t now = 0;
  int32_t NowMs() override { return now; }
};

}  // namespace tolvek::doubles
