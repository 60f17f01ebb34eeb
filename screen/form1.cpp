#include "screen/form1.h"

#include "platform/item_text.h"
#include "platform/milliseconds.h"
#include "platform/version.h"
#include "screen/ranking_view.h"
#include "screen/results_panel.h"

namespace tolvek {
namespace {

FontSpec Font(float points, bool bold = false) {
  FontSpec f;
  f.points = points;
  f.bold = bold;
  return f;
}

constexpr float kCaptionPoints = 15.75f;

// The ranking file the devices name, else Tolvek.DAT in the data folder.
std::string RankingFileOf(const Form1Devices& d) {
  return d.rankingFile ? *d.rankingFile : d.folder + "/" + kRankingFileName;
}

}  // namespace

Form1::Form1(Form1Devices devices)
    : d_(std::move(devices)),
      window_(d_.text),
      recorder_(d_.keys, d_.watch, RankingFileOf(d_)),
      holeDrawing_(state, HoleDrawingParts{.Houl = {nullptr, &Houl[1], &Houl[2], &Houl[3], &Houl[4], &Houl[5], &Houl[6],
                                                    &Houl[7], &Houl[8], &Houl[9]},
                                           .Master = Master,
                                           .Back = Back,
                                           .Picture3 = Picture3,
                                           .Label1 = Label1,
                                           .Label2 = Label2,
                                           .Label4 = Label4,
                                           .Moji = Moji,
                                           .Timer2 = Timer2}),
      engine(state, EngineDevices{.view = holeDrawing_,
                                  .cues = d_.cues,
                                  .keys = recorder_.EngineKeys(),
                                  .random = d_.random ? *d_.random : seeded_,
                                  .clock = d_.clock,
                                  .ender = *this}),
      rankFile_(RankingFileOf(d_), d_.rankingOptions),
      pause_(PauseParts{.engine = engine, .state = state, .Timer2 = Timer2, .sound = d_.sound, .timers = d_.timers}),
      language_(d_.language) {
  // The playing screen as it first appears: the three headings and their numbers along the
  // top, the time bar under them, the holes, the countdown line and the quit button.
  // Form_Load lays some of it out again.
  auto heading = [](Label& l, const char* caption, Rgb colour, int x, int width) {
    l.Move(x, 8, width, 25);
    l.SetFont(Font(kCaptionPoints, true));
    l.SetForeColor(colour);
    l.SetBorderSingle(true);
    l.SetTransparent(true);
    l.SetAutoSize(true);
    l.SetCaption(caption);
  };
  auto value = [](Label& l, const char* caption, Rgb colour, int x) {
    l.Move(x, 8, 65, 25);
    l.SetFont(Font(kCaptionPoints, true));
    l.SetForeColor(colour);
    l.SetBorderSingle(true);
    l.SetTransparent(true);
    l.SetAlignment(Align::Right);
    l.SetFitToBox(true);  // a long score in a wide face is drawn smaller rather than cut
    l.SetCaption(caption);
  };
  heading(Label3, "SCORE", Rgb{128, 255, 255}, 8, 77);
  value(Label1, "0", Rgb{0, 255, 255}, 88);
  heading(Label6, "TIME", Rgb{128, 255, 128}, 164, 74);
  value(Label4, "4000", Rgb{192, 255, 192}, 240);
  heading(Label5, "Level", Rgb{255, 255, 0}, 308, 73);
  value(Label2, "1", Rgb{255, 255, 0}, 384);

  Picture3.Move(8, 36, 441, 17);
  Picture3.SetBackColor(Rgb{0, 0, 255});
  Picture3.foreColor = Rgb{0, 0, 0};

  for (int h = 1; h <= 9; ++h) {
    Houl[h].Move(0, 0, 68, 68);
    // Intended [edge-cut]: the bonus is printed at the hole's own size (18 pt bold from the
    // new-game command, 24 pixels) and whatever of it runs past the hole's edge is cut off.
    Houl[h].font = Font(9, true);
  }

  Moji.SetBorderSingle(true);
  Moji.SetTransparent(true);
  // Intended [edge-cut]: "Ready!!" and "Go!!" keep their 20 pt (27 pixels) in the 26-pixel
  // frame; the tail of the y and what slides past the right edge are cut by the frame.

  Picture1.Move(270, 56, 317, 420);
  Picture1.SetVisible(false);
  Picture2.SetTextRasterizer(d_.text);
  Picture2.font = Font(14.25f);
  Picture2.fitTextToWidth = true;  // a long line is drawn smaller rather than cut on the right
  Master.SetTextRasterizer(d_.text);
  Back.SetTextRasterizer(d_.text);

  Text2.Move(280, 392, 177, 16);
  Text2.SetBackColor(Rgb{0, 0, 0});
  Text2.SetForeColor(Rgb{0, 255, 0});
  Text2.SetBorder(false);
  Text2.SetFont(Font(12));
  Text2.SetFitToBox(true);  // every digit of the code stays in view
  Text2.SetVisible(false);
  Text2.copyToClipboard = [this](const std::string& text) {
    if (!recorder_.Watching()) d_.clipboard.SetText(text);
  };

  Command1.Move(14, 406, 57, 22);
  Command1.onClick = [this] { Command1_Click(); };

  // Mended [save-notice]: a save that failed showed nothing on the screen; a red line says so
  // until the next game starts. It lies below the quit button, left of the results panel,
  // where nothing else is ever drawn.
  SaveNotice.Move(kNoticeLeft, kNoticeTop, kNoticeWidth, kNoticeHeight);
  SaveNotice.SetFont(Font(9));
  SaveNotice.SetForeColor(kSaveNoticeColour);
  SaveNotice.SetTransparent(true);
  SaveNotice.SetAutoSize(true);
  SaveNotice.SetVisible(false);

  // On the blackboard, right of the line that names F2 and M, below the how-to's last line.
  LanguageHint.Move(470, 384, 116, 18);
  LanguageHint.SetFont(Font(10.5f));
  LanguageHint.SetForeColor(Rgb{232, 240, 224});  // chalk
  LanguageHint.SetTransparent(true);

  // Intended [watch-sign]: a replay says so in the sky right of the captions.
  WatchSign.Move(kWatchSignLeft, 8, 0, 25);
  WatchSign.SetFont(Font(kCaptionPoints, true));
  WatchSign.SetForeColor(Rgb{255, 96, 96});
  WatchSign.SetBackColor(Rgb{0, 0, 0});
  WatchSign.SetBorderSingle(true);
  WatchSign.SetAutoSize(true);
  WatchSign.SetVisible(d_.watch != nullptr);

  BuildAboutPanel();

  for (Control* c : std::initializer_list<Control*>{&Label3, &Label1, &Label6, &Label4, &Label5, &Label2, &Picture3})
    window_.Add(*c);
  for (int h = 1; h <= 9; ++h) window_.Add(Houl[h]);
  // The hint lies on the blackboard, under the results panel that covers it after a game.
  for (Control* c : std::initializer_list<Control*>{&Moji, &Command1, &LanguageHint, &Picture1, &Text2, &pause_.Cover(),
                                                    &pause_.Sign(), &Picture4})
    window_.Add(*c);
  window_.onHolePress = [this](Key key) {
    pause_.HolePressed();
    // Intended [language-key]: L is the right hand's bottom-right hole in a game; outside
    // one it switches the language.
    if (key == Key::L) Language_Key();
  };
  // Intended [mouse-touch-pad]: a click or a finger on a hole presses it, unless the about
  // panel lies over the holes; it reaches the frame's key snapshot as the hole's key would.
  window_.holeAt = [this](int x, int y) {
    if (Picture4.Visible()) return 0;
    for (int h = 1; h <= 9; ++h) {
      if (Houl[h].ScreenRect().Contains(x, y)) return h;
    }
    return 0;
  };
  window_.Add(SaveNotice);
  window_.Add(WatchSign);

  BuildMenu();
  ApplyTexts();  // the words of the button, the notice, the hint and the pause sign

  Timer2.interval = 50;
  Timer2.onTick = [this] { Timer2_Timer(); };
  Timer3.interval = 10;
  Timer3.onTick = [this] { Timer3_Timer(); };
  SaveRetry.interval = 50;
  SaveRetry.onTick = [this] { SaveRetry_Timer(); };
  d_.timers.Add(Timer2);
  d_.timers.Add(Timer3);
  d_.timers.Add(SaveRetry);
  rankFile_.WaitForLockOffTheFrame(kLockWaitInFrameMs);
}

void Form1::BuildMenu() {
  auto text = [this](TextId id) { return std::string(TextOf(id, language_)); };
  MenuItem& game = window_.Menu().AddMenu(text(TextId::MenuGame));
  game.AddItem(text(TextId::MenuNewGame), Key::F1, [this] { NewGame_Click(); });
  game.AddItem(text(TextId::MenuEndGame), Key::F2, [this] { EndGame_Click(); });
  window_.Menu().AddMenu(text(TextId::MenuRanking), [this] { runking_Click(); });
  window_.Menu().AddMenu(text(TextId::MenuAbout), [this] { Varsion_Click(); });
}

void Form1::BuildAboutPanel() {
  Picture4.Move(104, 72, 321, 225);
  Picture4.SetBackColor(Rgb{0, 0, 0});  // the classic menu-text colour
  Picture4.SetVisible(false);
  auto line = [this](Label& l, int x, int y, std::string_view text, Rgb colour, float points = 9) {
    l.Move(x, y, 0, 0);
    l.SetFont(Font(points));
    l.SetForeColor(colour);
    l.SetTransparent(true);
    l.SetAutoSize(true);
    l.SetCaption(std::string(text));
    Picture4.Add(l);
  };
  const Rgb highlightText{255, 255, 255};
  line(Label7, 80, 8, "Tolvek", Rgb{255, 255, 255}, 20.25f);
  // Intended [about-panel]: this edition names what it runs on (SDL2) and its own version.
  line(Label8, 120, 40, TextOf(TextId::AboutEdition, language_), Rgb{255, 255, 128});
  line(Label9, 104, 56, TextOf(TextId::AboutVersion, language_), highlightText);
  line(Label10, 176, 56, kVersion, highlightText);
  line(Label11, 64, 72, TextOf(TextId::AboutAuthor, language_), Rgb{0, 192, 0});
  line(Label12, 32, 88, TextOf(TextId::AboutComments, language_), Rgb{128, 128, 255});
  Text1.Move(88, 104, 121, 12);
  Text1.SetBorder(false);
  Text1.SetForeColor(Rgb{128, 128, 255});
  Text1.SetBackColor(Rgb{0, 0, 0});  // the classic window-frame colour
  Text1.SetText(kContactAddress);
  Text1.copyToClipboard = [this](const std::string& text) { d_.clipboard.SetText(text); };
  Picture4.Add(Text1);
  Command2.Move(120, 168, 65, 33);
  Command2.SetCaption("O.K");
  Command2.onClick = [this] { Command2_Click(); };
  Picture4.Add(Command2);
  window_.onUnusedKey = [this](const KeyEvent& key) {
    if (key.ctrl || key.alt) return;
    // Esc and Return answer the about panel as its O.K button does.
    const bool dismiss = key.key == Key::Escape || key.key == Key::Return;
    if (dismiss && Picture4.Visible()) {
      Command2_Click();
    } else if (key.key == Key::Escape) {
      CloseRankingView();  // the about panel lies above it: one Esc closes one of them
    }
    if (key.key == Key::M) ToggleMute();
    if (key.key == Key::P || key.key == Key::Pause) Pause_Key();
    if (key.key == Key::L) Language_Key();  // L where it is no hole's key (another layout)
  };
}

void Form1::LoadInto(Picture& picture, const std::string& name, bool sizeToImage) {
  if (auto image = d_.images.Load(d_.folder + "/" + name)) picture.LoadPicture(*image, sizeToImage);
}

void Form1::LoadBackground() {
  if (auto image = d_.images.Load(d_.folder + "/" + kPictureFiles[0])) window_.SetBackgroundPicture(*image);
}

void Form1::LayOut() {
  for (int h = 1; h <= 9; ++h) {
    Houl[h].SetBackColor(Rgb{0, 0, 0});  // Intended [black-holes]
    Houl[h].Resize(68, 68);
    Houl[h].drawWidth = 4;
  }
  Moji.Move(20, 350, 240, 26);
  Moji.SetForeColor(Rgb{255, 0, 0});
  FontSpec moji = Moji.Font();
  moji.points = 20;
  Moji.SetFont(moji);
  // Intended [panel-cut]: 420 high from y 56, so its last line is cut by the screen's edge.
  Picture1.Move(270, Picture1.Top(), Picture1.Width(), 420);
  Picture1.SetBackColor(Rgb{0, 0, 0});
  Picture2.Resize(Picture1.Width(), Picture1.Height());
  Picture2.SetBackColor(Rgb{0, 0, 0});
  Picture2.foreColor = Rgb{255, 255, 255};
}

// Start-up, in the game's order.
void Form1::Form_Load() {
  d_.media.SetUpDevices();
  seeded_ = SeededRandom(static_cast<uint32_t>(d_.clock.NowMs()));
  recorder_.SeedFromClock(static_cast<uint32_t>(d_.clock.NowMs()));
  window_.Move(0, 0, Window::kScreenWidth, Window::kScreenHeight);
  LoadBackground();
  LayOut();
  LoadInto(Master, kPictureFiles[1], true);
  LoadInto(Back, kPictureFiles[2], true);
  d_.media.CreateSurfaces();
  engine.SetStartUpValues();
  // The holes on the keypad grid: hole h in column c and row r (3 for holes 1-3, 1 for 7-9).
  for (int h = 1; h <= 9; ++h) {
    const int column = (h - 1) % 3 + 1;
    const int row = 3 - (h - 1) / 3;
    Houl[h].Move(80 * column - 50, 80 * row + 30, 68, 68);
  }
  if (d_.watch != nullptr) {
    // Watching: the ranking as it was when the recorded game ended; the file is left alone.
    RankTable_ = TableOf(d_.watch->before);
    rankFile_.StopSaving();
  } else {
    RankTable_ = rankFile_.Read();
  }
  holeDrawing_.FullTimeBar();
}

void Form1::Form_Unload() { d_.media.Unload(); }

void Form1::NewGame_Click() {
  pause_.Forget();  // F1 while paused starts the new game's countdown at once
  // Each game draws from its own seed, so that its recording replays it.
  const std::optional<uint32_t> seed = recorder_.NewGame();
  if (!seed) return;  // watching: the recording's one game has been played
  seeded_ = SeededRandom(*seed);
  // With a score board set, it is asked for a seed now; the countdown's end takes it if it came.
  if (d_.seeds != nullptr && d_.random == nullptr && !recorder_.Watching()) d_.seeds->Request();
  if (d_.sound != nullptr) d_.sound->GameStarting();  // the device is running well before "Go!!"
  Text2.SetVisible(false);
  resultsShown_ = false;
  saveNoticeShown_ = false;
  boardNotice_ = nullptr;
  SaveNotice.SetVisible(false);
  Picture1.SetVisible(false);
  panelShows_ = PanelShows::Nothing;
  engine.NewGame();
  ShowLanguageHint();
  for (int h = 1; h <= 9; ++h) {
    Houl[h].foreColor = Rgb{255, 255, 0};
    Houl[h].font.points = 18;
  }
}

// The quit commands end the program at once, without the unload.
void Form1::EndGame_Click() {
  FinishWaitingSave();
  d_.endNow();
}
void Form1::Command1_Click() {
  FinishWaitingSave();
  d_.endNow();
}

// Intended [quit-last-save]: a game end's save still waiting for another copy's lock gets one
// last try, without waiting, before a quit command ends the program.
void Form1::FinishWaitingSave() {
  if (!rankFile_.WaitingForLock()) return;
  RankTable saved;
  if (rankFile_.RetryLockedSave(saved) == RankFile::Retry::StillLocked) rankFile_.GiveUpWaiting();
}

void Form1::SaveRetry_Timer() {
  RankTable saved;
  switch (rankFile_.RetryLockedSave(saved)) {
    case RankFile::Retry::Saved:
      // Mended [lock-off-the-frame]: the save entered the result into the table the file held
      // by then, where other copies' results may stand above it; the panel written again (L)
      // marks the result where it now is, not at the place it took in the table kept here.
      lastEnd_.place = PlaceAfterLaterSave(saved, RankTable_, lastEnd_.place);
      RankTable_ = saved;
      SaveRetry.SetEnabled(false);
      return;
    case RankFile::Retry::StillLocked:
      if (MillisecondsUntil(saveRetryUntil_, d_.clock.NowMs()) > 0) return;
      rankFile_.GiveUpWaiting();
      break;
    case RankFile::Retry::Failed:
      break;
  }
  SaveRetry.SetEnabled(false);
  saveNoticeShown_ = !state.Playing && rankFile_.HoldsUnsaved();
  ShowNotice();
}

void Form1::Timer2_Timer() {
  const bool counting = !state.Playing;
  engine.Timer2_Timer();
  if (!counting || !state.Playing) return;
  // The countdown's last tick: a seed the board dealt in time replaces the game's own before
  // the first frame draws from it (the countdown draws nothing). One that did not come in time
  // is dropped, and the game plays on its own seed.
  if (d_.seeds == nullptr || d_.random != nullptr || recorder_.Watching()) return;
  if (const std::optional<BoardSeed> dealt = d_.seeds->Take(); dealt && recorder_.PlayDealtSeed(*dealt)) {
    seeded_ = SeededRandom(dealt->seed);
  }
}

void Form1::ShowBoardNotice(NoticeWords words) {
  if (!resultsShown_) return;  // a word on a game whose results are no longer shown
  boardNotice_ = std::move(words);
  ShowNotice();
}

void Form1::ShowNotice() {
  if (saveNoticeShown_) {
    // Intended [save-notice-wins]: the not-saved notice keeps the line; the board's word waits
    // behind it and is not shown while it lasts.
    SaveNotice.SetForeColor(kSaveNoticeColour);
    SaveNotice.SetTransparent(true);
    SaveNotice.SetFitToBox(false);
    SaveNotice.SetCaption(std::string(TextOf(TextId::SaveNotice, language_)));
    SaveNotice.SetAutoSize(true);
    SaveNotice.SetVisible(true);
  } else if (resultsShown_ && boardNotice_) {
    // The board's word keeps to the room left of the results panel: a long reason is drawn
    // smaller rather than run under the panel.
    SaveNotice.SetForeColor(kBoardNoticeColour);
    // On a dark plate: the grass and the daisies under the line would swallow the small pale
    // letters.
    SaveNotice.SetBackColor(kBoardNoticePlate);
    SaveNotice.SetTransparent(false);
    SaveNotice.SetAutoSize(false);
    SaveNotice.Move(kNoticeLeft, kNoticeTop, kNoticeWidth, kNoticeHeight);
    SaveNotice.SetFitToBox(true);
    SaveNotice.SetCaption(boardNotice_(language_));
    SaveNotice.SetVisible(true);
  } else {
    SaveNotice.SetVisible(false);
  }
}

void Form1::Varsion_Click() {
  if (!state.Playing) Picture4.SetVisible(true);
}

void Form1::Command2_Click() { Picture4.SetVisible(false); }

ResultsParts Form1::Results() {
  return ResultsParts{.state = state,
                      .table = RankTable_,
                      .file = rankFile_,
                      .Picture1 = Picture1,
                      .Picture2 = Picture2,
                      .Text2 = Text2,
                      .Timer3 = Timer3,
                      .cues = d_.cues,
                      .clipboard = recorder_.Watching() ? noClipboard_ : d_.clipboard,
                      .copiesToClipboard = !recorder_.Watching(),
                      .language = language_};
}

void Form1::GameEnd() {
  // Mended [merged-save]: the recording keeps the table the result was entered into, so its
  // place is the one the yellow line shows.
  const RankTable before = RunGameEnd(Results(), &lastEnd_);
  panelShows_ = PanelShows::GameEnd;
  ShowLanguageHint();
  resultsShown_ = true;
  saveNoticeShown_ = rankFile_.HoldsUnsaved() && !rankFile_.WaitingForLock();
  ShowNotice();
  if (rankFile_.WaitingForLock()) {
    saveRetryUntil_ = MillisecondsAfter(d_.clock.NowMs(), kLockWaitMs);
    SaveRetry.SetEnabled(true);
  }
  if (d_.sound != nullptr) d_.sound->GameOver();
  // An outside random source (a test's) has no seed to replay the game from: no recording.
  if (d_.random != nullptr) return;
  const std::optional<SavedRecording> recording = recorder_.GameEnded(state, before, lastEnd_.figures);
  if (recording && d_.gameRecorded) d_.gameRecorded(*recording);
}
// Intended [mute-key]: M switches every sound off or back on; muted sounds still play on
// unheard, so each cue stays as it was.
void Form1::ToggleMute() {
  if (d_.sound != nullptr) d_.sound->SetMuted(!d_.sound->Muted());
}
void Form1::runking_Click() {
  ShowRankingView(Results());
  panelShows_ = PanelShows::Ranking;
}
// Intended [esc-closes-view]: Esc takes the ranking view away, its panel and its code box, and the holes show
// whole again (with a game going on behind the view, that game). The results of a game end
// are not the view: they stay until the next game, as they always did.
void Form1::CloseRankingView() {
  if (panelShows_ != PanelShows::Ranking || !Picture1.Visible()) return;
  Picture1.SetVisible(false);
  Text2.SetVisible(false);
  panelShows_ = PanelShows::Nothing;
}
void Form1::Timer3_Timer() { FadeTick(state, Picture1, Picture2, Timer3); }

bool Form1::GameUnderWay() const { return state.Playing || Timer2.Enabled() || pause_.Paused(); }

void Form1::ShowLanguageHint() { LanguageHint.SetVisible(!GameUnderWay()); }

void Form1::Language_Key() {
  if (GameUnderWay()) return;
  SetLanguage(OtherLanguage(language_));
  if (d_.languageChanged) d_.languageChanged(language_);
}

void Form1::SetLanguage(TextLanguage language) {
  if (language == language_) return;
  language_ = language;
  ApplyTexts();
}

// Every caption the window shows, from the texts' table in the current language.
void Form1::ApplyTexts() {
  auto text = [this](TextId id) { return std::string(TextOf(id, language_)); };
  // Mended [english-tails]: English words have descenders the Japanese face's lines do not make room for: their
  // tails are drawn whole, and a panel line drawn smaller to fit keeps a margin from the
  // panel's edge. The Japanese texts keep the look the game always gave them.
  const bool english = language_ == TextLanguage::English;
  Picture2.font.inkBelowLine = english;
  Picture2.fitMarginRight = english ? kEnglishPanelMargin : 0;
  for (Label* l : {&SaveNotice, &Label8, &Label9, &Label11, &Label12, &WatchSign}) {
    FontSpec font = l->Font();
    font.inkBelowLine = english;
    l->SetFont(font);
  }
  MenuBar& menu = window_.Menu();
  menu.SetCaption(0, -1, text(TextId::MenuGame));
  menu.SetCaption(0, 0, text(TextId::MenuNewGame));
  menu.SetCaption(0, 1, text(TextId::MenuEndGame));
  menu.SetCaption(1, -1, text(TextId::MenuRanking));
  menu.SetCaption(2, -1, text(TextId::MenuAbout));
  Command1.SetCaption(text(TextId::QuitButton));
  // The notice line: the not-saved notice's words, or the board's word on the shown game anew.
  if (resultsShown_ && boardNotice_ && !saveNoticeShown_) {
    ShowNotice();
  } else {
    SaveNotice.SetCaption(text(TextId::SaveNotice));
  }
  LanguageHint.SetCaption(text(TextId::LanguageKeyHint));
  Label8.SetCaption(text(TextId::AboutEdition));
  Label9.SetCaption(text(TextId::AboutVersion));
  Label11.SetCaption(text(TextId::AboutAuthor));
  Label12.SetCaption(text(TextId::AboutComments));
  pause_.SetPausedText(text(TextId::Paused));
  WatchSign.SetCaption(text(TextId::Watching));
  // The panel's words too: the results or the ranking view written again as they were (the
  // same table and code; no file is read, nothing is copied).
  if (!Picture1.Visible()) return;
  if (panelShows_ == PanelShows::GameEnd) RewriteGameEndPanel(Results(), lastEnd_);
  if (panelShows_ == PanelShows::Ranking) RewriteRankingView(Results());
}

}  // namespace tolvek
