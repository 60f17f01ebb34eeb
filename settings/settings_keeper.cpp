/*
 * Merges the command line into the remembered settings and keeps them while the game runs. Each
 * in-game change goes through Changed, which stores the new value, marks it waiting and enables
 * the settle timer. Settled writes it once no game is being played. WriteWaiting disables the
 * timer and calls write_ at most once per waiting change. Stop writes what is waiting and then
 * ignores every later change.
 */
#include "settings/settings_keeper.h"

namespace tolvek {

Settings SettingsForThisRun(const Settings& remembered, const CommandLine& line) {
  // Scale, board and name are kept in the file, so they come from RememberedAfterCommandLine;
  // screen, mute and language below hold for this run only.
  Settings run = RememberedAfterCommandLine(remembered, line);
  if (line.screenGiven) run.fullScreen = line.fullScreen;
  // --mute can only turn sound off; without it the remembered value stays.
  if (line.mute) run.mute = true;
  if (line.languageGiven) run.language = line.language;
  return run;
}

Settings RememberedAfterCommandLine(Settings remembered, const CommandLine& line) {
  if (line.scaleGiven) remembered.scale = line.scale;
  if (line.board) remembered.board = *line.board;
  if (line.name) remembered.name = *line.name;
  return remembered;
}

SettingsKeeper::SettingsKeeper(Settings remembered, TimerSet& timers, std::function<bool(const Settings&)> write,
                               std::function<bool()> playing)
    : remembered_(std::move(remembered)), write_(std::move(write)), playing_(std::move(playing)) {
  settle_.interval = kSettleMs;
  settle_.onTick = [this] { Settled(); };
  timers.Add(settle_);
}

void SettingsKeeper::FullScreenChanged(bool fullScreen) {
  Settings updated = remembered_;
  updated.fullScreen = fullScreen;
  Changed(updated, false);
}

void SettingsKeeper::WindowPlaceChanged(const WindowPlace& place) {
  Settings updated = remembered_;
  updated.window = place;
  Changed(updated, true);
}

void SettingsKeeper::MuteChanged(bool mute) {
  Settings updated = remembered_;
  updated.mute = mute;
  Changed(updated, false);
}

void SettingsKeeper::LanguageChanged(TextLanguage language) {
  Settings updated = remembered_;
  updated.language = language;
  Changed(updated, false);
}

void SettingsKeeper::RememberNow(const Settings& settings) {
  // Unlike Changed, this writes at once with no settle wait, and only if something differs.
  if (stopped_ || settings == remembered_) return;
  remembered_ = settings;
  waiting_ = true;
  WriteWaiting();
}

void SettingsKeeper::Changed(Settings updated, bool restartSettling) {
  if (stopped_ || updated == remembered_) return;
  remembered_ = std::move(updated);
  waiting_ = true;
  // Each move of a drag starts the wait again; other changes keep the wait already running.
  if (restartSettling) settle_.SetEnabled(false);
  settle_.SetEnabled(true);
}

void SettingsKeeper::Settled() {
  if (playing_ && playing_()) return;  // asked again every kSettleMs until the game is over
  WriteWaiting();
}

void SettingsKeeper::WriteWaiting() {
  // The timer is stopped even when nothing waits, so Settled is not called again for nothing.
  settle_.SetEnabled(false);
  if (!waiting_) return;
  waiting_ = false;
  // A write that failed has said so; it is tried again with the next change.
  write_(remembered_);
}

void SettingsKeeper::Stop() {
  WriteWaiting();
  // Set after the write, so the last waiting change still reaches the file.
  stopped_ = true;
}

}  // namespace tolvek
