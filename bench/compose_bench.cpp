// Composing the logical screen alone (no presenting): the playing screen with its ~30
// controls, after a typical frame's change (the score caption and three 68 x 68 holes),
// after a results-panel fade tick, and after a full invalidate. Text is drawn with the real
// font service when a font is installed. Reports medians of 10 runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/button.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/window.h"
#include "sdl/sdl_text.h"

namespace tolvek {
namespace {

using bench::Pattern;  // stand-in art with varied pixels

// The playing screen's controls at their places, the hidden ones included.
struct PlayingScreen {
  SdlTextRasterizer text;
  Window window{&text};
  Label headings[3], values[3], moji;
  Picture timeBar, holes[9], panel, canvas, master;
  TextBox code;
  Button quit;
  Picture about;
  Label aboutLines[6];
  TextBox contact;
  Button ok;

  PlayingScreen() {
    window.SetBackgroundPicture(Pattern(640, 480, 1));
    MenuItem& game = window.Menu().AddMenu("げーむ");
    game.AddItem("はじめる", Key::F1, [] {});
    game.AddItem("おわる", Key::F2, [] {});
    window.Menu().AddMenu("ランキング", [] {});
    window.Menu().AddMenu("バージョン情報", [] {});

    const FontSpec big{"ＭＳ Ｐゴシック", 15.75f, true};
    const char* names[] = {"SCORE", "TIME", "Level"};
    const char* startValues[] = {"0", "4000", "1"};
    for (int i = 0; i < 3; ++i) {
      for (Label* l : {&headings[i], &values[i]}) {
        l->SetFont(big);
        l->SetTransparent(true);
        l->SetBorderSingle(true);
        l->SetForeColor(Rgb{128, 255, 255});
        window.Add(*l);
      }
      headings[i].Move(8 + 156 * i, 8, 77, 25);
      headings[i].SetAutoSize(true);
      headings[i].SetCaption(names[i]);
      values[i].Move(88 + 156 * i, 8, 65, 25);
      values[i].SetAlignment(Align::Right);
      values[i].SetCaption(startValues[i]);
    }
    timeBar.Move(8, 36, 441, 17);
    timeBar.SetBackColor(Rgb{0, 0, 255});
    window.Add(timeBar);
    for (int h = 0; h < 9; ++h) {
      holes[h].Move(80 * (h % 3 + 1) - 50, 80 * (3 - h / 3) + 30, 68, 68);
      holes[h].drawWidth = 4;
      window.Add(holes[h]);
    }
    moji.Move(20, 350, 240, 26);
    moji.SetTransparent(true);
    moji.SetBorderSingle(true);
    moji.SetForeColor(Rgb{255, 0, 0});
    moji.SetFont(FontSpec{"ＭＳ Ｐゴシック", 20.0f, false});
    window.Add(moji);
    panel.Move(270, 56, 317, 420);
    canvas.Resize(317, 420);  // the hidden text canvas is not in the window
    canvas.SetTextRasterizer(&text);
    canvas.foreColor = Rgb{255, 255, 255};
    for (int line = 0; line < 24; ++line) {
      canvas.PrintText(std::to_string(line + 1) + "   850 Hit");
      canvas.EndLine();
    }
    window.Add(panel);
    code.Move(280, 392, 177, 16);
    code.SetBorder(false);
    code.SetVisible(false);
    window.Add(code);
    quit.Move(14, 406, 57, 22);
    quit.SetCaption("終了");
    window.Add(quit);
    about.Move(104, 72, 321, 225);
    about.SetVisible(false);
    window.Add(about);
    for (int i = 0; i < 6; ++i) {
      aboutLines[i].Move(32, 8 + 16 * i, 250, 16);
      aboutLines[i].SetTransparent(true);
      aboutLines[i].SetCaption("このプログラムに関する感想");
      about.Add(aboutLines[i]);
    }
    contact.Move(88, 104, 121, 12);
    about.Add(contact);
    ok.Move(120, 168, 65, 33);
    ok.SetCaption("O.K");
    about.Add(ok);
    master.LoadPicture(Pattern(325, 65, 2), true);
  }
};

// One frame of play: the score caption changes and three holes get a new sprite cell.
void TypicalFrame(PlayingScreen& s, int frame) {
  s.values[0].SetCaption(std::to_string(frame * 50 % 100000));
  for (int k = 0; k < 3; ++k) {
    Picture& hole = s.holes[(frame + 3 * k) % 9];
    BitBlt(hole, 0, 0, 65, 65, s.master, 65 * ((frame + k) % 5), 0, Rop::SrcCopy);
  }
}

void BM_ComposeTypicalFrame(benchmark::State& state) {
  PlayingScreen s;
  Surface565 out;
  s.window.Compose(out);
  int frame = 0;
  for (auto _ : state) {
    TypicalFrame(s, ++frame);
    benchmark::DoNotOptimize(s.window.Compose(out));
  }
}

// One tick of the results fade: the panel erased to grey and the canvas ORed over it.
void BM_ComposeFadeTick(benchmark::State& state) {
  PlayingScreen s;
  Surface565 out;
  s.window.Compose(out);
  int step = 0;
  for (auto _ : state) {
    const auto c = static_cast<uint8_t>(255 - (step++ * 3) % 252);
    s.panel.SetBackColor(Rgb{c, c, c});
    BitBlt(s.panel, 0, 0, 2000, 2000, s.canvas, 0, 0, Rop::SrcPaint);
    benchmark::DoNotOptimize(s.window.Compose(out));
  }
}

void BM_ComposeFullScreen(benchmark::State& state) {
  PlayingScreen s;
  state.SetLabel(s.text.Face().family.empty() ? "no font: text not drawn" : s.text.Face().family);
  Surface565 out;
  for (auto _ : state) {
    s.window.InvalidateAll();
    benchmark::DoNotOptimize(s.window.Compose(out));
  }
}

#define TOLVEK_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true)
TOLVEK_BENCH(BM_ComposeTypicalFrame);
TOLVEK_BENCH(BM_ComposeFadeTick);
TOLVEK_BENCH(BM_ComposeFullScreen);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
