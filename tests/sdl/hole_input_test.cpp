// The mouse, fingers, game controllers and keyboard taps on the holes, through SDL's own event
// queue and the host's loop: the hole masks the frames' key snapshots see, taps that begin and
// end between two frames (counted in exactly one), the pause a press ends, and a controller
// unplugged during a game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hole_mask.h"
#include "sdl/sdl_gamepads.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_keyboard.h"
#include "sdl_events.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr uint16_t Bit(int hole) { return static_cast<uint16_t>(1u << (hole - 1)); }

// The middle of hole h on the 640 x 480 screen (its picture is 68 x 68 at client
// (80 c - 50, 80 r + 30), the client area 20 pixels down).
SDL_Point HoleCentre(int h) {
  const int column = (h - 1) % 3 + 1;
  const int row = 3 - (h - 1) / 3;
  return SDL_Point{80 * column - 50 + 34, 80 * row + 30 + Window::kClientTop + 34};
}

SDL_Event Mouse(Uint32 type, SDL_Point p) { return SdlButton(type, p.x, p.y); }
SDL_Event MouseOnHole(Uint32 type, int h) { return Mouse(type, HoleCentre(h)); }

SDL_Event MouseMotion(SDL_Point p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = p.x;
  e.motion.y = p.y;
  e.motion.state = SDL_BUTTON_LMASK;
  return e;
}

// SDL's copy of the first finger as a mouse click.
SDL_Event TouchMouse(Uint32 type, int h) {
  SDL_Event e = MouseOnHole(type, h);
  e.button.which = SDL_TOUCH_MOUSEID;
  return e;
}

// A finger at a screen point of a 640 x 480 window (SDL gives fractions of the window).
SDL_Event Finger(Uint32 type, SDL_FingerID finger, SDL_Point p) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 3;
  e.tfinger.fingerId = finger;
  e.tfinger.x = (static_cast<float>(p.x) + 0.5f) / 640.0f;
  e.tfinger.y = (static_cast<float>(p.y) + 0.5f) / 480.0f;
  return e;
}
SDL_Event FingerOnHole(Uint32 type, SDL_FingerID finger, int h) { return Finger(type, finger, HoleCentre(h)); }

SDL_Event HoleKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  return e;
}

constexpr SDL_Point kBetweenHoles{104, 244};  // between holes 4 and 5
constexpr SDL_Point kBesideHoles{400, 300};   // right of the grid, on the blackboard

// A Form1 on the test stand-ins shown by a real SdlHost on SDL's dummy driver; the engine reads
// the host's key snapshot, and every pass of the test's loop dispatches SDL's queue first.
class HoleInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open(false));
    rig.engineKeys = &keys;
    rig.MakeForm(&rig.text);
    rig.Load();
    host.Show(rig.f().window());
    rig.afterEvents = [this] { host.Pass(); };
    Window& window = rig.f().window();
    window.onHolePress = [this, resume = window.onHolePress](Key key) {
      ++holePresses;
      resume(key);
    };
    host.Pass();
    Look();
  }

  // The events pushed so far are dispatched, then the mask a frame's snapshot would see.
  uint16_t Look() {
    host.Pass();
    uint8_t state[256];
    keys.Snapshot(state);
    return HoleMaskOf(state);
  }

  // Plays until the frame after the next has run: the clock jumps as the loop's does.
  void RunFrame() {
    const int16_t before = rig.state().GameTime;
    ASSERT_TRUE(rig.RunTimersUntil([&] { return rig.state().GameTime != before; }));
  }

  SdlHost host;
  SdlKeySnapshot keys{&host.Presses()};
  FormRig rig;
  int holePresses = 0;
};

// Events pushed, then the mask of the look that follows them.
struct Step {
  std::vector<SDL_Event> events;
  uint16_t mask;
};
struct InputCase {
  const char* name;
  std::vector<Step> steps;
  int holePresses;  // the window's hole commands they answer
};

