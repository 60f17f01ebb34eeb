/*
 * Shuts SDL down as a whole when the one guard object is destroyed.
 */
#include "sdl/sdl_shutdown.h"

#include <SDL.h>

namespace tolvek {

SdlShutdown::~SdlShutdown() { SDL_Quit(); }

}  // namespace tolvek
