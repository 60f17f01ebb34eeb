#pragma once
// A picture control: a sunken 3-D border 2 pixels wide and a drawing area 4 pixels narrower
// and lower, which keeps what is drawn on it. Drawing is clipped to the drawing area and
// coordinates are drawing-area pixels, origin top-left.
#include <cstdint>
#include <string_view>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

enum class Rop : uint32_t { SrcCopy = 0x00CC0020, SrcPaint = 0x00EE0086 };
enum class BoxMode { Outline, Filled };

class Picture : public Control {
 public:
  static constexpr int kBorder = 2;

  Picture();

  // Outer size; the drawing area follows (4 pixels less each way) and is erased.
  void Resize(int width, int height);
  int ScaleWidth() const { return area_.width; }
  int ScaleHeight() const { return area_.height; }

  // Setting the background colour erases the drawing area to it (text position unchanged).
  void SetBackColor(Rgb c);
  Rgb BackColor() const { return back_; }
  // Erases to the background colour and puts the text position at (0, 0).
  void Cls();

  Rgb foreColor{0, 0, 0};  // text colour
  FontSpec font;           // face, size, bold of printed text
  int currentX = 0;        // text position
  int currentY = 0;
  int drawWidth = 1;  // pen width of lines and boxes
  // Prints a text smaller, a pixel size at a time, when its ink would run past the right
  // edge in `font` (a face wider than the one the picture was made for); lines still
  // advance by the height of `font`.
  bool fitTextToWidth = false;
  // With fitTextToWidth: the blank columns a fitted text keeps before the right edge, and,
  // when above 0, the y its ink must end above (a box laid over the picture below the text).
  int fitMarginRight = 0;
  int fitInkFloor = 0;

  // A straight line from (x1, y1) to (x2, y2) with the pen width, both ends included.
  void Line(int x1, int y1, int x2, int y2, Rgb c);
  // A box with corners (x1, y1) and (x2, y2), both included: its outline drawn with the pen
  // width, or filled.
  void Box(int x1, int y1, int x2, int y2, Rgb c, BoxMode mode);
  // Draws text at the text position with a transparent background in the font and
  // text colour; x moves on by the text's width. Nothing wraps; what runs past the edge is cut.
  void PrintText(std::string_view utf8);
  // Ends a line: x back to 0, y down by one line of the current font.
  void EndLine();

  // Replaces the drawing area by an image; with sizeToImage the control takes the image's
  // size plus the border, otherwise the image is drawn from the top-left and clipped.
  void LoadPicture(const Surface565& image, bool sizeToImage);

  // Shows what is kept in the drawing area (marks the whole control for recomposition).
  void Refresh();

  const Surface565& Area() const { return area_; }
  uint16_t Point(int x, int y) const { return area_.At(x, y); }
  Rgb PointRgb(int x, int y) const { return FromRgb565(area_.At(x, y)); }

  int ClientInset() const override { return kBorder; }
  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;

  // The text service used when nothing above supplies one (headless pictures).
  void SetTextRasterizer(TextRasterizer* text) { ownText_ = text; }

 private:
  friend int BitBlt(Picture&, int, int, int, int, const Picture&, int, int, Rop);
  void Damage(int x, int y, int w, int h);
  void StampPen(int x, int y, uint16_t colour);
  TextRasterizer* TextService() const;
  void SizeChanged() override;

  Surface565 area_;
  Rgb back_{0, 0, 0};
  TextRasterizer* ownText_ = nullptr;
};

// Block transfer of the w x h area at (sx, sy) of src's drawing area to (x, y) of dst's,
// clipped to both areas. SrcCopy copies; SrcPaint ORs the 16-bit pixels. Returns 1.
int BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, Rop rop);

}  // namespace tolvek
