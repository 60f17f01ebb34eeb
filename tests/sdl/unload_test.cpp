// Closing the window through the desktop runs the unload: it leaves full screen, lets the
// window's pending events be dispatched, and only then lets go of the sound. Whatever the
// player did while the window was closing (a key, a click, a menu command) is handled, not
// dropped; no timer fires and no frame runs in between.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/sdl_media_hooks.h"
#include "doubles/fake_clock.h"
#include "media/media_devices.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_text.h"
#include "sdl_events.h"

namespace tolvek {
namespace {

// A game in play: a frame is always due.
struct DueFrames : FramePacing {
  int frames = 0;
  std::optional<int32_t> NextFrameDue() const override { return 0; }
  void MainGame() override { ++frames; }
};

// A control that notes where it is clicked.
class ClickNotes : public Control {
 public:
  std::vector<std::pair<int, int>> downs;
  void Paint(Surface565&, const Rect&, TextRasterizer*) override {}
  bool MouseDown(int x, int y, bool) override {
    downs.emplace_back(x, y);
    return true;
  }
};

TEST(Unload, EventsQueuedBehindTheCloseAreHandledBeforeTheSoundIsReleased) {
  doubles::FakeClock clock;  // stands still: no timer's time comes by itself
  clock.now = 1000;
  SdlHost host;
  ASSERT_TRUE(host.Open(true));
  ASSERT_TRUE(host.FullScreen());
  SdlTextRasterizer text;
  Window window(&text);
  std::vector<std::string> handled;
  window.Menu().AddMenu("げーむ").AddItem("はじめる", Key::F1, [&] { handled.push_back("F1"); });
  ClickNotes notes;
  window.Add(notes);
  notes.Move(0, 20, 640, 460);
  DueFrames frames;
  host.Show(window, &frames);
  Timer due;  // due at every pass
  due.interval = 1;
  int ticks = 0;
  due.onTick = [&] { ++ticks; };
  host.Timers().Add(due);
  due.SetEnabled(true);

  MediaDevices media(nullptr);
  SdlMediaHooks hooks(host, media, SdlStart{});
  int closes = 0;
  bool fullScreenWhileHandled = true;
  window.Menu().AddMenu("ランキング").AddItem("x", Key::F3, [&] {
    handled.push_back("F3");
    fullScreenWhileHandled = host.FullScreen();
  });
  host.onCloseRequested = [&] {
    ++closes;
    // The player goes on pressing while the window closes: these come behind the close.
    Push(SdlKey(SDL_KEYDOWN, SDLK_F1, KMOD_NONE));
    Push(SdlButton(SDL_MOUSEBUTTONDOWN, 320, 240));
    Push(SdlKey(SDL_KEYDOWN, SDLK_F3, KMOD_NONE));
    const int ticksBefore = ticks, framesBefore = frames.frames;
    hooks.Unload();
    EXPECT_EQ(ticks, ticksBefore) << "a timer fired during the unload";
    EXPECT_EQ(frames.frames, framesBefore) << "a frame ran during the unload";
    host.Quit();
  };
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(host.Presenter()->Window());
  Push(close);
  host.PassOn(clock);

  EXPECT_EQ(closes, 1);
  EXPECT_EQ(handled, (std::vector<std::string>{"F1", "F3"}));
  EXPECT_EQ(notes.downs.size(), 1u);
  EXPECT_FALSE(fullScreenWhileHandled) << "the pending events come after leaving full screen";
  EXPECT_FALSE(host.FullScreen());
}

}  // namespace
}  // namespace tolvek
