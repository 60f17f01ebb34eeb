#include "sdl/sdl_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "platform/data_file.h"

#include "platform/color.h"
#include "platform/error_line.h"

namespace tolvek {

// The JPEG decoder stays loaded for the program's life (IMG_Quit is not counted, so a
// loader going away must not unload it under another).
SdlImageLoader::SdlImageLoader() { IMG_Init(IMG_INIT_JPG); }

// Mended [missing-files]: a missing picture is one stderr line; its area keeps its colour.
std::optional<Surface565> SdlImageLoader::Load(const std::string& path) {
  // Mended [odd-data-files]: read through the non-blocking check first, so a FIFO in the picture's place is
  // refused instead of hanging start-up in the decoder's open.
  std::string why;
  const std::optional<std::vector<uint8_t>> bytes = ReadDataFile(path, why);
  SDL_Surface* decoded = nullptr;
  if (bytes) {
    decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (decoded == nullptr) why = SDL_GetError();
  }
  SDL_Surface* rgb = decoded == nullptr ? nullptr : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
  if (decoded != nullptr && rgb == nullptr) why = SDL_GetError();
  if (decoded != nullptr) SDL_FreeSurface(decoded);
  if (rgb == nullptr) {
    Complain("image", "cannot read " + path + " (" + why + "); the picture stays at its background colour");
    return std::nullopt;
  }

  // Our own 8-to-5/6-bit conversion, so a loaded image and a colour named in the game
  // give the same 16-bit pixel.
  Surface565 image(rgb->w, rgb->h);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) {
      image.Set(x, y, ToRgb565(Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]}));
    }
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return image;
}

}  // namespace tolvek
