// The holes held by pointers and controllers and the taps kept for the next look: what each
// look sees after a sequence of presses, moves and let-gos.
#include "platform/hole_presses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvek {
namespace {

using Device = HolePresses::Device;
using Holder = HolePresses::Holder;

// Maps hole 1..9 to bit 0..8 of the mask that Take returns, so hole 1 is 1 and hole 9 is 256; it
// is only called with holes 1..9 here.
constexpr uint16_t Bit(int hole) { return static_cast<uint16_t>(1u << (hole - 1)); }

const Holder kMouse{Device::Mouse, 0, 0};
// Both fingers share device index 7 and differ only in the last field, so each one holds a hole of
// its own.
const Holder kFinger1{Device::Finger, 7, 1};
const Holder kFinger2{Device::Finger, 7, 2};
const Holder kPad{Device::PadDirections, 4, 0};
// Same index 4 as kPad but a different device, so a controller that is gone has to be let go once
// per device.
const Holder kPadSouth{Device::PadSouth, 4, 0};

// What happens before a look, and what the look must see.
struct Look {
  // Runs on the one HolePresses of the case just before Take; sees is the whole mask that Take
  // must return.
  std::function<void(HolePresses&)> before;
  uint16_t sees;
};
struct PressCase {
  const char* name;
  std::vector<Look> looks;
};

TEST(HolePresses, EachLookSeesTheHeldHolesAndTheTapsSinceTheLastOne) {
  const std::vector<PressCase> cases = {
      {"held across looks, then let go",
       {{[](HolePresses& p) { p.Hold(kMouse, 4); }, Bit(4)},
        {[](HolePresses&) {}, Bit(4)},
        {[](HolePresses& p) { p.Hold(kMouse, 0); }, 0}}},
      {"a tap between two looks is seen once",
       {{[](HolePresses& p) {
           // Press and release both land before the look, so the hole is no longer held, yet Take
           // still reports it once as a tap.
           p.Hold(kMouse, 2);
           p.Hold(kMouse, 0);
         },
         Bit(2)},
        {[](HolePresses&) {}, 0}}},
      {"two taps on one hole between two looks are one down",
       {{[](HolePresses& p) {
           // The mask has one bit per hole, so two taps on hole 9 cannot be told apart from one.
           p.KeyPressed(9);
           p.KeyReleased(9);
           p.KeyPressed(9);
           p.KeyReleased(9);
         },
         Bit(9)},
        {[](HolePresses&) {}, 0}}},
      {"a key released after a look was held through it: no tap",
       {{[](HolePresses& p) { p.KeyPressed(6); }, 0}, {[](HolePresses& p) { p.KeyReleased(6); }, 0}}},
      {"a key released without its press since the last look (Ctrl+key): no tap",
       {{[](HolePresses& p) { p.KeyReleased(1); }, 0}}},
      {"fingers hold their own holes; taps of several holes come together",
       {{[](HolePresses& p) {
           // Finger 1 still holds hole 1 while finger 2 taps hole 3, so the look sees both bits at
           // once.
           p.Hold(kFinger1, 1);
           p.Hold(kFinger2, 3);
           p.Hold(kFinger2, 0);
         },
         Bit(1) | Bit(3)},
        {[](HolePresses& p) { p.Hold(kFinger1, 0); }, 0}}},
      {"a press rolled on to a corner counts on the corner only",
       {{[](HolePresses& p) {
           // Moving from 8 to 7 replaces the held hole, and 8 is not kept as a tap.
           p.Hold(kPad, 8);
           p.Hold(kPad, 7);
         },
         Bit(7)},
        {[](HolePresses& p) { p.Hold(kPad, 8, true); }, Bit(8)},
        {[](HolePresses& p) { p.Hold(kPad, 0); }, 0}}},
      {"a corner tapped and let go one direction at a time taps the corner",
       {{[](HolePresses& p) {
           p.Hold(kPad, 8);
           p.Hold(kPad, 9);
           p.Hold(kPad, 8, true);
           p.Hold(kPad, 0);
         },
         Bit(9)},
        {[](HolePresses&) {}, 0}}},
      {"forgotten taps are not seen; holes still held are",
       {{[](HolePresses& p) {
           // Everything before ForgetTaps is dropped except what is still held then: hole 5 stays,
           // and finger 1's hole 7 is let go before the look without becoming a tap.
           p.Hold(kMouse, 4);
           p.Hold(kMouse, 0);
           p.KeyPressed(2);
           p.KeyReleased(2);
           p.Hold(kPadSouth, 5);
           p.Hold(kFinger1, 7);
           p.ForgetTaps();
           p.Hold(kFinger1, 0);
         },
         Bit(5)}}},
      {"a controller gone lets go of all its parts; an unseen press is still a tap",
       {{[](HolePresses& p) {
           p.Hold(kPad, 2);
           // A second controller of the same device at index 5, holding hole 3 on its own.
           p.Hold(Holder{Device::PadDirections, 5, 0}, 3);
         },
         Bit(2) | Bit(3)},
        {[](HolePresses& p) {
           // Hole 5 is pressed and let go before any look, so it still counts as a tap, while hole
           // 3 of controller 5 stays held through this look and the next.
           p.Hold(kPadSouth, 5);
           p.LetGoAll(Device::PadDirections, 4);
           p.LetGoAll(Device::PadSouth, 4);
         },
         Bit(3) | Bit(5)},
        {[](HolePresses&) {}, Bit(3)}}},
      {"hole numbers outside 1..9 hold nothing",
       {{[](HolePresses& p) {
           // Hole 10, hole -1 and key 0 are all outside 1..9, so they must leave the mask at 0.
           p.Hold(kMouse, 10);
           p.Hold(kFinger1, -1);
           p.KeyPressed(0);
           p.KeyReleased(0);
         },
         0}}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh HolePresses for each case keeps holes and taps from passing from one case to the
    // next.
    HolePresses presses;
    for (size_t i = 0; i < c.looks.size(); ++i) {
      c.looks[i].before(presses);
      // Take also clears the taps it reports, which is why the empty look after a tap sees 0;
      // looks are counted from 1 in the message.
      EXPECT_EQ(presses.Take(), c.looks[i].sees) << "look " << i + 1;
    }
  }
}

}  // namespace
}  // namespace tolvek
