/*
 * Chooses where a remembered window reopens: it is first grown to the smallest size, then kept if
 * enough of it lies on any screen, otherwise centred on the first screen.
 */
#include "platform/window_place.h"

#include <algorithm>

namespace tolvek {
namespace {

int64_t Overlap(int64_t start1, int64_t length1, int64_t start2, int64_t length2) {
  // The length two spans share, 0 when they are apart: 0..100 and 90..140 share min(100, 140) -
  // max(0, 90) = 10.
  return std::max<int64_t>(0, std::min(start1 + length1, start2 + length2) - std::max(start1, start2));
}

bool Visible(const WindowPlace& window, const WindowPlace& screen) {
  // A window narrower than the margin needs only its own width on screen.
  const int64_t needWide = std::min<int64_t>(kOnScreenMargin, window.width);
  const int64_t needHigh = std::min<int64_t>(kOnScreenMargin, window.height);
  return Overlap(window.x, window.width, screen.x, screen.width) >= needWide &&
         Overlap(window.y, window.height, screen.y, screen.height) >= needHigh;
}

}  // namespace

WindowPlace PlaceOnScreens(const WindowPlace& remembered, const std::vector<WindowPlace>& screens) {
  WindowPlace place = remembered;
  place.width = std::max(place.width, kSmallestWindowWidth);
  place.height = std::max(place.height, kSmallestWindowHeight);
  if (screens.empty()) return place;
  // Screens are tried in order; the first one showing the window keeps it where it was.
  for (const WindowPlace& screen : screens) {
    if (Visible(place, screen)) return place;
  }
  const WindowPlace& primary = screens.front();
  // A window larger than the screen keeps its top left corner (and its title bar) on it.
  place.x = primary.x + std::max(0, (primary.width - place.width) / 2);
  // On a 1080 high screen a 480 high window gets y = primary.y + 300.
  place.y = primary.y + std::max(0, (primary.height - place.height) / 2);
  return place;
}

}  // namespace tolvek
