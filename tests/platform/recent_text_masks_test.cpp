/*
 * Checks RecentTextMasks, a bounded store of text masks keyed by pixel size, boldness and text.
 * Each combination of the three is kept and found separately. A full store drops the entry least
 * recently kept or found, and keeping an existing key again replaces its mask without adding an
 * entry.
 */
#include "platform/recent_text_masks.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

// Each mask is `width` pixels wide, one row high and all 255, so its width alone tells which Keep
// call a Find returned.
TextMask MaskOfWidth(int width) { return TextMask{width, 1, std::vector<uint8_t>(static_cast<size_t>(width), 255)}; }

TEST(RecentTextMasks, KeepsEachTextBySizeAndWeight) {
  RecentTextMasks recent;
  recent.Keep(12, false, "100", MaskOfWidth(1));
  recent.Keep(12, true, "100", MaskOfWidth(2));
  recent.Keep(11, false, "100", MaskOfWidth(3));
  // "1" at 21 pixels must not meet "11" at 2 pixels, whatever the key's spelling.
  recent.Keep(21, false, "1", MaskOfWidth(4));
  recent.Keep(2, false, "11", MaskOfWidth(5));
  struct Case {
    int pixels;
    bool bold;
    const char* text;
    int width;  // 0: not kept
  } cases[] = {{12, false, "100", 1}, {12, true, "100", 2}, {11, false, "100", 3}, {21, false, "1", 4},
               {2, false, "11", 5},   {12, false, "10", 0}, {13, false, "100", 0}, {11, true, "100", 0}};
  for (const Case& c : cases) {
    const TextMask* kept = recent.Find(c.pixels, c.bold, c.text);
    // Width 0 marks a key that was never kept; near misses such as "10" at 12 or "100" at 13 must
    // not match a kept neighbour.
    if (c.width == 0) {
      EXPECT_EQ(kept, nullptr) << c.pixels << " " << c.text;
    } else {
      ASSERT_NE(kept, nullptr) << c.pixels << " " << c.text;
      EXPECT_EQ(kept->width, c.width) << c.pixels << " " << c.text;
    }
  }
}

TEST(RecentTextMasks, DropsTheLeastRecentlyUsedWhenFull) {
  // A capacity of three, so the fourth distinct key forces one entry out.
  RecentTextMasks recent(3);
  recent.Keep(12, false, "a", MaskOfWidth(1));
  recent.Keep(12, false, "b", MaskOfWidth(2));
  recent.Keep(12, false, "c", MaskOfWidth(3));
  ASSERT_NE(recent.Find(12, false, "a"), nullptr);  // "a" is now the newest, "b" the oldest
  recent.Keep(12, false, "d", MaskOfWidth(4));
  EXPECT_EQ(recent.Size(), 3u);
  EXPECT_EQ(recent.Find(12, false, "b"), nullptr);
  for (const char* text : {"a", "c", "d"}) EXPECT_NE(recent.Find(12, false, text), nullptr) << text;

  // Keeping a text again replaces its mask without growing.
  recent.Keep(12, false, "c", MaskOfWidth(9));
  EXPECT_EQ(recent.Size(), 3u);
  EXPECT_EQ(recent.Find(12, false, "c")->width, 9);
}

}  // namespace
}  // namespace tolvek
