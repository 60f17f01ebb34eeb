// Composing and showing the game's screen: the whole screen (start-up, expose, ranking
// view) and a typical frame's change (the score caption and three holes). Run it on the
// display the game will use (tests/support/with_xvfb.py, or SDL_VIDEODRIVER=dummy);
// SDL_RENDER_DRIVER picks a renderer to compare. The presenting benchmarks run once per scale
// mode (mode:0 sharp, 1 nearest, 2 integer); the X screen's size sets the enlargement
// (with_xvfb.py --screen 1920x1080). Reports medians of 10 runs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/window.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_text.h"

namespace tolvek {
namespace {

using bench::Pattern;  // stand-in art: the background and the sprite strip carry varied pixels

// The playing screen's controls at their places.
struct PlayingScreen {
  SdlTextRasterizer text;
  Window window{&text};
  Label score, level, time, headings[3];
  Picture timeBar;
  Picture holes[9];
  Picture sprites;

  PlayingScreen() {
    window.SetBackgroundPicture(Pattern(640, 480, 1));
    window.Menu().AddMenu("げーむ").AddItem("はじめる", Key::F1, [] {});
    window.Menu().AddMenu("ランキング");
    window.Menu().AddMenu("バージョン情報");
    const FontSpec big{"ＭＳ Ｐゴシック", 15.75f, true};
    const char* names[] = {"SCORE", "TIME", "Level"};
    Label* values[] = {&score, &time, &level};
    for (int i = 0; i < 3; ++i) {
      for (Label* l : {&headings[i], values[i]}) {
        window.Add(*l);
        l->SetFont(big);
        l->SetTransparent(true);
        l->SetBorderSingle(true);
        l->SetForeColor(Rgb{128, 255, 255});
      }
      headings[i].Move(8 + 156 * i, 8, 77, 25);
      headings[i].SetCaption(names[i]);
      values[i]->Move(88 + 156 * i, 8, 65, 25);
      values[i]->SetAlignment(Align::Right);
      values[i]->SetCaption("0");
    }
    window.Add(timeBar);
    timeBar.Move(8, 36, 441, 17);
    timeBar.SetBackColor(Rgb{0, 0, 255});
    for (int h = 0; h < 9; ++h) {
      window.Add(holes[h]);
      holes[h].Move(80 * (h % 3 + 1) - 50, 80 * (3 - h / 3) + 30, 68, 68);
      holes[h].SetBackColor(Rgb{0, 0, 0});
    }
    sprites.LoadPicture(Pattern(325, 65, 2), true);
  }
};

struct Bench {
  PlayingScreen screen;
  SdlHost host;
  Bench() {
    if (!host.Open(true)) return;
    host.Show(screen.window);
    host.Pass();
    int w = 0, h = 0;
    SDL_GetWindowSize(host.Presenter()->Window(), &w, &h);
    std::fprintf(stderr, "output: %s, window %d x %d\n", host.Presenter()->OutputName().c_str(), w, h);
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_ComposeOnlyFullScreen(benchmark::State& state) {
  PlayingScreen& s = Shared().screen;
  Surface565 out(640, 480);
  for (auto _ : state) {
    s.window.InvalidateAll();
    benchmark::DoNotOptimize(s.window.Compose(out));
  }
}

constexpr ScaleMode kModes[] = {ScaleMode::Sharp, ScaleMode::Nearest, ScaleMode::Integer};

// Switches the window to the benchmark's scale mode and shows everything once in it.
void UseMode(Bench& b, const benchmark::State& state) {
  b.host.SetScaleMode(kModes[state.range(0)]);
  b.host.Pass();
}

void BM_ComposeAndPresentFullScreen(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.host.IsOpen()) return state.SkipWithError("no display");
  UseMode(b, state);
  // What the window showed is lost (an expose): everything is composed and shown again.
  SDL_Event expose{};
  expose.type = SDL_WINDOWEVENT;
  expose.window.event = SDL_WINDOWEVENT_EXPOSED;
  expose.window.windowID = SDL_GetWindowID(b.host.Presenter()->Window());
  const int64_t before = b.host.Presenter()->Presents();
  for (auto _ : state) {
    SDL_PushEvent(&expose);
    b.host.Pass();
  }
  if (b.host.Presenter()->Presents() - before != state.iterations()) state.SkipWithError("a screen was not shown");
}

// One frame of play: the score caption changes and three holes get a new sprite cell.
void ChangeTypicalFrame(PlayingScreen& s, int frame) {
  s.score.SetCaption(std::to_string(frame * 50 % 100000));
  for (int k = 0; k < 3; ++k) {
    Picture& hole = s.holes[(frame + 3 * k) % 9];
    BitBlt(hole, 0, 0, 64, 64, s.sprites, 65 * ((frame + k) % 5), 0, Rop::SrcCopy);
    hole.Refresh();
  }
}

void BM_ComposeOnlyTypicalFrame(benchmark::State& state) {
  PlayingScreen& s = Shared().screen;
  Surface565 out(640, 480);
  s.window.Compose(out);
  int frame = 0;
  for (auto _ : state) {
    ChangeTypicalFrame(s, ++frame);
    benchmark::DoNotOptimize(s.window.Compose(out));
  }
}

void BM_ComposeAndPresentTypicalFrame(benchmark::State& state) {
  Bench& b = Shared();
  if (!b.host.IsOpen()) return state.SkipWithError("no display");
  UseMode(b, state);
  // Counted on from run to run: only pixels that differ from what is shown are sent, so a
  // run must not begin with the frame the last one began with.
  static int frame = 0;
  const int64_t before = b.host.Presenter()->Presents();
  for (auto _ : state) {
    ChangeTypicalFrame(b.screen, ++frame);
    b.host.Pass();
  }
  if (b.host.Presenter()->Presents() - before != state.iterations()) state.SkipWithError("a frame was not shown");
}

#define TOLVEK_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true)
TOLVEK_BENCH(BM_ComposeOnlyFullScreen);
TOLVEK_BENCH(BM_ComposeAndPresentFullScreen)->ArgName("mode")->DenseRange(0, 2);
TOLVEK_BENCH(BM_ComposeOnlyTypicalFrame);
TOLVEK_BENCH(BM_ComposeAndPresentTypicalFrame)->ArgName("mode")->DenseRange(0, 2);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
