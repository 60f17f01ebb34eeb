/*
 * Links the game's window to a BoardSender. Attach registers this object as the seed dealer and as
 * the finished-game hook. Connect then creates the sender, but only when a recordings folder
 * exists. Until then, and without that folder, every other call does nothing. Woken passes only
 * the reports about the game whose notice is shown.
 */
#include "sending/board_link.h"

#include <utility>

#include "sending/board_notice.h"

namespace tolvek {

BoardLink::BoardLink(BoardSettings settings, std::function<void()> wake, RequestLimits limits)
    : settings_(std::move(settings)), wake_(std::move(wake)), limits_(limits) {}

void BoardLink::Attach(Form1Devices& devices) {
  devices.seeds = this;
  // Captures this, so the link has to outlive the devices that call the hook.
  devices.gameRecorded = [this](const SavedRecording& recording) { GameRecorded(recording); };
}

void BoardLink::Connect(Form1& form) {
  form_ = &form;
  // Without a folder sender_ stays null, and GameRecorded, Woken, Request and Take all return at
  // once.
  if (form.RecordingsFolder().empty()) return;
  sender_ = std::make_unique<BoardSender>(SenderSetup{.board = settings_.board,
                                                      .name = settings_.name,
                                                      .recordingsFolder = form.RecordingsFolder(),
                                                      .limits = limits_,
                                                      .wake = wake_});
  // Starts a round for files that earlier runs left in unsent/.
  sender_->SendUnsent();
}

void BoardLink::GameRecorded(const SavedRecording& recording) {
  if (sender_ == nullptr || form_ == nullptr) return;
  const std::optional<std::string> kept = sender_->SendGame(recording);
  // When the game could not be kept, shown_ becomes "", which matches no later report.
  shown_ = kept.value_or("");
  form_->ShowBoardNotice(kept ? Form1::NoticeWords(SendingNotice) : Form1::NoticeWords(NotKeptNotice));
}

void BoardLink::Woken() {
  if (sender_ == nullptr || form_ == nullptr) return;
  for (const SendReport& report : sender_->TakeReports()) {
    // Reports about other games, such as leftovers from earlier runs, are taken and dropped
    // without a notice.
    if (!shown_.empty() && report.file == shown_) {
      // The report is captured by value, so the notice can be worded again if the language
      // changes.
      form_->ShowBoardNotice([report](TextLanguage language) { return ReportNotice(language, report); });
    }
  }
}

void BoardLink::Request() {
  if (sender_ != nullptr) sender_->Request();
}

std::optional<BoardSeed> BoardLink::Take() {
  if (sender_ == nullptr) return std::nullopt;
  return sender_->Take();
}

}  // namespace tolvek
