#include "sending/unsent_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "ranking/owned_files.h"
#include "ranking/recording_folder.h"

namespace tolvek {
namespace {

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

// Writes `text` whole under a free name in the open folder `folder`, then gives it `name`,
// over a note of that name left by an earlier game. False with errno set and `step` naming
// what failed; nothing is left behind then.
bool WriteNote(int folder, const std::string& name, const std::string& text, const char*& step) {
  step = "opening the folder";
  std::string placed = folder < 0 ? "" : WriteUnderFreeName(folder, name, {text.begin(), text.end()}, step);
  if (!placed.empty() && placed != name && ::renameat(folder, placed.c_str(), folder, name.c_str()) != 0) {
    step = "naming it";
    const int failure = errno;
    ::unlinkat(folder, placed.c_str(), 0);
    errno = failure;
    placed.clear();
  }
  return !placed.empty();
}

constexpr size_t kLargestBoardNote = 4096;

// The board a waiting game is meant for, from its note ("" when it has none: a game kept by an
// older version, sent to whichever board is set).
std::string BoardNoteOf(const std::string& unsentPath) {
  const FileBytes note = ReadFileBounded(unsentPath + kBoardNoteSuffix, kLargestBoardNote, BeyondLimit::Refuse);
  if (!note.Read()) return "";
  const std::string text(note.bytes.begin(), note.bytes.end());
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string UnsentFolderIn(const std::string& recordingsFolder) { return recordingsFolder + "/" + kUnsentFolderName; }
std::string RefusedFolderIn(const std::string& recordingsFolder) { return recordingsFolder + "/" + kRefusedFolderName; }

std::optional<std::string> KeepUnsent(const std::string& recordingsFolder, const std::string& name,
                                      const std::vector<uint8_t>& bytes, const std::string& board) {
  const std::string unsent = UnsentFolderIn(recordingsFolder);
  if (!MakeFolder(unsent)) {
    Complain(unsent, std::string("cannot be made (") + std::strerror(errno) + "); this game is not sent to the board");
    return std::nullopt;
  }
  FileDescriptor folder(OpenFolder(unsent));
  const char* step = "opening the folder";
  const std::string placed = folder.Get() < 0 ? "" : WriteUnderFreeName(folder.Get(), name, bytes, step);
  if (placed.empty()) {
    Complain(unsent + "/" + name, std::string("could not keep a copy to send (") +
                                      (step != nullptr ? step : "making a file") + ": " + std::strerror(errno) +
                                      "); this game is not sent to the board");
    return std::nullopt;
  }
  // The board it is meant for, beside it: set another board and it waits for this one.
  if (!board.empty() && !WriteNote(folder.Get(), placed + kBoardNoteSuffix, board + "\n", step)) {
    Complain(unsent + "/" + placed + kBoardNoteSuffix, std::string("the board it is meant for could not be written (") +
                                                           (step != nullptr ? step : "making a file") + ": " +
                                                           std::strerror(errno) +
                                                           "); it goes to whichever board is set");
  }
  return unsent + "/" + placed;
}

std::vector<std::string> UnsentRecordings(const std::string& recordingsFolder, const std::string& board) {
  const std::string unsent = UnsentFolderIn(recordingsFolder);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(unsent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kUnfinishedFilePrefix, 0) == 0) {
      ::unlink(entry.path().c_str());  // a copy that was stopped half way: its game was never named here
    } else if (IsRecordingFileName(name) && entry.is_regular_file(error)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) {
    const std::string path = unsent + "/" + name;
    const std::string meantFor = board.empty() ? "" : BoardNoteOf(path);
    if (meantFor.empty() || meantFor == board) paths.push_back(path);
  }
  return paths;
}

bool ForgetSent(const std::string& unsentPath) {
  if (::unlink(unsentPath.c_str()) == 0 || errno == ENOENT) {
    ::unlink((unsentPath + kBoardNoteSuffix).c_str());
    return true;
  }
  Complain(unsentPath, std::string("cannot be removed (") + std::strerror(errno) +
                           "); the board has it, and it will be sent again (the board answers that it has it)");
  return false;
}

bool MoveToRefused(const std::string& unsentPath, const std::string& reason) {
  const std::string refused = RefusedFolderIn(FolderOf(FolderOf(unsentPath)));
  const std::string name = NameOf(unsentPath);
  if (!MakeFolder(refused) || ::rename(unsentPath.c_str(), (refused + "/" + name).c_str()) != 0) {
    Complain(unsentPath, std::string("cannot be moved into ") + refused + " (" + std::strerror(errno) +
                             "); it stays unsent and is sent again");
    return false;
  }
  ::unlink((unsentPath + kBoardNoteSuffix).c_str());  // refused: it waits for no board
  // The reason is written whole under a free name, then takes the reason's name, over the
  // reason of an earlier game of the same name that the move above replaced.
  const std::string reasonName = name + kReasonSuffix;
  FileDescriptor folder(OpenFolder(refused));
  const char* step = nullptr;
  if (!WriteNote(folder.Get(), reasonName, reason + "\n", step)) {
    Complain(refused + "/" + reasonName, std::string("the board's reason could not be written (") +
                                             (step != nullptr ? step : "making a file") + ": " + std::strerror(errno) +
                                             "): " + reason);
  }
  return true;
}

}  // namespace tolvek