TEST_F(HoleInput, MouseFingersAndKeysGiveTheFramesTheirHoles) {
  const std::vector<InputCase> cases = {
      {"a click held on hole 7 holds it until the button comes up",
       {{{MouseOnHole(SDL_MOUSEBUTTONDOWN, 7)}, Bit(7)}, {{}, Bit(7)}, {{MouseOnHole(SDL_MOUSEBUTTONUP, 7)}, 0}},
       1},
      {"a click pressed and let go between two looks is down in the next look only",
       {{{MouseOnHole(SDL_MOUSEBUTTONDOWN, 3), MouseOnHole(SDL_MOUSEBUTTONUP, 3)}, Bit(3)}, {{}, 0}},
       1},
      {"a drag off the hole lets go; coming back presses nothing",
       {{{MouseOnHole(SDL_MOUSEBUTTONDOWN, 5)}, Bit(5)},
        {{MouseMotion(HoleCentre(5))}, Bit(5)},
        {{MouseMotion(kBetweenHoles)}, 0},
        {{MouseMotion(HoleCentre(5))}, 0},
        {{MouseOnHole(SDL_MOUSEBUTTONUP, 5)}, 0}},
       1},
      {"a click beside or between the holes presses none",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, kBesideHoles)}, 0},
        {{Mouse(SDL_MOUSEBUTTONUP, kBesideHoles), Mouse(SDL_MOUSEBUTTONDOWN, kBetweenHoles)}, 0},
        {{Mouse(SDL_MOUSEBUTTONUP, kBetweenHoles)}, 0}},
       0},
      {"the touch screen's copy of a finger as a click presses no hole (the finger does)",
       {{{TouchMouse(SDL_MOUSEBUTTONDOWN, 2)}, 0}, {{TouchMouse(SDL_MOUSEBUTTONUP, 2)}, 0}},
       0},
      {"each finger holds its own hole; one lifted or dragged off lets go of its hole only",
       {{{FingerOnHole(SDL_FINGERDOWN, 1, 1), FingerOnHole(SDL_FINGERDOWN, 2, 9)}, Bit(1) | Bit(9)},
        {{FingerOnHole(SDL_FINGERDOWN, 3, 9)}, Bit(1) | Bit(9)},
        {{FingerOnHole(SDL_FINGERUP, 1, 1)}, Bit(9)},
        {{Finger(SDL_FINGERMOTION, 2, kBetweenHoles)}, Bit(9)},
        {{FingerOnHole(SDL_FINGERUP, 3, 9)}, 0},
        {{Finger(SDL_FINGERUP, 2, kBetweenHoles)}, 0}},
       3},
      {"a finger's tap between two looks is down in the next look only",
       {{{FingerOnHole(SDL_FINGERDOWN, 4, 6), FingerOnHole(SDL_FINGERUP, 4, 6)}, Bit(6)}, {{}, 0}},
       1},
      {"a hole key's tap between two looks is down in the next look only, whichever layout",
       {{{HoleKey(SDL_KEYDOWN, SDL_SCANCODE_KP_5), HoleKey(SDL_KEYUP, SDL_SCANCODE_KP_5)}, Bit(5)},
        {{}, 0},
        {{HoleKey(SDL_KEYDOWN, SDL_SCANCODE_Q), HoleKey(SDL_KEYUP, SDL_SCANCODE_Q),
          HoleKey(SDL_KEYDOWN, SDL_SCANCODE_L), HoleKey(SDL_KEYUP, SDL_SCANCODE_L)},
         Bit(7) | Bit(3)},
        {{}, 0}},
       3},
      {"Ctrl with a hole's key is a shortcut, no tap",
       {{{HoleKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LCTRL), HoleKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_LCTRL)}, 0}},
       0},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    holePresses = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      for (const SDL_Event& e : c.steps[i].events) Push(e);
      EXPECT_EQ(Look(), c.steps[i].mask) << "look " << i + 1;
    }
    EXPECT_EQ(holePresses, c.holePresses);
  }
}

