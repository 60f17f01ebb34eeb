#pragma once
// A clipboard that keeps every text it was given.
#include <string>
#include <vector>

#include "platform/devices.h"

namespace tolvek::doubles {

class SpyClipboard : public Clipboard {
 public:
  std::vector<std::string> texts;
  void SetText(const std::string& utf8) override { texts.push_back(utf8); }
  std::string Last() const { return texts.empty() ? std::string("<nothing>") : texts.back(); }
};

}  // namespace tolvek::doubles
