// The event loop on SDL's dummy video driver: what it shows, where the mouse lands, which
// keys reach the window, timers on the game's clock, close requests and waiting.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_state.h"
#include "platform/color.h"
#include "platform/milliseconds.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_text.h"
#include "sdl_events.h"
#include "shown_pixels.h"

namespace tolvek {
namespace {

using ::testing::HasSubstr;

struct FakeClock : MillisecondClock {
  int32_t now = 0;
  int32_t NowMs() override { return now; }
};

// A plain coloured control that notes the input it gets.
class Recorder : public Control {
 public:
  Rgb colour{0, 0, 255};
  std::vector<std::pair<int, int>> downs;
  std::vector<KeyEvent> keys;
  std::string typed;

  void SetColour(Rgb c) {
    colour = c;
    Invalidate();
  }
  void Paint(Surface565& screen, const Rect& clip, TextRasterizer*) override {
    for (int y = clip.y; y < clip.y + clip.h; ++y) {
      for (int x = clip.x; x < clip.x + clip.w; ++x) screen.Set(x, y, ToRgb565(colour));
    }
  }
  bool MouseDown(int x, int y, bool) override {
    downs.emplace_back(x, y);
    return true;
  }
  bool KeyDown(const KeyEvent& key) override {
    keys.push_back(key);
    return true;
  }
  bool TextInput(std::string_view utf8) override {
    typed += utf8;
    return true;
  }
  bool WantsFocus() const override { return true; }
};

// The shown colour as a 16-bit screen pixel (the output widens 565 to 888 its own way).
uint16_t OutputPixel(SdlHost& host, int x, int y) {
  return ShownPixel(host.Presenter()->Window(), host.Presenter()->Renderer(), x, y);
}

// Every test gets a 640 x 480 window (not full screen) showing a window whose client area
// is green with a recorder at client (100, 50), 40 x 30: screen (100, 70).
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Open(false));
    window_.SetBackColor(Rgb{0, 255, 0});
    window_.Add(recorder_);
    recorder_.Move(100, 50, 40, 30);
    host_.Show(window_);
  }

  static SdlTextRasterizer text_;
  SdlHost host_;
  Window window_{&text_};
  Recorder recorder_;
};
SdlTextRasterizer HostTest::text_;

TEST_F(HostTest, ComposesAndPresentsOnlyWhenSomethingChanged) {
  host_.Pass();
  const int64_t first = host_.Presenter()->Presents();
  EXPECT_GE(first, 1);
  EXPECT_EQ(OutputPixel(host_, 320, 300), ToRgb565(Rgb{0, 255, 0}));
  EXPECT_EQ(OutputPixel(host_, 110, 80), ToRgb565(Rgb{0, 0, 255}));
  EXPECT_EQ(host_.Screen().At(110, 80), ToRgb565(Rgb{0, 0, 255}));

  host_.Pass();
  host_.Pass();
  EXPECT_EQ(host_.Presenter()->Presents(), first);  // nothing changed, nothing shown again

  recorder_.SetColour(Rgb{255, 0, 0});
  host_.Pass();
  EXPECT_EQ(host_.Presenter()->Presents(), first + 1);
  EXPECT_EQ(OutputPixel(host_, 110, 80), ToRgb565(Rgb{255, 0, 0}));
  EXPECT_EQ(OutputPixel(host_, 320, 300), ToRgb565(Rgb{0, 255, 0}));
}

TEST_F(HostTest, ExposeRecomposesEverything) {
  host_.Pass();
  const int64_t before = host_.Presenter()->Presents();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(host_.Presenter()->Window());
  Push(e);
  host_.Pass();
  EXPECT_EQ(host_.Presenter()->Presents(), before + 1);
}

TEST_F(HostTest, FiresTimersOnItsClockAndShowsWhatTheyDrewInTheSamePass) {
  FakeClock clock;
  int ticks = 0;
  Timer timer;
  timer.interval = 50;
  timer.onTick = [&] {
    ++ticks;
    recorder_.SetColour(Rgb{255, 255, 0});
  };
  host_.Timers().Add(timer);
  host_.PassOn(clock);  // the clock reads 0
  timer.SetEnabled(true);

  clock.now = 49;
  host_.PassOn(clock);
  EXPECT_EQ(ticks, 0);
  const int64_t before = host_.Presenter()->Presents();
  clock.now = 50;
  host_.PassOn(clock);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(host_.Presenter()->Presents(), before + 1);
  EXPECT_EQ(OutputPixel(host_, 110, 80), ToRgb565(Rgb{255, 255, 0}));
  clock.now = 99;
  host_.PassOn(clock);
  EXPECT_EQ(ticks, 1);
  clock.now = 100;
  host_.PassOn(clock);
  EXPECT_EQ(ticks, 2);
}