TEST_F(HoleInput, EveryHoleUnderTheMouseAndAFingerInALetterboxedWindow) {
  // 1600 x 960: the screen twice as large with 160-pixel bars left and right.
  SDL_SetWindowSize(host.Presenter()->Window(), 1600, 960);
  host.Pass();
  for (int h = 1; h <= 9; ++h) {
    SCOPED_TRACE("hole " + std::to_string(h));
    const SDL_Point p = HoleCentre(h);
    const SDL_Point out{160 + 2 * p.x, 2 * p.y};
    Push(Mouse(SDL_MOUSEBUTTONDOWN, out));
    EXPECT_EQ(Look(), Bit(h));
    Push(Mouse(SDL_MOUSEBUTTONUP, out));
    EXPECT_EQ(Look(), 0);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 1;
    finger.tfinger.x = static_cast<float>(out.x) / 1600.0f;
    finger.tfinger.y = static_cast<float>(out.y) / 960.0f;
    Push(finger);
    EXPECT_EQ(Look(), Bit(h));
    finger.type = SDL_FINGERUP;
    Push(finger);
    EXPECT_EQ(Look(), 0);
  }
  // On the bars beside the picture nothing is pressed.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_Point{100, 2 * HoleCentre(4).y}));
  EXPECT_EQ(Look(), 0);
  Push(Mouse(SDL_MOUSEBUTTONUP, SDL_Point{100, 2 * HoleCentre(4).y}));
}

TEST_F(HoleInput, TheMenuStillTakesTheMouseAndAnOpenMenuCoversTheHoles) {
  Window& window = rig.f().window();
  Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_Point{20, 10}));  // the first title
  Push(Mouse(SDL_MOUSEBUTTONUP, SDL_Point{20, 10}));
  EXPECT_EQ(Look(), 0);
  ASSERT_TRUE(window.Menu().Open());
  Push(MouseOnHole(SDL_MOUSEBUTTONDOWN, 7));  // closes the menu, presses no hole
  EXPECT_EQ(Look(), 0);
  Push(MouseOnHole(SDL_MOUSEBUTTONUP, 7));
  EXPECT_FALSE(window.Menu().Open());
  Push(MouseOnHole(SDL_MOUSEBUTTONDOWN, 7));
  EXPECT_EQ(Look(), Bit(7));
  Push(MouseOnHole(SDL_MOUSEBUTTONUP, 7));
  EXPECT_EQ(Look(), 0);
  EXPECT_EQ(holePresses, 1);
}

// Taps in a running game: each counts in exactly one frame, a press during a pause (which it
// ends) or during the countdown counts in none.
TEST_F(HoleInput, ATapBetweenTwoFramesIsOneMissAndThePressEndingAPauseIsNone) {
  rig.f().NewGame_Click();
  Push(MouseOnHole(SDL_MOUSEBUTTONDOWN, 2));  // during the countdown
  Push(MouseOnHole(SDL_MOUSEBUTTONUP, 2));
  ASSERT_TRUE(rig.RunTimersUntil([&] { return rig.state().Playing; }));
  RunFrame();
  EXPECT_EQ(rig.state().Misses, 0) << "a tap during the countdown counted";

  const uint8_t kp5 = kKeypadScanCodeOfHole[5];
  for (const SDL_Event& down : {MouseOnHole(SDL_MOUSEBUTTONDOWN, 5), FingerOnHole(SDL_FINGERDOWN, 9, 5),
                                HoleKey(SDL_KEYDOWN, SDL_SCANCODE_KP_5)}) {
    SDL_Event up = down;
    up.type = down.type == SDL_MOUSEBUTTONDOWN ? SDL_MOUSEBUTTONUP
              : down.type == SDL_FINGERDOWN    ? SDL_FINGERUP
                                               : SDL_KEYUP;
    // Out of the lock-out a miss leaves (40 frames).
    for (int i = 0; i < 45; ++i) RunFrame();
    const int16_t misses = rig.state().Misses;
    Push(down);
    Push(up);
    RunFrame();
    EXPECT_EQ(rig.state().KeyState[kp5], 128) << "event " << down.type;
    RunFrame();
    EXPECT_EQ(rig.state().KeyState[kp5], 0) << "event " << down.type;
    EXPECT_EQ(rig.state().Misses, misses + 1) << "event " << down.type;
  }

  // Paused; a tap on a hole ends the pause, and neither it nor a tap during the 3-2-1 counts.
  for (int i = 0; i < 45; ++i) RunFrame();
  const int16_t misses = rig.state().Misses;
  rig.f().Pause_Key();
  ASSERT_TRUE(rig.f().Pause().Paused());
  Push(MouseOnHole(SDL_MOUSEBUTTONDOWN, 5));
  Push(MouseOnHole(SDL_MOUSEBUTTONUP, 5));
  host.Pass();
  EXPECT_EQ(rig.f().Pause().Sign().Caption(), "3");
  Push(HoleKey(SDL_KEYDOWN, SDL_SCANCODE_S));
  Push(HoleKey(SDL_KEYUP, SDL_SCANCODE_S));
  RunFrame();
  EXPECT_FALSE(rig.f().Pause().Paused());
  EXPECT_EQ(rig.state().KeyState[kp5], 0);
  EXPECT_EQ(rig.state().Misses, misses);
}

