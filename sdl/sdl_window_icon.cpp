/*
 * Loads a BMP and sets it as the presenter's window icon, quietly doing nothing when there is no
 * window or no file.
 */
#include "sdl/sdl_window_icon.h"

#include <SDL.h>
#include <unistd.h>

#include <string>

#include "platform/error_line.h"
#include "sdl/sdl_presenter.h"

namespace tolvek {

void SetWindowIconFromFile(SdlPresenter& presenter, const std::string& bmpPath) {
  // Checking that the file exists first keeps a missing icon silent; only a file that exists but
  // cannot be read is complained about.
  if (presenter.Window() == nullptr || ::access(bmpPath.c_str(), F_OK) != 0) return;
  SDL_Surface* icon = SDL_LoadBMP(bmpPath.c_str());
  if (icon == nullptr) {
    Complain(bmpPath,
             std::string("cannot read the window icon (") + SDL_GetError() + "); the window keeps the desktop's icon");
    return;
  }
  SDL_SetWindowIcon(presenter.Window(), icon);
  SDL_FreeSurface(icon);
}

}  // namespace tolvek
