#pragma once
// Form1, the game's one window: it owns the game state, the ranking, the controls and the
// timers, and keeps the old handler names. Each handler is short and hands over to the engine,
// the ranking code or the screen code.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock_random.h"
#include "engine/game_engine.h"
#include "engine/game_state.h"
#include "platform/button.h"
#include "platform/devices.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/sound_switch.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "ranking/rank_file.h"
#include "ranking/rank_table.h"
#include "ranking/recording.h"
#include "ranking/recording_folder.h"
#include "screen/game_end.h"
#include "screen/game_pause.h"
#include "screen/game_recorder.h"
#include "screen/game_texts.h"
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
  TextRasterizer* text;  // may be null: no text is drawn
  ImageLoader& images;
  Clipboard& clipboard;
  MillisecondClock& clock;
  KeySnapshotSource& keys;
  SoundCues& cues;
  TimerSet& timers;
  MediaHooks& media;
  std::string folder;              // the data folder: pictures, and the ranking file unless set below
  std::function<void()> endNow;    // ends the program at once, without Form_Unload
  RandomSource* random = nullptr;  // null: seeded from the clock at start-up
  std::optional<std::string> rankingFile = std::nullopt;  // unset: Tolvek.DAT in `folder`
  RankFileOptions rankingOptions{};
  // A recording to watch (not owned): its seed and keys play the game, its ranking is shown,
  // and nothing is saved. Null for playing.
  const Recording* watch = nullptr;
  SoundSwitch* sound = nullptr;                    // null: M does nothing, the device is never told of games
  TextLanguage language = TextLanguage::Japanese;  // the words the window starts with
  // The player switched the language with L (to remember it); unset: nobody is told.
  std::function<void(TextLanguage)> languageChanged = {};
  // A score board that deals seeds (not owned); null: every game draws its own seed.
  SeedDealer* seeds = nullptr;
  // Handed each finished game's recording once it is saved: its path and bytes (unset: nobody is).
  std::function<void(const SavedRecording& recording)> gameRecorded = nullptr;
};

class Form1 : public GameEnder {
 public:
  explicit Form1(Form1Devices devices);

  // Handlers, named after the control and the event that calls them. The spellings runking
  // and Varsion are the menu items' own names, typos and all; players' bug reports and our
  // notes use them, so they stay.
  void Form_Load();                              // start-up
  void Form_Unload();                            // the window is closed
  void NewGame_Click();                          // げーむ → はじめる, F1
  void EndGame_Click();                          // げーむ → おわる, F2
  void Command1_Click();                         // the 終了 button
  void runking_Click();                          // the ランキング menu: the ranking view
  void Varsion_Click();                          // the バージョン情報 menu: the about panel
  void CloseRankingView();                       // ours: Esc takes the ranking view away
  void Command2_Click();                         // the about panel's O.K button
  void ToggleMute();                             // M: all sound off, or back on (ours, not the window's)
  void Timer2_Timer();                           // a countdown tick
  void Timer3_Timer();                           // a step of the results panel's fade
  void SaveRetry_Timer();                        // ours: the ranking's save tried again
  void Pause_Key() { pause_.Toggle(); }          // ours: P or Pause pauses, or goes on
  void Language_Key();                           // ours: L outside a game switches the language
  void Form_LostFocus() { pause_.FocusLost(); }  // ours: another window took the keyboard
  void GameEnd() override;                       // the frame in which the time runs out

  // Ours: the score board's word on the last game (sending, its place, why it did not get
  // there), on the notice line under the quit button while the results are shown. The
  // not-saved notice wins the line: a ranking that was not saved must be seen. The words are
  // asked for in the window's language, again whenever L switches it.
  using NoticeWords = std::function<std::string(TextLanguage)>;
  void ShowBoardNotice(NoticeWords words);
  // Where the recordings are kept, beside the ranking file ("" when there is none).
  const std::string& RecordingsFolder() const { return recorder_.RecordingsFolder(); }

  Window& window() { return window_; }
  // The language of every text the window draws; switching it writes them all again, the
  // results panel too. Figures, files, codes and the game's frames do not change.
  TextLanguage Language() const { return language_; }
  void SetLanguage(TextLanguage language);
  GamePause& Pause() { return pause_; }
  // The game's frames, for the event loop: when the next is due, and MainGame to run it.
  FramePacing& Pacing() { return engine; }

  // The game.
  GameState state;
  RankTable RankTable_{};