// A virtual controller as SDL makes one: buttons in SDL's game controller order, six axes.
class VirtualPad {
 public:
  VirtualPad() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Stick(int16_t x, int16_t y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

struct PadCase {
  std::vector<SDL_GameControllerButton> buttons;
  int16_t stickX, stickY;
  uint16_t mask;
};

TEST_F(HoleInput, AControllerPluggedInPlaysAllNineHolesAndGoingAwayLeavesTheKeyboard) {
  // SDL drops a controller's presses while none of its windows has the keyboard, as the game
  // wants; the dummy driver's window never gets it, so here they are let through.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Look();  // SDL announces it; the host opens it
  using B = SDL_GameControllerButton;
  const B up = SDL_CONTROLLER_BUTTON_DPAD_UP, down = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
          left = SDL_CONTROLLER_BUTTON_DPAD_LEFT, right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT, a = SDL_CONTROLLER_BUTTON_A;
  constexpr int16_t kFull = 32767, kHalf = 12000;  // kHalf stays inside the dead zone
  const std::vector<PadCase> cases = {
      {{up, left}, 0, 0, Bit(7)},    {{up}, 0, 0, Bit(8)},
      {{up, right}, 0, 0, Bit(9)},   {{left}, 0, 0, Bit(4)},
      {{a}, 0, 0, Bit(5)},           {{right}, 0, 0, Bit(6)},
      {{down, left}, 0, 0, Bit(1)},  {{down}, 0, 0, Bit(2)},
      {{down, right}, 0, 0, Bit(3)}, {{up, a}, 0, 0, Bit(8) | Bit(5)},
      {{}, -kFull, -kFull, Bit(7)},  {{}, 0, -kFull, Bit(8)},
      {{}, kFull, -kFull, Bit(9)},   {{}, -kFull, kHalf, Bit(4)},
      {{}, kFull, 0, Bit(6)},        {{}, -kFull, kFull, Bit(1)},
      {{}, kHalf, kFull, Bit(2)},    {{}, kFull, kFull, Bit(3)},
      {{}, kHalf, -kHalf, 0},        {{down}, kFull, 0, Bit(2) | Bit(6)},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases.data()));
    holePresses = 0;
    for (B b : c.buttons) pad.Set(b, true);
    pad.Stick(c.stickX, c.stickY);
    EXPECT_EQ(Look(), c.mask);
    EXPECT_EQ(Look(), c.mask) << "while held";
    for (B b : c.buttons) pad.Set(b, false);
    pad.Stick(0, 0);
    EXPECT_EQ(Look(), 0) << "let go";
    EXPECT_EQ(holePresses > 0, c.mask != 0);
  }

