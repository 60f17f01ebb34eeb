#pragma once
// A whole Form1 on stand-ins, for headless tests of the screen, the game end and the ranking
// view: block text whose metrics depend on the font size, synthetic pictures served from
// memory, a clipboard and media hooks that record what they get, the engine fakes, real timers
// on a fake clock, and a fresh program folder for Tolvek.DAT (removed afterwards).
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "doubles/spy_clipboard.h"
#include "doubles/temp_folder.h"
#include "platform/file_io.h"
#include "screen/form1.h"
#include "tests/support/engine_fakes.h"

namespace tolvek::testing {

using doubles::SpyClipboard;
using doubles::TempFolder;

// ---- Synthetic pictures -------------------------------------------------------------------

// The sprite sheet "char.jpg", 325 x 65: every pixel a different value (x * 128 + y), so a
// sprite taken from the wrong column, row or offset shows at once. Values stay below 0xA300.
inline uint16_t SheetPixel(int x, int y) { return static_cast<uint16_t>(x * 128 + y); }
// Pixel (x, y) of sprite column `kind` (0 to 4).
inline uint16_t SpritePixel(int kind, int x, int y) { return SheetPixel(65 * kind + x, y); }
// The empty hole "haikei.jpg", 65 x 65: also a different value per pixel, all from 0xC000 up,
// so none of them can be mistaken for a sprite pixel (nor for the red, yellow or white ink).
inline uint16_t EmptyHolePixel(int x, int y) { return static_cast<uint16_t>(0xC000 | (x << 7) | y); }
// The window background "back.JPG", 640 x 480: a different value for every 8 x 8 block, all
// from 0xA400 up to below 0xB800, so a picture drawn scaled or shifted shows.
inline uint16_t BackgroundPixel(int x, int y) { return static_cast<uint16_t>(0xA400 | ((x >> 3) << 6) | (y >> 3)); }

inline Surface565 MakeBackground() {
  Surface565 s(640, 480);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Set(x, y, BackgroundPixel(x, y));
  return s;
}

inline Surface565 MakeSheet() {
  Surface565 s(325, 65);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Set(x, y, SheetPixel(x, y));
  return s;
}

inline Surface565 MakeEmptyHole() {
  Surface565 s(65, 65);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) s.Set(x, y, EmptyHolePixel(x, y));
  return s;
}

// ---- Text ---------------------------------------------------------------------------------

// One line printed on a watched picture: the text of its PrintText calls, the font size, the
// text colour and the text position's y, all as they were when it was drawn.
struct PrintedLine {
  std::string text;  // "" for a line that was only ended
  float points = 0;
  Rgb colour{};
  int y = 0;
};

// Every character (UTF-8 sequence) is a solid block CellWidth wide and GlyphHeight tall; a
// line is LineHeight tall, a little more than its glyphs, so layout and line advances are exact
// and a line advance taken from the glyphs instead of the font shows.
class SizedBlockText : public TextRasterizer {
 public:
  static int CellWidth(const FontSpec& f) { return static_cast<int>(f.points) / 2; }  // 12 pt: 6
  static int GlyphHeight(const FontSpec& f) { return static_cast<int>(f.points); }    // 12 pt: 12
  static int LineHeightOf(const FontSpec& f) {                                        // 12 pt: 17
    return static_cast<int>(std::lround(f.points * 4.0f / 3.0f)) + 1;
  }
  static int Chars(std::string_view utf8) {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  }

  TextMask Render(const FontSpec& font, std::string_view utf8) override {
    renders.push_back({std::string(utf8), font.points});
    if (watched != nullptr) {
      if (!lineOpen_) lines.push_back(PrintedLine{"", 0, {}, watched->currentY});
      lineOpen_ = true;
      lines.back().text += utf8;
      lines.back().points = font.points;
      lines.back().colour = watched->foreColor;
    }
    TextMask mask;
    mask.width = Chars(utf8) * CellWidth(font);
    mask.height = GlyphHeight(font);
    mask.coverage.assign(static_cast<size_t>(mask.width * mask.height), 255);
    return mask;
  }

  int LineHeight(const FontSpec& font) override {
    if (watched != nullptr) {
      if (!lineOpen_) lines.push_back(PrintedLine{"", font.points, watched->foreColor, watched->currentY});
      lineOpen_ = false;
    }
    return LineHeightOf(font);
  }

  void ClearLines() {
    lines.clear();
    lineOpen_ = false;
  }

  struct RenderCall {
    std::string text;
    float points;
  };
  std::vector<RenderCall> renders;   // every Render call, in order
  const Picture* watched = nullptr;  // the picture whose lines are kept in `lines`
  std::vector<PrintedLine> lines;

 private:
  bool lineOpen_ = false;
};

// ---- Devices ------------------------------------------------------------------------------

