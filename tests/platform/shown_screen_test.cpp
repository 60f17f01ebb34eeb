/*
 * Checks ShownScreen, which remembers the last picture sent and turns a screen plus the areas
 * reported as changed into rectangles to send. The first call, and the first after Forget, sends
 * the whole screen. After that, each area is cut to the screen and shrunk to the bounding box of
 * the pixels that differ from what was sent, and areas that differ nowhere are dropped. Whatever
 * is returned becomes the remembered picture, so a change is sent once, and a pixel outside every
 * area stays pending.
 */
#include "platform/shown_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek {
namespace {

using Rects = std::vector<Rect>;

TEST(ShownScreen, TheFirstPictureAndOneAfterForgetAreSentWhole) {
  Surface565 screen(64, 48, 7);
  ShownScreen shown;
  // The given area plays no part here: with nothing shown yet, the whole 64 by 48 screen goes.
  EXPECT_EQ(shown.Changes(screen, Rects{{1, 1, 2, 2}}), (Rects{{0, 0, 64, 48}}));
  EXPECT_EQ(shown.Changes(screen, Rects{{0, 0, 64, 48}}), Rects{}) << "nothing differs from what is shown";
  shown.Forget();
  EXPECT_EQ(shown.Changes(screen, Rects{}), (Rects{{0, 0, 64, 48}}));
}

TEST(ShownScreen, EachAreaShrinksToThePixelsThatDiffer) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> set;  // pixels given a new colour
    Rects changed;
    Rects sent;
  } cases[] = {
      {"one pixel in a box", {{20, 10}}, {{16, 8, 20, 12}}, {{20, 10, 1, 1}}},
      {"two corners span their box", {{17, 9}, {30, 18}}, {{16, 8, 20, 12}}, {{17, 9, 14, 10}}},
      {"the box's own edges", {{16, 8}, {35, 19}}, {{16, 8, 20, 12}}, {{16, 8, 20, 12}}},
      {"a box that changed nothing is dropped", {{20, 10}}, {{16, 8, 20, 12}, {0, 0, 4, 4}}, {{20, 10, 1, 1}}},
      {"a change outside every box is not sent", {{40, 40}}, {{0, 0, 4, 4}}, {}},
      {"overlapping boxes send a pixel once",
       {{20, 10}, {26, 10}},
       {{16, 8, 8, 8}, {18, 8, 10, 8}},
       {{20, 10, 1, 1}, {26, 10, 1, 1}}},
      {"a box past the screen's edge is cut to it", {{63, 47}}, {{60, 44, 10, 10}}, {{63, 47, 1, 1}}},
  };
  for (const Case& c : cases) {
    Surface565 screen(64, 48, 7);
    ShownScreen shown;
    // Primes the remembered picture with the uniform colour 7, so the case's Set calls are the
    // only differences.
    shown.Changes(screen, {});
    for (auto [x, y] : c.set) screen.Set(x, y, 9);
    EXPECT_EQ(shown.Changes(screen, c.changed), c.sent) << c.what;
  }
}

TEST(ShownScreen, WhatWasSentIsWhatIsShownNext) {
  Surface565 screen(64, 48, 7);
  ShownScreen shown;
  shown.Changes(screen, {});
  screen.Set(5, 5, 9);
  EXPECT_EQ(shown.Changes(screen, Rects{{0, 0, 64, 48}}), (Rects{{5, 5, 1, 1}}));
  EXPECT_EQ(shown.Changes(screen, Rects{{0, 0, 64, 48}}), Rects{}) << "sent once, not again";
  screen.Set(5, 5, 7);  // back to the old colour: that too must be sent
  EXPECT_EQ(shown.Changes(screen, Rects{{4, 4, 3, 3}}), (Rects{{5, 5, 1, 1}}));
  // A change left out of the areas stays unsent until an area covers it.
  screen.Set(50, 40, 1);
  // The area (0,0,8,8) misses (50,40), so nothing is sent and that pixel still differs from what
  // is shown.
  EXPECT_EQ(shown.Changes(screen, Rects{{0, 0, 8, 8}}), Rects{});
  EXPECT_EQ(shown.Changes(screen, Rects{{48, 38, 4, 4}}), (Rects{{50, 40, 1, 1}}));
}

}  // namespace
}  // namespace tolvek