TEST_F(HostTest, MouseOnALetterboxedWindowLandsOnScreenPixels) {
  // 1600 x 960: the screen is drawn twice as large with 160-pixel bars left and right.
  SDL_SetWindowSize(host_.Presenter()->Window(), 1600, 960);
  host_.Pass();
  ASSERT_EQ(host_.Presenter()->WindowLetterbox().Area(), (Rect{160, 0, 1280, 960}));

  Push(SdlButton(SDL_MOUSEBUTTONDOWN, 160 + 2 * 105 + 1, 2 * 75 + 1));  // screen (105, 75)
  Push(SdlButton(SDL_MOUSEBUTTONUP, 160 + 2 * 105 + 1, 2 * 75 + 1));
  Push(SdlButton(SDL_MOUSEBUTTONDOWN, 160 + 2 * 139 + 1, 2 * 99 + 1));  // its bottom-right pixel
  Push(SdlButton(SDL_MOUSEBUTTONUP, 160 + 2 * 139 + 1, 2 * 99 + 1));
  host_.Pass();
  EXPECT_EQ(recorder_.downs, (std::vector<std::pair<int, int>>{{5, 5}, {39, 29}}));
  EXPECT_EQ(window_.Focus(), &recorder_);

  // A click on a bar is off the screen: it does not count as a click on the background,
  // which would take the keyboard focus away.
  Push(SdlButton(SDL_MOUSEBUTTONDOWN, 159, 2 * 75));
  Push(SdlButton(SDL_MOUSEBUTTONUP, 159, 2 * 75));
  host_.Pass();
  EXPECT_EQ(window_.Focus(), &recorder_);
  EXPECT_EQ(recorder_.downs.size(), 2u);

  EXPECT_EQ(OutputPixel(host_, 80, 480), 0);    // bar
  EXPECT_EQ(OutputPixel(host_, 1520, 480), 0);  // bar
  EXPECT_EQ(OutputPixel(host_, 160 + 2 * 120, 2 * 85), ToRgb565(Rgb{0, 0, 255}));
}

