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
#include "ranking/recording.h"
#include "ranking/recording_folder.h"

namespace tolvek {
namespace {

constexpr const char* kTempPrefix = ".unsent.tmp.";

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }

// "name.tlvrec" → "name-2.tlvrec" for n = 2.
std::string Numbered(const std::string& name, int n) {
  if (n == 1) return name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return stem + "-" + std::to_string(n) + extension;
}

// Writes `bytes` under a fresh temporary name in `folderPath`, flushes them to disk and names
// the file `name` (or "-2" ... when taken; with `replace`, over it). The name given, or ""
// (errno set; `step` says which step failed, and nothing is left behind).
std::string WriteNamed(const std::string& folderPath, const std::string& name, const std::vector<uint8_t>& bytes,
                       bool replace, std::string& step) {
  FileDescriptor folder(OpenFolder(folderPath));
  if (folder.Get() < 0) {
    step = "opening the folder";
    return "";
  }
  FreshFile temp = CreateFresh(folder.Get(), kTempPrefix, 0666);
  if (temp.fd.Get() < 0) {
    step = "making a file";
    return "";
  }
  std::string placed;
  int reason = 0;
  if (!WriteFully(temp.fd.Get(), bytes.data(), bytes.size())) {
    step = "writing";
  } else if (::fsync(temp.fd.Get()) != 0) {
    step = "flushing to disk";
  } else if (temp.fd.Close() != 0) {
    step = "closing";
  } else if (replace) {
    if (::renameat(folder.Get(), temp.name.c_str(), folder.Get(), name.c_str()) == 0) {
      placed = name;
    } else {
      step = "naming it";
    }
  } else {
    for (int n = 1; placed.empty() && n < 100; ++n) {
      const std::string candidate = Numbered(name, n);
      if (::renameat2(folder.Get(), temp.name.c_str(), folder.Get(), candidate.c_str(), RENAME_NOREPLACE) == 0) {
        placed = candidate;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (placed.empty()) step = "naming it";
  }
  if (placed.empty()) {
    reason = errno;
    ::unlinkat(folder.Get(), temp.name.c_str(), 0);
    errno = reason;
  }
  return placed;
}

}  // namespace

std::string UnsentFolderIn(const std::string& recordingsFolder) { return recordingsFolder + "/" + kUnsentFolderName; }
std::string RefusedFolderIn(const std::string& recordingsFolder) { return recordingsFolder + "/" + kRefusedFolderName; }

std::optional<std::string> KeepUnsent(const std::string& recordingPath) {
  const std::string unsent = UnsentFolderIn(FolderOf(recordingPath));
  const FileBytes file = ReadFileBounded(recordingPath, kRecordingMaxBytes, BeyondLimit::Refuse);
  if (!file.Read()) {
    Complain(recordingPath, "cannot be read to send it to the board (" + file.why + "); it is not sent");
    return std::nullopt;
  }
  if (!MakeFolder(unsent)) {
    Complain(unsent, std::string("cannot be made (") + std::strerror(errno) + "); this game is not sent to the board");
    return std::nullopt;
  }
  std::string step;
  const std::string placed = WriteNamed(unsent, NameOf(recordingPath), file.bytes, false, step);
  if (placed.empty()) {
    Complain(unsent + "/" + NameOf(recordingPath), "could not keep a copy to send (" + step + ": " +
                                                       std::strerror(errno) + "); this game is not sent to the board");
    return std::nullopt;
  }
  return unsent + "/" + placed;
}

std::vector<std::string> UnsentRecordings(const std::string& recordingsFolder) {
  const std::string unsent = UnsentFolderIn(recordingsFolder);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(unsent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kTempPrefix, 0) == 0) {
      ::unlink(entry.path().c_str());  // a copy that was stopped half way: its game was never named here
    } else if (IsRecordingFileName(name) && entry.is_regular_file(error)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names) paths.push_back(unsent + "/" + name);
  return paths;
}

bool ForgetSent(const std::string& unsentPath) {
  if (::unlink(unsentPath.c_str()) == 0 || errno == ENOENT) return true;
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
  const std::string text = reason + "\n";
  std::string step;
  if (WriteNamed(refused, name + kReasonSuffix, std::vector<uint8_t>(text.begin(), text.end()), true, step).empty()) {
    Complain(refused + "/" + name + kReasonSuffix,
             "the board's reason could not be written (" + step + ": " + std::strerror(errno) + "): " + reason);
  }
  return true;
}

}  // namespace tolvek
