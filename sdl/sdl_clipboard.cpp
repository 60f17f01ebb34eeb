#include "sdl/sdl_clipboard.h"

#include <SDL.h>

#include <cstdio>

namespace tolvek {

void SdlClipboard::SetText(const std::string& utf8) {
  if (SDL_SetClipboardText(utf8.c_str()) != 0) {
    std::fprintf(stderr, "tolvek: clipboard: could not copy the text (%s); it is still shown on screen\n",
                 SDL_GetError());
  }
}

}  // namespace tolvek