// Pictures from memory, served only under the program folder; every request is logged.
class MemoryImages : public ImageLoader {
 public:
  MemoryImages(std::string folder, std::vector<std::string>& calls) : folder_(std::move(folder)), calls_(calls) {}
  std::map<std::string, Surface565> files;  // by name
  std::optional<Surface565> Load(const std::string& path) override {
    const std::string prefix = folder_ + "/";
    const std::string name = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    calls_.push_back("load " + name);
    auto it = files.find(name);
    if (path.rfind(prefix, 0) != 0 || it == files.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::string folder_;
  std::vector<std::string>& calls_;
};

class RecordingMedia : public MediaHooks {
 public:
  explicit RecordingMedia(std::vector<std::string>& calls) : calls_(calls) {}
  void SetUpDevices() override { calls_.push_back("SetUpDevices"); }
  void CreateSurfaces() override { calls_.push_back("CreateSurfaces"); }
  void Unload() override { calls_.push_back("Unload"); }

 private:
  std::vector<std::string>& calls_;
};

// The bytes of a file, by the game's own bounded reader (nothing for a FIFO or a folder).
// The window as the screen shows it, every control composed afresh.
inline Surface565 ComposedScreen(Form1& f) {
  Surface565 screen(Window::kScreenWidth, Window::kScreenHeight);
  f.window().InvalidateAll();
  f.window().Compose(screen);
  return screen;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  return ReadFileBounded(path, size_t{64} << 20, BeyondLimit::ReadTheStart).bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- The rig ------------------------------------------------------------------------------

struct FormRig {
  TempFolder folder{"tolvek-form"};
  std::vector<std::string> calls;  // media hooks and picture loads, in order
  SizedBlockText text;             // the window's text service
  SizedBlockText canvasText;       // the results canvas Picture2's, recording its lines
  MemoryImages images{folder.Path(), calls};
  SpyClipboard clipboard;
  FakeClock clock;
  FrameKeys keys;
  EffectLog cueLog;
  SpyCues cues{cueLog};
  TimerSet timers;
  HeadlessLoop loop{clock, timers};
  RecordingMedia media{calls};
  QueueRandom random;
  int endNowCalls = 0;
  static constexpr int kRunawayFrames = kFramesPerGame + 99;  // well past a game's last frame
  bool runaway = false;
  std::function<void()> afterEvents;          // the events of every pass of the loop, before its frame
  KeySnapshotSource* engineKeys = nullptr;    // what the engine reads instead of `keys` (before MakeForm)
  std::vector<TextLanguage> languagesChosen;  // each language the player switched to with L
  std::unique_ptr<Form1> form;

  FormRig() {
    images.files["back.JPG"] = MakeBackground();
    images.files["char.jpg"] = MakeSheet();
    images.files["haikei.jpg"] = MakeEmptyHole();
    clock.now = 1000;
    loop.onEvents = [this] {
      if (afterEvents) afterEvents();
      // A game that does not stop at its time limit is stopped here, so a test fails
      // instead of running for ever.
      if (keys.frame > kRunawayFrames) {
        runaway = true;
        form->state.Playing = false;
      }
    };
    random.fallback = 0.999f;  // no mole comes out unless a test queues one
    MakeForm(&text);
    form->Picture2.SetTextRasterizer(&canvasText);
    canvasText.watched = &form->Picture2;
  }

  // (Re)makes the window on the rig's devices, its text drawn by `windowText`.
  void MakeForm(TextRasterizer* windowText) {
    form = std::make_unique<Form1>(
        Form1Devices{.text = windowText,
                     .images = images,
                     .clipboard = clipboard,
                     .clock = clock,
                     .keys = engineKeys != nullptr ? *engineKeys : keys,
                     .cues = cues,
                     .timers = timers,
                     .media = media,
                     .folder = folder.Path(),
                     .endNow = [this] { ++endNowCalls; },
                     .random = &random,
                     .languageChanged = [this](TextLanguage l) { languagesChosen.push_back(l); }});
    loop.frames = &form->Pacing();
  }

  Form1& f() { return *form; }
  GameState& state() { return form->state; }
  std::string RankPath() const { return folder.Path() + "/Tolvek.DAT"; }

  void Load() {
    form->Form_Load();
    timers.FireDue(clock.now);  // the event loop starts
  }

  // Runs the event loop, the clock jumping to each due timer or frame, until `done` (true), or
  // until nothing is due or `limitMs` have passed (false).
  bool RunTimersUntil(const std::function<bool()>& done, int32_t limitMs = 600000) {
    return loop.RunUntil(done, limitMs);
  }

  // F1's handler, then the countdown and all 2001 frames, as the event loop runs them.
  bool PlayOneGame() {
    const int endsBefore = cueLog.Count("cue end");
    form->NewGame_Click();
    return RunTimersUntil([&] { return runaway || (cueLog.Count("cue end") > endsBefore && !state().Playing); }) &&
           !runaway;
  }

  // Puts the given figures in the game state and ends the game as the frame step would.
  void EndGameWith(int32_t score, int16_t hits, int16_t misses, int16_t appeared) {
    GameState& s = state();
    s.Score = score;
    s.Hits = hits;
    s.Misses = misses;
    s.Appeared = appeared;
    s.Playing = true;
    form->GameEnd();
  }
};

}  // namespace tolvek::testing
