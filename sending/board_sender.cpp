#include "sending/board_sender.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/file_io.h"
#include "ranking/owned_files.h"
#include "ranking/recording.h"
#include "sending/board_answer.h"
#include "sending/unsent_files.h"

namespace tolvek {
namespace {

// A seed is of use only before the countdown ends (1.6 s): its request is not allowed to keep
// the games waiting behind it for long.
constexpr int32_t kSeedWholeMs = 5000;

bool Retried(int32_t status) { return status >= 500 || status == 408 || status == 425 || status == 429; }

std::string Seconds(int32_t ms) {
  return ms % 60000 == 0 ? std::to_string(ms / 60000) + " min" : std::to_string((ms + 999) / 1000) + " s";
}

}  // namespace

BoardSender::BoardSender(SenderSetup setup) : setup_(std::move(setup)), thread_([this] { Run(); }) {}

BoardSender::~BoardSender() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wakeWorker_.notify_all();
  thread_.join();
}

std::optional<std::string> BoardSender::SendGame(const SavedRecording& recording) {
  std::optional<std::string> kept;
  {
    // The copy is named and its bytes put in hand under one lock: a round that lists unsent/
    // meanwhile and finds the copy finds its bytes too.
    const std::lock_guard lock(mutex_);
    kept = KeepUnsent(setup_.recordingsFolder, NameOf(recording.path), recording.bytes, setup_.board);
    if (kept) inHand_[*kept] = recording.bytes;
  }
  SendUnsent();
  if (!kept) return std::nullopt;
  return NameOf(*kept);
}

void BoardSender::SendUnsent() {
  {
    const std::lock_guard lock(mutex_);
    roundWanted_ = true;
  }
  wakeWorker_.notify_all();
}

void BoardSender::Request() {
  {
    const std::lock_guard lock(mutex_);
    seed_.reset();
    seedAsked_ = ++seedQuestion_;
  }
  wakeWorker_.notify_all();
}

std::optional<BoardSeed> BoardSender::Take() {
  const std::lock_guard lock(mutex_);
  std::optional<BoardSeed> taken = std::move(seed_);
  seed_.reset();
  ++seedQuestion_;  // an answer still on its way is to no question
  seedAsked_ = 0;
  return taken;
}

std::vector<SendReport> BoardSender::TakeReports() {
  const std::lock_guard lock(mutex_);
  std::vector<SendReport> taken;
  taken.swap(reports_);
  return taken;
}

bool BoardSender::Idle() const {
  const std::lock_guard lock(mutex_);
  return !busy_ && !roundWanted_ && seedAsked_ == 0;
}

int32_t BoardSender::Rounds() const {
  const std::lock_guard lock(mutex_);
  return rounds_;
}

void BoardSender::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (retryAt_ && std::chrono::steady_clock::now() >= *retryAt_) {
      retryAt_.reset();
      roundWanted_ = true;
    }
    if (seedAsked_ != 0) {
      AskSeed(lock);
    } else if (roundWanted_) {
      SendRound(lock);
    } else {
      busy_ = false;
      if (retryAt_) {
        wakeWorker_.wait_until(lock, *retryAt_);
      } else {
        wakeWorker_.wait(lock);
      }
    }
  }
}

void BoardSender::AskSeed(std::unique_lock<std::mutex>& lock) {
  const uint64_t question = seedAsked_;
  seedAsked_ = 0;
  busy_ = true;
  lock.unlock();
  RequestLimits limits = setup_.limits;
  limits.wholeMs = std::min(limits.wholeMs, kSeedWholeMs);
  limits.connectMs = std::min(limits.connectMs, kSeedWholeMs);
  const BoardReply reply = PostToBoard(SeedsEndpoint(setup_.board), {}, limits, stop_);
  std::optional<BoardSeed> seed;
  if (reply.kind == BoardReply::Kind::Answered && reply.status == 201) seed = SeedInAnswer(reply.body);
  lock.lock();
  // Intended [dealt-seed-silent]: a seed that does not come (or comes too late) is no fault:
  // the game plays on its own seed, and nothing is said.
  if (seed && question == seedQuestion_) seed_ = std::move(seed);
}

