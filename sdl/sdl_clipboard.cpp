#include "sdl/sdl_clipboard.h"

#include <SDL.h>

#include <string>

#include "platform/error_line.h"

namespace tolvek {

void SdlClipboard::SetText(const std::string& utf8) {
  if (SDL_SetClipboardText(utf8.c_str()) != 0) {
    Complain("clipboard", std::string("could not copy the text (") + SDL_GetError() + "); it is still shown on screen");
  }
  // The primary selection too, so that a middle click pastes the code as well as Ctrl+V. A
  // desktop without one (some Wayland compositors) is said once; the clipboard still has it.
  if (SDL_SetPrimarySelectionText(utf8.c_str()) != 0 && !primaryFailureSaid_) {
    primaryFailureSaid_ = true;
    Complain("clipboard", std::string("no primary selection (") + SDL_GetError() + "); Ctrl+V still pastes");
  }
}

}  // namespace tolvek
