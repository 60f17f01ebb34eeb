#pragma once
// Where the game's window opens when it is not full screen: the size and place the player
// left it at last time, kept on a screen that is still there, and never smaller than the
// smallest window the game allows. Pure arithmetic on rectangles, so it is tested without a
// display.
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvek {

// A window's outer position on the desktop and its inner size, in desktop pixels.
struct WindowPlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// The smallest window: the 640 x 480 screen shown pixel for pixel. Every text of the game is
// drawn at 12 to 16 pixels; scaled down any further the small ones could no longer be read.
inline constexpr int32_t kSmallestWindowWidth = 640;
inline constexpr int32_t kSmallestWindowHeight = 480;

// How much of a window must lie on some screen for it to count as on that screen: enough to
// see it and take it by its title bar.
inline constexpr int32_t kOnScreenMargin = 64;

// The place a remembered window opens at: as remembered (grown to the smallest window if it
// was smaller) when at least kOnScreenMargin x kOnScreenMargin of it lies on one of `screens`;
// otherwise the same size centred on `primary` (the first screen). With no screens at all the
// remembered place is kept.
WindowPlace PlaceOnScreens(const WindowPlace& remembered, const std::vector<WindowPlace>& screens);

}  // namespace tolvek
