/*
 * Keeps what is drawn in area_, a 16-bit surface the size of the control less the border. Each
 * drawing call writes there and hands the changed rectangle to Damage, which moves it to screen
 * coordinates for the host to recompose. Paint draws the border rings and copies area_'s visible
 * part to the screen. BitBlt, a friend, works on two pictures' areas directly.
 */
#include "platform/picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/drawing.h"
#include "platform/text_fit.h"

namespace tolvek {

Picture::Picture() = default;

void Picture::Resize(int width, int height) { Move(Left(), Top(), width, height); }

void Picture::SizeChanged() {
  // Replaces the area with a new one filled with the background, so earlier drawing is lost; a 100
  // x 50 control gets a 96 x 46 area, and max keeps a control under 4 pixels at 0.
  area_ = Surface565(std::max(0, Width() - 2 * kBorder), std::max(0, Height() - 2 * kBorder), ToRgb565(back_));
}

void Picture::SetBackColor(Rgb c) {
  back_ = c;
  area_.Fill(ToRgb565(c));
  Damage(0, 0, area_.width, area_.height);
}

void Picture::Cls() {
  area_.Fill(ToRgb565(back_));
  currentX = 0;
  currentY = 0;
  Damage(0, 0, area_.width, area_.height);
}

void Picture::Damage(int x, int y, int w, int h) {
  const Rect changed = Rect{x, y, w, h}.Intersect(Bounds(area_));
  ControlHost* host = Host();
  // Nothing is reported without a host or while hidden, though the pixels in area_ have still
  // changed.
  if (changed.Empty() || host == nullptr || !Shown()) return;
  const Rect client = ClientScreenRect();
  const Rect onScreen{client.x + changed.x, client.y + changed.y, changed.w, changed.h};
  host->AddDamage(onScreen.Intersect(VisibleScreenRect()));
}

// The round pen: a filled disc of diameter drawWidth centred on the point. For an even
// width the centre falls between pixels, so a width of 4 covers x-2 .. x+1.
void Picture::StampPen(int x, int y, uint16_t colour) {
  // A width of 0 or less is drawn as 1, and width 1 sets one pixel without the disc test.
  const int w = std::max(1, drawWidth);
  if (w == 1) {
    if (area_.Contains(x, y)) area_.Set(x, y, colour);
    return;
  }
  const int lo = -(w / 2), hi = lo + w - 1;
  // For width 3, lo = -1, hi = 1, mid = 0 and r2 = 2.25, so even the corners (distance squared 2)
  // pass and the pen fills a 3 x 3 square.
  const double mid = (lo + hi) / 2.0, r2 = (w / 2.0) * (w / 2.0);
  for (int dy = lo; dy <= hi; ++dy) {
    for (int dx = lo; dx <= hi; ++dx) {
      const double ex = dx - mid, ey = dy - mid;
      if (ex * ex + ey * ey <= r2 && area_.Contains(x + dx, y + dy)) area_.Set(x + dx, y + dy, colour);
    }
  }
}

void Picture::Line(int x1, int y1, int x2, int y2, Rgb c) {
  const int w = std::max(1, drawWidth);
  const int lo = -(w / 2);
  // The pen's whole extent over the line: width 4 from (10, 5) to (20, 5) gives x 8, y 3, 14 x 4,
  // covering columns 8 to 21.
  const Rect reach{std::min(x1, x2) + lo, std::min(y1, y2) + lo, std::abs(x2 - x1) + w, std::abs(y2 - y1) + w};
  if (reach.Intersect(Bounds(area_)).Empty()) return;  // nothing of it lands in the drawing area

  const uint16_t colour = ToRgb565(c);
  // Bresenham over every octant; both end points are drawn.
  const int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int64_t err = dx + dy;
  int x = x1, y = y1;
  for (;;) {
    StampPen(x, y, colour);
    if (x == x2 && y == y2) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  Damage(reach.x, reach.y, reach.w, reach.h);
}

void Picture::Box(int x1, int y1, int x2, int y2, Rgb c, BoxMode mode) {
  if (mode == BoxMode::Outline) {
    Line(x1, y1, x2, y1, c);
    Line(x2, y1, x2, y2, c);
    Line(x2, y2, x1, y2, c);
    Line(x1, y2, x1, y1, c);
    return;
  }
  // Corners are inclusive and may come in either order: (3, 3) to (1, 1) fills x 1, y 1, 3 x 3;
  // the fill ignores drawWidth.
  const Rect box{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
  FillRect(area_, box, ToRgb565(c), Bounds(area_));
  Damage(box.x, box.y, box.w, box.h);
}

TextRasterizer* Picture::TextService() const {
  TextRasterizer* fromWindow = Text();
  // The window's text service wins; ownText_ is used only when Text() gives null.
  return fromWindow != nullptr ? fromWindow : ownText_;
}

void Picture::PrintText(std::string_view utf8) {
  TextRasterizer* text = TextService();
  if (text == nullptr || utf8.empty()) return;  // no text service: nothing drawn, x stays
  // A floor at or above the line's top cannot be kept: the width alone is fitted then.
  const int room = fitInkFloor > currentY ? fitInkFloor - currentY : 0;
  const TextMask mask =
      fitTextToWidth
          ? FitText(text, font, utf8, area_.width - fitMarginRight, room, [x = currentX](int) { return x; }).mask
          : text->Render(font, utf8);
  BlendMask(area_, mask, currentX, currentY, foreColor, Bounds(area_));
  Damage(currentX, currentY, mask.width, mask.height);
  // x moves by the full mask width even where the edge cut the text off.
  currentX += mask.width;
}

void Picture::EndLine() {
  currentX = 0;
  TextRasterizer* text = TextService();
  if (text != nullptr) currentY += text->LineHeight(font);
}

void Picture::LoadPicture(const Surface565& image, bool sizeToImage) {
  if (sizeToImage) {
    // The resize comes first so that the image assigned after it is what area_ holds when the call
    // ends.
    Resize(image.width + 2 * kBorder, image.height + 2 * kBorder);
    area_ = image;
  } else {
    // The background shows wherever a smaller image leaves the area uncovered; rows are copied one
    // by one since the two surfaces' row lengths differ.
    area_.Fill(ToRgb565(back_));
    const int w = std::min(area_.width, image.width), h = std::min(area_.height, image.height);
    for (int y = 0; y < h; ++y) {
      std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width, w,
                  area_.pixels.begin() + static_cast<ptrdiff_t>(y) * area_.width);
    }
  }
  Damage(0, 0, area_.width, area_.height);
}

void Picture::Refresh() { Invalidate(); }

void Picture::Paint(Surface565& screen, const Rect& clip, TextRasterizer*) {
  const Rect outer = ScreenRect();
  // The sunken border: a shadow ring outside a darker one, lit from the top-left.
  EdgeRing(screen, outer, classic::kShadow, classic::kHighlight, clip);
  EdgeRing(screen, Rect{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2}, classic::kDarkShadow, classic::kFace,
           clip);
  const Rect inner = ClientScreenRect();
  const Rect shown = Rect{inner.x, inner.y, area_.width, area_.height}.Intersect(clip).Intersect(Bounds(screen));
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const uint16_t* from = area_.pixels.data() + static_cast<size_t>(y - inner.y) * area_.width + (shown.x - inner.x);
    std::copy_n(from, shown.w, screen.pixels.data() + static_cast<size_t>(y) * screen.width + shown.x);
  }
}

int BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, Rop rop) {
  if (w <= 0 || h <= 0) return 1;
  // Clip in source coordinates: first to the source area, then to where the target area lies.
  Rect from = Rect{sx, sy, w, h}.Intersect(Bounds(src.area_));
  const int shiftX = x - sx, shiftY = y - sy;
  // The target area in source coordinates: with x = 10 and sx = 0, shiftX is 10, so source columns
  // -10 to 89 land in a 100-wide target.
  from = from.Intersect(Rect{-shiftX, -shiftY, dst.area_.width, dst.area_.height});
  if (from.Empty()) return 1;

  Surface565 copy;
  const Surface565* source = &src.area_;
  if (&src == &dst) {  // a picture onto itself: read everything before writing
    copy = src.area_;
    source = &copy;
  }
  for (int row = 0; row < from.h; ++row) {
    const uint16_t* in = source->pixels.data() + static_cast<size_t>(from.y + row) * source->width + from.x;
    uint16_t* out =
        dst.area_.pixels.data() + static_cast<size_t>(from.y + row + shiftY) * dst.area_.width + (from.x + shiftX);
    // SrcPaint ORs the raw 16-bit values, so colour channels are combined bit by bit.
    if (rop == Rop::SrcPaint) {
      for (int i = 0; i < from.w; ++i) out[i] = static_cast<uint16_t>(out[i] | in[i]);
    } else {
      std::copy_n(in, from.w, out);
    }
  }
  dst.Damage(from.x + shiftX, from.y + shiftY, from.w, from.h);
  return 1;
}

}  // namespace tolvek
