#pragma once
// The game's JPEG pictures for the page, decoded with stb_image into RGB565.
#include "platform/devices.h"

namespace tolvek {

class WebImageLoader : public ImageLoader {
 public:
  std::optional<Surface565> Load(const std::string& path) override;
};

}  // namespace tolvek