  // Controls, with the window's own names (kept on purpose, like the handlers').
  Label Label3;                  // the "SCORE" heading
  Label Label1;                  // the score
  Label Label6;                  // the "TIME" heading
  Label Label4;                  // the time left, 4000 down to -2
  Label Label5;                  // the "Level" heading
  Label Label2;                  // the level
  Label Moji;                    // the countdown's "Ready!!" and "Go!!"
  Picture Picture1;              // the results panel, right of the holes
  Picture Picture2;              // the results panel's hidden canvas, OR-ed over it
  Picture Picture3;              // the time bar under the captions
  Picture Picture4;              // the about panel
  Picture Master;                // the sprite sheet char.jpg (never shown)
  Picture Back;                  // the empty-hole picture haikei.jpg (never shown)
  std::array<Picture, 10> Houl;  // the nine holes, 1..9 as on the keypad; 0 unused
  TextBox Text2;                 // the ranking view's box with the code of place 1
  TextBox Text1;                 // the about panel's contact address
  Button Command1;               // the 終了 (quit) button
  Button Command2;               // the about panel's O.K button
  Label Label7;                  // about panel: the title "Tolvek"
  Label Label8;                  // about panel: the edition
  Label Label9;                  // about panel: "バージョン"
  Label Label10;                 // about panel: the version number
  Label Label11;                 // about panel: the author line
  Label Label12;                 // about panel: "send comments and bugs here"
  Timer Timer2;                  // the countdown, every 50 ms
  Timer Timer3;                  // the results panel's fade, every 10 ms
  // Ours: while another copy of the game keeps the ranking locked at a game end, the save is
  // tried again every 50 ms, off the frame, for up to 5 seconds.
  Timer SaveRetry;
  static constexpr int kLockWaitInFrameMs = 50;
  static constexpr int32_t kLockWaitMs = 5000;
  // Ours: a red line under the quit button saying the ranking could not be saved, from the
  // game end that failed to save until the next game starts (stderr is out of a full-screen
  // player's sight).
  Label SaveNotice;
  // Ours: on the blackboard below its how-to, which language L switches to; shown while no
  // game is counting down or being played (then L is a hole's key).
  Label LanguageHint;
  // Ours: while a recording is watched (--watch), 「再生」 ("replay") on a dark plate in the sky
  // right of the captions, the whole time, so that nobody takes the game shown for their own.
  Label WatchSign;
  // The window's pictures in the data folder: the background, the sprite sheet, the empty hole.
  static constexpr std::array<const char*, 3> kPictureFiles = {"back.JPG", "char.jpg", "haikei.jpg"};

  // Text of the about panel that is ours to choose (the author line is in the texts' table).
  static constexpr Rgb kSaveNoticeColour{255, 0, 0};
  static constexpr int kNoticeLeft = 8, kNoticeTop = 434, kNoticeWidth = 258, kNoticeHeight = 16;
  static constexpr Rgb kBoardNoticeColour{255, 255, 128};  // the board's word: pale yellow
  static constexpr Rgb kBoardNoticePlate{16, 24, 16};      // on a dark plate over the grass
  static constexpr int kEnglishPanelMargin = 2;            // columns a fitted English panel line keeps from the edge
  static constexpr int kWatchSignLeft = 460;               // right of the level's box, which ends at 449

  static constexpr const char* kContactAddress = "dev@tolvek.invalid";  // fits the 121-pixel box

 private:
  void LayOut();
  void BuildMenu();
  void BuildAboutPanel();
  void LoadInto(Picture& picture, const std::string& name, bool sizeToImage);
  void LoadBackground();
  ResultsParts Results();
  bool GameUnderWay() const;  // a countdown, a game being played, or either paused
  void ShowLanguageHint();
  void ApplyTexts();
  void FinishWaitingSave();  // before quitting: one last try, or the line that it failed
  void ShowNotice();         // the notice line: the not-saved notice, else the board's word, else nothing

  int32_t saveRetryUntil_ = 0;    // the clock reading when the save stops waiting for the lock
  bool resultsShown_ = false;     // from a game end to the next new game: the notice line is the game's
  bool saveNoticeShown_ = false;  // the ranking of the game shown was not saved
  NoticeWords boardNotice_;       // the board's last word on the game shown (unset: none)

  Form1Devices d_;
  Window window_;
  SeededRandom seeded_{0};
  GameRecorder recorder_;
  NoClipboard noClipboard_;  // the results' clipboard while watching
  HoleDrawing holeDrawing_;
  GameEngine engine;
  RankFile rankFile_;
  GamePause pause_;
  TextLanguage language_;
  // What the results panel shows, so that a language switch can write it again.
  enum class PanelShows { Nothing, GameEnd, Ranking };
  PanelShows panelShows_ = PanelShows::Nothing;
  GameEndPanel lastEnd_;
};

}  // namespace tolvek
