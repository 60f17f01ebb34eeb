#include "screen/hole_drawing.h"

#include <cmath>

#include "screen/print_items.h"

namespace tolvek {

// Drawing coordinates that are not whole numbers round to the nearest pixel, ties to even.
static int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

// Intended [rising-unwiped]: the sprite is drawn over what is in the hole, so parts of earlier
// frames it does not cover stay visible while a mole rises (the rising mole leaves no gap).
void HoleDrawing::Copy(int h) {
  const HoleRecord& o = s_.Hole[h];
  BitBlt(*p_.Houl[h], 0, o.HoleY, kSpriteSize, kSpriteSize, p_.Master, kSpriteSize * o.HoleKind, 0, Rop::SrcCopy);
}

void HoleDrawing::WipeAndCopy(int h) {
  WipeHole(h);
  Copy(h);
}

void HoleDrawing::WipeHole(int h) { BitBlt(*p_.Houl[h], 0, 0, kSpriteSize, kSpriteSize, p_.Back, 0, 0, Rop::SrcCopy); }

// The cross runs corner to corner of the hole as the window measures it (68 x 68, border
// included), so it is cut at the right and bottom of the 64 x 64 drawing area.
void HoleDrawing::MissCross(int h) {
  Picture& hole = *p_.Houl[h];
  const int w = p_.Houl[1]->Width();
  const int hgt = p_.Houl[1]->Height();
  hole.Line(0, 0, w, hgt, kCrossColour);
  hole.Line(w, 0, 0, hgt, kCrossColour);
}

void HoleDrawing::BonusText(int h) {
  Picture& hole = *p_.Houl[h];
  hole.currentX = 0;
  hole.currentY = 5;
  PrintItems(hole, {std::string("+"), s_.Hole[h].HoleBonus});
}

// The full bar is a filled box; the strips that eat it away are outlines two pixels wide,
// which cover the same pixels as a filled strip would.
void HoleDrawing::FullTimeBar() { p_.Picture3.Box(437, 0, 0, 13, kBarColour, BoxMode::Filled); }

void HoleDrawing::TimeBarStrip(double x) { p_.Picture3.Box(Px(x - 1), 0, Px(x), 13, Rgb{0, 0, 0}, BoxMode::Outline); }

void HoleDrawing::SetCaption(Caption which, const std::string& text) {
  Label& label = which == Caption::Score ? p_.Label1 : which == Caption::Level ? p_.Label2 : p_.Label4;
  label.SetCaption(text);
}

void HoleDrawing::SetCountdownColor(Rgb c) { p_.Moji.SetForeColor(c); }
void HoleDrawing::SetCountdownText(const std::string& text) { p_.Moji.SetCaption(text); }
void HoleDrawing::SetCountdownEnabled(bool enabled) { p_.Timer2.SetEnabled(enabled); }

}  // namespace tolvek
