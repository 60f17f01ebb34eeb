#pragma once
// JPEG pictures from the program folder, decoded with SDL_image into RGB565.
#include "platform/devices.h"

namespace tolvek {

class SdlImageLoader : public ImageLoader {
 public:
  SdlImageLoader();
  std::optional<Surface565> Load(const std::string& path) override;
};

}  // namespace tolvek
