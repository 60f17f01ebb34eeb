#pragma once
#include "platform/devices.h"

namespace tolvek {

// The desktop's text clipboard through SDL.
class SdlClipboard : public Clipboard {
 public:
  void SetText(const std::string& utf8) override;
};

}  // namespace tolvek
