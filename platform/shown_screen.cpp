/*
 * Keeps a copy of the last screen given to the display and trims each dirty rectangle to the tight
 * box of pixels that really differ from it. The copy is updated as each rectangle is taken. The
 * first call, a call after Forget, or a change of size copies the whole screen and reports all of
 * it.
 */
#include "platform/shown_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tolvek {
namespace {

// The smallest rectangle inside `area` holding every pixel where `now` and `shown` differ
// (empty when none does).
Rect Differing(const Surface565& now, const Surface565& shown, const Rect& area) {
  // Points at column area.x of row y.
  const auto row = [&](const Surface565& s, int y) {
    return s.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width) + area.x;
  };
  const size_t bytes = static_cast<size_t>(area.w) * sizeof(uint16_t);
  int top = area.y;
  while (top < area.y + area.h && std::memcmp(row(now, top), row(shown, top), bytes) == 0) ++top;
  if (top == area.y + area.h) return Rect{};
  int bottom = area.y + area.h - 1;
  while (std::memcmp(row(now, bottom), row(shown, bottom), bytes) == 0) --bottom;
  // The bounds start past the opposite edges, so the first differing pixel sets them. Later rows
  // scan only columns outside the bounds found so far. Example: with area.w 10 and differences at
  // columns 3 and 6, the bounds become 3 and 6; later rows then check only x < 3 and x > 6.
  int left = area.w, right = -1;  // columns relative to area.x
  for (int y = top; y <= bottom; ++y) {
    const uint16_t* a = row(now, y);
    const uint16_t* b = row(shown, y);
    for (int x = 0; x < left; ++x) {
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    }
    for (int x = area.w - 1; x > right; --x) {
      if (a[x] != b[x]) {
        right = x;
        break;
      }
    }
  }
  // Columns 3 to 6 give a width of 6 - 3 + 1 = 4.
  return Rect{area.x + left, top, right - left + 1, bottom - top + 1};
}

void CopyArea(const Surface565& from, Surface565& to, const Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    // Changes has already checked that both surfaces have the same width, so one offset serves
    // both.
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(from.width) + static_cast<size_t>(r.x);
    std::copy_n(from.pixels.data() + at, r.w, to.pixels.data() + at);
  }
}

}  // namespace

std::vector<Rect> ShownScreen::Changes(const Surface565& screen, const std::vector<Rect>& changed) {
  const Rect whole{0, 0, screen.width, screen.height};
  if (!known_ || shown_.width != screen.width || shown_.height != screen.height) {
    shown_ = screen;
    known_ = true;
    return whole.Empty() ? std::vector<Rect>{} : std::vector<Rect>{whole};
  }
  std::vector<Rect> differing;
  for (const Rect& r : changed) {
    // Areas may overlap: one taken first is already shown, so the next finds no difference there.
    const Rect d = Differing(screen, shown_, r.Intersect(whole));
    if (d.Empty()) continue;
    // Copying at once is what stops an overlapping later rectangle from reporting the same pixels
    // again.
    CopyArea(screen, shown_, d);
    differing.push_back(d);
  }
  return differing;
}

}  // namespace tolvek
