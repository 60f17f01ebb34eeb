// The real event loop over a game on SDL's dummy driver: a command that arrives while the loop
// waits for the last frame (2001) is handled before that frame, as it is between any two
// frames. The quit commands then end the program with nothing saved, a new game starts its
// countdown without a game end, and the about panel is refused because the game still runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/event_loop.h"
#include "sdl/sdl_host.h"
#include "sdl_events.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

SDL_Event KeyDown(SDL_Keycode key) { return SdlKey(SDL_KEYDOWN, key, KMOD_NONE); }

// A Form1 that plays as the program does (its own seeded draws, so a game end would save the
// ranking, copy the code and write a recording), shown by the real host, whose passes fire the
// timers on the rig's clock.
struct HostedGame {
  FormRig rig;
  SdlHost host;
  std::unique_ptr<Form1> form;
  int quits = 0;

  HostedGame() {
    rig.clock.now = 5000;
    form = std::make_unique<Form1>(Form1Devices{.text = nullptr,
                                                .images = rig.images,
                                                .clipboard = rig.clipboard,
                                                .clock = rig.clock,
                                                .keys = rig.keys,
                                                .cues = rig.cues,
                                                .timers = host.Timers(),
                                                .media = rig.media,
                                                .folder = rig.folder.Path(),
                                                .endNow = [this] {
                                                  ++quits;
                                                  host.Quit();
                                                }});
    form->Form_Load();
    EXPECT_TRUE(host.Open(false));
    host.Show(form->window(), &form->Pacing());
    host.PassOn(rig.clock);
  }

  // Moves the clock to the loop's next wake and makes one pass of the real loop.
  void Step() {
    const std::optional<int32_t> next = NextLoopWake(host.Timers(), &form->Pacing(), rig.clock.now);
    ASSERT_TRUE(next.has_value());
    rig.clock.now = *next;
    host.PassOn(rig.clock);
  }

  // F1, the countdown and 2000 frames: the loop now waits for the last frame.
  void PlayUpToTheLastFrame() {
    form->NewGame_Click();
    for (int i = 0; i < 5000 && !(form->state.Playing && form->state.GameTime == 4000); ++i) Step();
    ASSERT_TRUE(form->state.Playing);
    ASSERT_EQ(form->state.GameTime, 4000);
    ASSERT_EQ(rig.keys.frame, 2000);
  }

  bool GameEnded() const { return rig.cueLog.Count("cue end") > 0; }
  bool NothingSaved() const {
    return rig.clipboard.texts.empty() && !std::filesystem::exists(rig.folder.Path() + "/Tolvek.DAT") &&
           !std::filesystem::exists(rig.folder.Path() + "/recordings");
  }
};

TEST(CommandsBeforeTheLastFrame, TheQuitCommandsEndTheProgramWithNothingSaved) {
  const struct {
    const char* name;
    std::function<void()> send;
  } quits[] = {
      {"F2", [] { Push(KeyDown(SDLK_F2)); }},
      // The 終了 button: client (14, 406), 57 x 22, below the 20-pixel menu bar.
      {"the quit button",
       [] {
         Push(SdlButton(SDL_MOUSEBUTTONDOWN, 30, 436));
         Push(SdlButton(SDL_MOUSEBUTTONUP, 30, 436));
       }},
  };
  for (const auto& quit : quits) {
    HostedGame g;
    g.PlayUpToTheLastFrame();
    quit.send();
    g.Step();  // the frame is due: the pass dispatches the command first
    EXPECT_EQ(g.quits, 1) << quit.name;
    EXPECT_FALSE(g.GameEnded()) << quit.name << ": the last frame ran its game end before the quit";
    EXPECT_TRUE(g.NothingSaved()) << quit.name;
    EXPECT_EQ(g.rig.keys.frame, 2000) << quit.name;
  }
}

TEST(CommandsBeforeTheLastFrame, F1StartsTheCountdownWithoutAGameEnd) {
  HostedGame g;
  g.PlayUpToTheLastFrame();
  Push(KeyDown(SDLK_F1));
  g.Step();
  EXPECT_FALSE(g.GameEnded());
  EXPECT_TRUE(g.NothingSaved());
  EXPECT_FALSE(g.form->state.Playing);
  EXPECT_EQ(g.form->state.GameTime, 0);
  EXPECT_TRUE(g.form->Timer2.Enabled());
  EXPECT_EQ(g.rig.keys.frame, 2000);
}

TEST(CommandsBeforeTheLastFrame, TheAboutPanelIsRefusedWhileTheGameStillRuns) {
  HostedGame g;
  g.PlayUpToTheLastFrame();
  // F10 takes the menu bar to the keyboard; the third title is バージョン情報.
  for (SDL_Keycode k : {SDLK_F10, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN}) Push(KeyDown(k));
  g.Step();
  EXPECT_FALSE(g.form->Picture4.Visible());
  EXPECT_TRUE(g.GameEnded());  // the last frame ran after the command, and ended the game
  // The same keys after the game has ended open it: the keys do reach the panel.
  for (SDL_Keycode k : {SDLK_F10, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN}) Push(KeyDown(k));
  g.host.PassOn(g.rig.clock);
  EXPECT_TRUE(g.form->Picture4.Visible());
}

}  // namespace
}  // namespace tolvek::testing