  // A tap inside one frame, with a corner rolled on the way there and back: the corner only.
  pad.Set(up, true);
  host.Pass();
  pad.Set(left, true);
  host.Pass();
  pad.Set(left, false);
  host.Pass();
  pad.Set(up, false);
  host.Pass();
  EXPECT_EQ(Look(), Bit(7));
  EXPECT_EQ(Look(), 0);

  // Start is F1: a new game's countdown starts, and the game runs; the D-pad plays in it.
  pad.Set(SDL_CONTROLLER_BUTTON_START, true);
  Look();
  pad.Set(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_TRUE(rig.f().Timer2.Enabled());
  ASSERT_TRUE(rig.RunTimersUntil([&] { return rig.state().Playing; }));
  RunFrame();
  pad.Set(right, true);
  RunFrame();
  EXPECT_EQ(rig.state().KeyState[kKeypadScanCodeOfHole[6]], 128);

  // Unplugged mid-game while hole 6 is held: the hole is let go, one line says so, and the
  // game goes on with the keyboard.
  ::testing::internal::CaptureStderr();
  pad.Unplug();
  RunFrame();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("game controller"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(rig.state().KeyState[kKeypadScanCodeOfHole[6]], 0);
  const int16_t misses = rig.state().Misses;
  Push(HoleKey(SDL_KEYDOWN, SDL_SCANCODE_KP_1));
  Push(HoleKey(SDL_KEYUP, SDL_SCANCODE_KP_1));
  RunFrame();
  EXPECT_EQ(rig.state().KeyState[kKeypadScanCodeOfHole[1]], 128);
  EXPECT_EQ(rig.state().Misses, misses + 1);
  EXPECT_TRUE(rig.state().Playing);
}

TEST_F(HoleInput, AControllersBackButtonIsF2) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  Look();
  EXPECT_EQ(rig.endNowCalls, 0);
  pad.Set(SDL_CONTROLLER_BUTTON_BACK, true);
  Look();
  EXPECT_EQ(rig.endNowCalls, 1);
}

// SDL reads controllers only when asked: while one is plugged in, the idle loop wakes every
// kControllerLookMs to look; with none it sleeps until something is due.
TEST(ControllerLooks, TheIdleLoopWakesForAPluggedInControllerOnly) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SdlHost host;  // the real clock
  ASSERT_TRUE(host.Open(false));
  Window window(nullptr);
  int presses = 0;
  window.holeAt = [](int, int) { return 0; };
  window.onHolePress = [&](Key) { ++presses; };
  host.Show(window);
  auto sleptMs = [&](int32_t askedMs) {
    const uint64_t start = SDL_GetTicks64();
    host.WaitUntil(host.Clock().NowMs() + askedMs);
    return SDL_GetTicks64() - start;
  };
  host.Pass();
  EXPECT_GE(sleptMs(300), 250u) << "no controller: the loop slept less than asked";

  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  host.Pass();  // opens it
  EXPECT_LT(sleptMs(2000), 1000u) << "a controller is plugged in, yet the loop slept on";
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  host.WaitUntil(host.Clock().NowMs() + 2000);
  host.Pass();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(host.Presses().HeldMask(), Bit(5));

  pad.Unplug();
  ::testing::internal::CaptureStderr();
  host.Pass();  // closes it
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(host.Presses().HeldMask(), 0);
  EXPECT_GE(sleptMs(300), 250u) << "the controller is gone, yet the loop still wakes for it";
}

TEST(PadDirections, EightDirectionsAreTheKeypadsOuterHoles) {
  const int want[3][3] = {{7, 8, 9}, {4, 0, 6}, {1, 2, 3}};  // rows up to down, columns left to right
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(HoleOfPadDirection(dx, dy), want[dy + 1][dx + 1]) << dx << "," << dy;
  }
}

}  // namespace
}  // namespace tolvek::testing