void BoardSender::SendRound(std::unique_lock<std::mutex>& lock) {
  roundWanted_ = false;
  busy_ = true;
  lock.unlock();
  // Mended [unsent-board]: games waiting for one board were sent to whichever board was set
  // at the next start; each now goes to the board it was meant for only.
  const std::vector<std::string> waiting = UnsentRecordings(setup_.recordingsFolder, setup_.board);
  std::optional<SendReport> failure;
  size_t left = waiting.size();
  for (const std::string& path : waiting) {
    if (stop_) break;
    lock.lock();
    if (seedAsked_ != 0) AskSeed(lock);  // a countdown is running: its seed goes first
    lock.unlock();
    std::optional<SendReport> report = SendOne(path);
    if (!report) continue;
    const bool failed = report->outcome == SendReport::Outcome::Unreachable ||
                        report->outcome == SendReport::Outcome::Busy || report->outcome == SendReport::Outcome::Garbage;
    if (!failed) --left;
    Report(*report);
    if (failed) {
      failure = std::move(report);
      break;
    }
  }
  lock.lock();
  ++rounds_;
  if (!failure || stop_) {
    failures_ = 0;
    retryAt_.reset();
    return;
  }
  const int32_t wait = setup_.backOffMs[std::min(failures_, setup_.backOffMs.size() - 1)];
  ++failures_;
  retryAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
  Complain(setup_.board, failure->reason + "; " + std::to_string(left) + " game(s) wait in " +
                             UnsentFolderIn(setup_.recordingsFolder) + " and are sent again in " + Seconds(wait));
}

std::optional<std::vector<uint8_t>> BoardSender::BytesOf(const std::string& path) {
  {
    const std::lock_guard lock(mutex_);
    if (const auto held = inHand_.find(path); held != inHand_.end()) {
      std::vector<uint8_t> bytes = std::move(held->second);
      inHand_.erase(held);
      return bytes;
    }
  }
  FileBytes file = ReadFileBounded(path, kRecordingMaxBytes, BeyondLimit::Refuse);
  if (!file.Read()) {
    if (file.error != ENOENT) Complain(path, "cannot be read (" + file.why + "); it is not sent");
    return std::nullopt;
  }
  return std::move(file.bytes);
}

std::optional<SendReport> BoardSender::SendOne(const std::string& path) {
  SendReport report;
  report.file = NameOf(path);
  const std::optional<std::vector<uint8_t>> bytes = BytesOf(path);
  if (!bytes) return std::nullopt;
  const BoardReply reply = PostToBoard(GamesEndpoint(setup_.board, setup_.name), *bytes, setup_.limits, stop_);
  switch (reply.kind) {
    case BoardReply::Kind::Stopped:
      return std::nullopt;
    case BoardReply::Kind::Unreachable:
      report.outcome = SendReport::Outcome::Unreachable;
      report.reason = "the board is unreachable (" + reply.why + ")";
      return report;
    case BoardReply::Kind::RedirectLoop:
      report.outcome = SendReport::Outcome::Garbage;
      report.reason = "redirect loop (" + reply.why + ")";
      return report;
    case BoardReply::Kind::Garbage:
      report.outcome = SendReport::Outcome::Garbage;
      report.reason = "the answer is not a board's (" + reply.why + ")";
      return report;
    case BoardReply::Kind::Answered:
      break;
  }
  const int32_t status = reply.status;
  if (status >= 200 && status < 300) {
    const std::optional<BoardEntry> entry = EntryInAnswer(reply.body);
    if (!entry) {
      report.outcome = SendReport::Outcome::Garbage;
      report.reason = "the answer (HTTP " + std::to_string(status) + ") is not a board's";
      return report;
    }
    ForgetSent(path);
    report.outcome = SendReport::Outcome::Placed;
    report.place = entry->place;
    report.dealtSeed = entry->dealtSeed;
    return report;
  }
  if (status == 409) {
    // The board has this very recording already (an answer lost on the way, say): it is sent.
    ForgetSent(path);
    report.outcome = SendReport::Outcome::Placed;
    return report;
  }
  if (Retried(status)) {
    report.outcome = SendReport::Outcome::Busy;
    report.reason = "the board cannot take games now (HTTP " + std::to_string(status) + ")";
    return report;
  }
  // Mended [refused-only-by-the-board]: any 4xx, a proxy's or a captive portal's page too, moved
  // the game to refused/ for good. Only the board's own JSON refusal does now; anything else is
  // kept and tried again, like a 5xx.
  if (status >= 400 && status < 500 && !IsBoardRefusal(reply.contentType, reply.body)) {
    report.outcome = SendReport::Outcome::Garbage;
    report.reason = "the answer (HTTP " + std::to_string(status) + ") is not a board's";
    return report;
  }
  if (status >= 400 && status < 500) {
    report.outcome = SendReport::Outcome::Refused;
    report.reason = ReasonInAnswer(reply.body);
    if (report.reason.empty()) report.reason = "HTTP " + std::to_string(status);
    if (MoveToRefused(path, report.reason)) {
      Complain(path, "the board refused it (" + report.reason + "); it was moved to " +
                         RefusedFolderIn(setup_.recordingsFolder) + " and is not sent again");
    }
    return report;
  }
  report.outcome = SendReport::Outcome::Garbage;
  report.reason = "the board answered HTTP " + std::to_string(status);
  return report;
}

void BoardSender::Report(SendReport report) {
  {
    const std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
  }
  if (setup_.wake) setup_.wake();
}

}  // namespace tolvek