TEST_F(HostTest, KeysAndTextReachTheFocusedControlAndMenuShortcutsRun) {
  int started = 0;
  window_.Menu().AddMenu("げーむ").AddItem("はじめる", Key::F1, [&] { ++started; });
  Push(SdlButton(SDL_MOUSEBUTTONDOWN, 110, 80));  // focus the recorder
  Push(SdlButton(SDL_MOUSEBUTTONUP, 110, 80));
  Push(SdlKey(SDL_KEYDOWN, SDLK_F1, KMOD_NONE));
  Push(SdlKey(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
  Push(SdlKey(SDL_KEYDOWN, SDLK_KP_5, KMOD_NUM));  // the game's key: not the window's
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "ランク", sizeof(text.text.text));
  Push(text);
  host_.Pass();

  EXPECT_EQ(started, 1);
  ASSERT_EQ(recorder_.keys.size(), 1u);
  EXPECT_EQ(recorder_.keys[0].key, Key::C);
  EXPECT_TRUE(recorder_.keys[0].ctrl);
  EXPECT_EQ(recorder_.typed, "ランク");
}

TEST_F(HostTest, AltEnterSwitchesFullScreenWithoutTheGameSeeingIt) {
  Push(SdlButton(SDL_MOUSEBUTTONDOWN, 110, 80));
  Push(SdlKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
  Push(SdlKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  Push(SdlKey(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
  Push(SdlKey(SDL_KEYUP, SDLK_LALT, KMOD_NONE));
  ASSERT_FALSE(host_.FullScreen());
  host_.Pass();
  EXPECT_TRUE(host_.FullScreen());
  EXPECT_TRUE(recorder_.keys.empty());
  SDL_Rect desktop{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
  int w = 0, h = 0;
  SDL_GetWindowSize(host_.Presenter()->Window(), &w, &h);
  EXPECT_EQ(w, desktop.w);
  EXPECT_EQ(h, desktop.h);
  EXPECT_FALSE(window_.Menu().KeyboardMode());  // Alt was part of a combination, not alone

  Push(SdlKey(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT));
  Push(SdlKey(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT));
  host_.Pass();
  EXPECT_FALSE(host_.FullScreen());
  EXPECT_TRUE(recorder_.keys.empty());
  SDL_GetWindowSize(host_.Presenter()->Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(HostTest, AltAloneOpensTheMenuOnRelease) {
  window_.Menu().AddMenu("げーむ").AddItem("はじめる", Key::F1, [] {});
  Push(SdlKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
  host_.Pass();
  EXPECT_FALSE(window_.Menu().KeyboardMode());
  Push(SdlKey(SDL_KEYUP, SDLK_LALT, KMOD_NONE));
  host_.Pass();
  EXPECT_TRUE(window_.Menu().KeyboardMode());
}

TEST_F(HostTest, OneCloseRequestPerDesktopClose) {
  int closes = 0;
  host_.onCloseRequested = [&] { ++closes; };
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(host_.Presenter()->Window());
  Push(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  host_.Pass();
  EXPECT_EQ(closes, 1);

  Push(SdlKey(SDL_KEYDOWN, SDLK_F4, KMOD_LALT));
  host_.Pass();
  EXPECT_EQ(closes, 2);
}

TEST(HostLoop, RunEndsOnCloseWhenTheProgramSetNoHandler) {
  SdlHost host;  // the real clock: the timer below is due every millisecond
  ASSERT_TRUE(host.Open(false));
  // The timer counts the loop's passes; a loop that ignored the close request would go on
  // ticking it (it stops the loop itself after 100, so the test cannot hang).
  Timer pass;
  pass.interval = 1;
  int passes = 0;
  pass.onTick = [&] {
    if (++passes == 100) host.Quit();
  };
  host.Timers().Add(pass);
  pass.SetEnabled(true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  host.Run();
  EXPECT_LT(passes, 100) << "the loop went on after the close request";
}

TEST(HostWaiting, WaitUntilReturnsAtTheTickNotBefore) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  host.Pass();
  SdlClock clock;
  for (int32_t ahead : {1, 3, 7}) {
    const int32_t tick = clock.NowMs() + ahead;
    host.WaitUntil(tick);
    const int32_t back = clock.NowMs();
    // Early only when an event came first (none is sent here).
    EXPECT_GE(back - tick, 0) << ahead;
  }
}

TEST(HostWaiting, WaitEndsAtTheNextTimerOrEventWhicheverIsFirst) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  host.Pass();
  SdlClock clock;
  Timer timer;
  timer.interval = 5;
  timer.onTick = [] {};
  host.Timers().Add(timer);
  const int32_t start = clock.NowMs();
  host.Pass();
  timer.SetEnabled(true);
  host.WaitUntil(start + 60000);
  EXPECT_LT(clock.NowMs() - start, 30000);  // the timer's due time ended the wait
  timer.SetEnabled(false);

  SDL_Event user{};
  user.type = SDL_USEREVENT;
  Push(user);
  const int32_t again = clock.NowMs();
  host.WaitUntil(again + 60000);
  EXPECT_LT(clock.NowMs() - again, 30000);  // the pending event ended it
}

// A game's frames as the loop sees them: due every 21 ms on the clock, each noted.
struct CountedFrames : FramePacing {
  MillisecondClock& clock;
  int32_t last;
  int frames = 0;
  bool playing = true;
  explicit CountedFrames(MillisecondClock& c) : clock(c), last(c.NowMs()) {}
  std::optional<int32_t> NextFrameDue() const override {
    return playing ? std::optional<int32_t>(MillisecondsAfter(last, kFrameMs)) : std::nullopt;
  }
  void MainGame() override {
    if (!playing || MillisecondsSince(last, clock.NowMs()) <= kFrameGapMs) return;
    last = clock.NowMs();
    ++frames;
  }
};

TEST(HostWaiting, AnEventThatArrivesWhileAFrameIsAwaitedIsDispatchedBeforeThatFrame) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  Window window(nullptr);
  CountedFrames frames(host.Clock());
  int framesWhenF1 = -1;
  window.Menu().AddMenu("げーむ").AddItem("はじめる", Key::F1, [&] {
    framesWhenF1 = frames.frames;
    frames.playing = false;  // a new game: the frames stop
  });
  host.Show(window, &frames);
  host.Pass();
  // The loop sleeps towards the next frame; the key comes during that sleep.
  Push(SdlKey(SDL_KEYDOWN, SDLK_F1, KMOD_NONE));
  Timer stop;
  stop.interval = 200;
  stop.onTick = [&] { host.Quit(); };
  host.Timers().Add(stop);
  stop.SetEnabled(true);
  host.Run();
  EXPECT_EQ(framesWhenF1, 0) << "the frame that was due ran before the command";
  EXPECT_EQ(frames.frames, 0);
}

TEST(HostWaiting, TheLoopRunsAFrameEvery21MillisecondsWhilePlaying) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  Window window(nullptr);
  CountedFrames frames(host.Clock());
  host.Show(window, &frames);
  Timer stop;
  stop.interval = 420;
  stop.onTick = [&] { host.Quit(); };
  host.Timers().Add(stop);
  host.Pass();
  stop.SetEnabled(true);
  const int32_t start = host.Clock().NowMs();
  host.Run();
  const int32_t spent = host.Clock().NowMs() - start;
  // Never more than one frame every 21 ms (a busy machine may give fewer).
  EXPECT_GT(frames.frames, 0);
  EXPECT_LE(frames.frames, spent / kFrameMs + 1);
}

TEST(HostWithoutDisplay, ReportsOneLineAndStillRunsTimers) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-display", SDL_HINT_OVERRIDE);
  FakeClock clock;
  SdlHost host;
  testing::internal::CaptureStderr();
  const bool opened = host.Open(true);
  const std::string err = testing::internal::GetCapturedStderr();
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(host.IsOpen());
  EXPECT_THAT(err, HasSubstr("display"));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  int ticks = 0;
  Timer timer;
  timer.interval = 10;
  timer.onTick = [&] { ++ticks; };
  host.Timers().Add(timer);
  host.PassOn(clock);
  timer.SetEnabled(true);
  clock.now = 10;
  host.PassOn(clock);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace tolvek
