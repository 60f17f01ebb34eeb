#pragma once
// Form1, the game's one window: it owns the game state, the ranking, the controls and the
// timers, and keeps the old handler names. Each handler is short and hands over to the engine,
// the ranking code or the screen code.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/clock_random.h"
#include "engine/game_engine.h"
#include "engine/game_state.h"
#include "platform/button.h"
#include "platform/devices.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "ranking/game_end.h"
#include "ranking/rank_file.h"
#include "ranking/rank_table.h"
#include "screen/hole_drawing.h"

namespace tolvek {

// The display and media steps of start-up and shutdown, which the platform carries out.
class MediaHooks {
 public:
  virtual ~MediaHooks() = default;
  virtual void SetUpDevices() = 0;    // display, sound and keyboard objects; the five buffers
  virtual void CreateSurfaces() = 0;  // the primary surface and its back buffer
  virtual void Unload() = 0;          // leave full screen, dispatch events, release everything
};

struct Form1Devices {
  TextRasterizer* text;         // may be null: no text is drawn
  ImageLoader& images;
  Clipboard& clipboard;
  EventPump& pump;
  MillisecondClock& clock;
  KeySnapshotSource& keys;
  SoundCues& cues;
  TimerSet& timers;
  MediaHooks& media;
  std::string folder;                 // the program folder: pictures and the ranking file
  std::function<void()> endNow;       // ends the program at once, without Form_Unload
  RandomSource* random = nullptr;     // null: seeded from the clock at start-up
};

class Form1 : public GameEnder {
 public:
  explicit Form1(Form1Devices devices);

  // Handlers, with their old names.
  void Form_Load();
  void Form_Unload();
  void NewGame_Click();
  void EndGame_Click();
  void Command1_Click();
  void runking_Click();
  void Varsion_Click();
  void Command2_Click();
  void Timer2_Timer() { engine.Timer2_Timer(); }
  void Timer3_Timer();
  void GameEnd() override;

  Window& window() { return window_; }

  // The game.
  GameState state;
  RankTable RankTable_{};
  std::array<float, 406> SeriesX{};  // never written by the game: they stay zero
  std::array<float, 406> SeriesY{};

  // Controls.
  Label Label1, Label2, Label3, Label4, Label5, Label6, Moji;
  Picture Picture1, Picture2, Picture3, Picture4, Master, Back;
  std::array<Picture, 10> Houl;  // 1..9
  TextBox Text2, Text1;
  Button Command1, Command2;
  Label Label7, Label8, Label9, Label10, Label11, Label12;
  Timer Timer2, Timer3;
  // Ours: a red line under the quit button saying the ranking could not be saved, from the
  // game end that failed to save until the next game starts (stderr is out of a full-screen
  // player's sight).
  Label SaveNotice;
  static constexpr const char* kSaveNoticeText = "ランキングを保存できませんでした (not saved)";

  // Text of the about panel that is ours to choose.
  static constexpr const char* kAuthorLine = "2026年12月 Tolvek開発チーム";
  static constexpr const char* kContactAddress = "dev@tolvek.invalid";  // fits the 121-pixel box

 private:
  void LayOut();
  void BuildMenu();
  void BuildAboutPanel();
  void LoadInto(Picture& picture, const std::string& name, bool sizeToImage);
  void LoadBackground();
  ResultsParts Results();

  Form1Devices d_;
  Window window_;
  SeededRandom seeded_{0};
  HoleDrawing holeDrawing_;
  GameEngine engine;
  RankFile rankFile_;
};

}  // namespace tolvek
