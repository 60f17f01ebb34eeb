#include "sdl/sdl_clipboard.h"

#include <SDL.h>

#include <string>

#include "platform/error_line.h"

namespace tolvek {

void SdlClipboard::SetText(const std::string& utf8) {
  if (SDL_SetClipboardText(utf8.c_str()) != 0) {
    Complain("clipboard", std::string("could not copy the text (") + SDL_GetError() + "); it is still shown on screen");
  }
}

}  // namespace tolvek
