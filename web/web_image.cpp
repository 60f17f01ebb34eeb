/*
 * Reads a picture file, decodes it as JPEG with stb_image forced to three channels, and copies it
 * pixel by pixel into an RGB565 surface; a failure is logged and gives no image.
 */
#include "web/web_image.h"

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/data_file.h"
#include "platform/error_line.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma clang diagnostic pop

namespace tolvek {

std::optional<Surface565> WebImageLoader::Load(const std::string& path) {
  std::string why;
  const std::optional<std::vector<uint8_t>> bytes = ReadDataFile(path, why);
  int w = 0, h = 0, channels = 0;
  unsigned char* rgb = nullptr;
  if (bytes) {
    rgb = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 3);
    // A read failure keeps the reason ReadDataFile gave; a decode failure, including any file that
    // is not JPEG, takes stb_image's reason.
    if (rgb == nullptr) why = stbi_failure_reason();
  }
  if (rgb == nullptr) {
    Complain("image", "cannot read " + path + " (" + why + "); the picture stays at its background colour");
    return std::nullopt;
  }
  // The same 8-to-5/6-bit conversion as a colour named in the game.
  Surface565 image(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are w*3 bytes apart whatever the file's own channel count, since three channels were
    // asked for.
    const unsigned char* row = rgb + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    for (int x = 0; x < w; ++x) image.Set(x, y, ToRgb565(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]}));
  }
  stbi_image_free(rgb);
  return image;
}

}  // namespace tolvek
