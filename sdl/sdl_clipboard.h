#pragma once
#include "platform/devices.h"

namespace tolvek {

// The desktop's text clipboard through SDL, and its primary selection (a middle click).
class SdlClipboard : public Clipboard {
 public:
  void SetText(const std::string& utf8) override;

 private:
  bool primaryFailureSaid_ = false;
};

}  // namespace tolvek
