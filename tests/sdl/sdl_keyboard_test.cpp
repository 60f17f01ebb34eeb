#include "sdl/sdl_keyboard.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tolvek {
namespace {

TEST(SdlKeyboard, KeypadKeysGiveTheHoleScanCodes) {
  // Hole 1..9 in keypad order; the game looks these nine codes up every frame.
  const std::pair<SDL_Scancode, int> holes[] = {
      {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
      {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
  };
  for (const auto& [sdl, pc] : holes) EXPECT_EQ(PcScanCodeOf(sdl), pc) << SDL_GetScancodeName(sdl);
}

TEST(SdlKeyboard, OtherKeysGiveTheirUsualScanCodes) {
  const std::pair<SDL_Scancode, int> keys[] = {
      {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_A, 30},      {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F2, 60},        {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_KP_0, 82},   {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_LEFT, 203},  {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_DOWN, 208},     {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_UNKNOWN, 0}, {SDL_SCANCODE_MUTE, 0},
  };
  for (const auto& [sdl, pc] : keys) EXPECT_EQ(PcScanCodeOf(sdl), pc) << SDL_GetScancodeName(sdl);

  // No two SDL keys share a code, except the two backslash keys of US and ISO boards.
  std::set<int> seen;
  int shared = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const int pc = PcScanCodeOf(s);
    if (pc != 0 && !seen.insert(pc).second) ++shared;
  }
  EXPECT_EQ(shared, 1);
}

TEST(SdlKeyboard, SnapshotMarksDownKeysWith128AndClearsTheRest) {
  std::vector<uint8_t> sdl(SDL_NUM_SCANCODES, 0);
  sdl[SDL_SCANCODE_KP_7] = 1;
  sdl[SDL_SCANCODE_KP_3] = 1;
  sdl[SDL_SCANCODE_MUTE] = 1;  // no PC code: ignored
  uint8_t state[256];
  std::fill(std::begin(state), std::end(state), uint8_t{77});
  FillPcKeyState(sdl.data(), static_cast<int>(sdl.size()), state);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(state[code], (code == 71 || code == 81) ? 128 : 0) << "scan code " << code;
  }
  // A shorter SDL array than our table (an older SDL) reads only what is there.
  FillPcKeyState(sdl.data(), SDL_SCANCODE_KP_1, state);
  EXPECT_EQ(state[71], 0);
}

TEST(SdlKeyboard, SdlKeySnapshotReadsSdlsKeyboardState) {
  SdlKeySnapshot keys;
  uint8_t state[256];
  std::fill(std::begin(state), std::end(state), uint8_t{77});
  keys.Snapshot(state);  // no window and no keys down under the dummy driver
  for (int code = 0; code < 256; ++code) EXPECT_EQ(state[code], 0) << "scan code " << code;
}

}  // namespace
}  // namespace tolvek
