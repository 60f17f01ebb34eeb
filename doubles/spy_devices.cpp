/*
 * Writes each drawing call and sound cue as one effect-log line, reading a hole's HoleY or
 * HoleBonus from the shared game state when the call is made.
 */
#include "doubles/spy_devices.h"

#include <cstdio>

namespace tolvek::doubles {
namespace {

std::string Hole(int h) { return "hole=" + std::to_string(h); }

}  // namespace

void SpyView::Copy(int h) {
  // HoleY is read at call time, so the line shows the value the animation pass has just set for
  // this frame.
  if (log_.On()) log_.Line("draw copy " + Hole(h) + " y=" + std::to_string(s_.Hole[h].HoleY));
}

void SpyView::WipeAndCopy(int h) {
  if (log_.On()) log_.Line("draw copyc " + Hole(h) + " y=" + std::to_string(s_.Hole[h].HoleY));
}

void SpyView::WipeHole(int h) {
  if (log_.On()) log_.Line("draw wipe " + Hole(h));
}

void SpyView::MissCross(int h) {
  if (log_.On()) log_.Line("draw cross " + Hole(h));
}

void SpyView::BonusText(int h) {
  if (log_.On()) log_.Line("draw bonus " + Hole(h) + " value=" + std::to_string(s_.Hole[h].HoleBonus));
}

void SpyView::TimeBarStrip(double x) {
  if (!log_.On()) return;
  // The strips lie at 437 - 437 * GameTime / 4000 with GameTime a multiple of 10: four
  // decimals are exact.
  char text[64];
  std::snprintf(text, sizeof text, "draw strip x=%.4f", x);
  log_.Line(text);
}

// The caption is stored even with the log off, so a test can read the last text without logging.
void SpyView::SetCaption(Caption which, const std::string& text) {
  captions[which] = text;
  if (!log_.On()) return;
  // Score maps to Label1, Level to Label2, and any other caption, such as Time, to Label4.
  const char* label = which == Caption::Score ? "Label1" : which == Caption::Level ? "Label2" : "Label4";
  log_.Line(std::string("caption ") + label + "=" + text);
}

void SpyCues::Hit(int16_t buffer, int32_t pan) {
  if (log_.On()) log_.Line("cue hit buffer=" + std::to_string(buffer) + " pan=" + std::to_string(pan));
}

void SpyCues::Miss(int16_t buffer) {
  if (log_.On()) log_.Line("cue miss buffer=" + std::to_string(buffer));
}

void SpyCues::LevelUp() { log_.Line("cue levelup"); }
void SpyCues::End() { log_.Line("cue end"); }

}  // namespace tolvek::doubles
