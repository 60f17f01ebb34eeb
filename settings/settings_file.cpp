/*
 * Finds, reads and writes the settings file. SettingsFilePath picks its place from the environment
 * or the program's folder. LoadSettings reads at most kLargestSettingsFile bytes and hands them to
 * ParseSettings, turning every failure except a missing file into one problem line. SaveSettings
 * follows links first, makes the folder chain, then writes a fresh temporary file in that folder,
 * flushes and closes it, and renames it over the target, so the rename is the only step that
 * replaces the old file.
 */
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "ranking/owned_files.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Only a non-empty value starting with '/' counts, so an unset, empty or relative variable such as
// "data" falls through to the next choice.
bool Usable(const std::optional<std::string>& value) { return value && !value->empty() && value->front() == '/'; }

// Makes `folder` and any missing folder above it, each readable by the player alone (the XDG
// rule for the folders the game makes in the player's home).
bool MakeFolders(const fs::path& folder) {
  // An empty path has nothing to make, and a folder that already exists counts as made.
  if (folder.empty() || ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  // Only a missing parent (ENOENT) is worth recursing for; the root, whose parent is itself, ends
  // the recursion.
  if (errno != ENOENT || !folder.has_parent_path() || folder.parent_path() == folder) return false;
  // Parents are made first and then this folder is tried again: for a/b/c with only a present, the
  // calls make a/b and then a/b/c.
  return MakeFolders(folder.parent_path()) && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

std::string Why(int error) { return std::strerror(error); }

}  // namespace

std::string SettingsFilePath(const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home,
                             const std::string& programFolder, bool portable) {
  if (portable) return (fs::path(programFolder) / kSettingsFileName).string();
  if (Usable(xdgConfigHome)) return (fs::path(*xdgConfigHome) / "tolvek" / kSettingsFileName).string();
  if (Usable(home)) return (fs::path(*home) / ".config/tolvek" / kSettingsFileName).string();
  return "";
}

LoadedSettings LoadSettings(const std::string& path) {
  const FileBytes file = ReadFileBounded(path, kLargestSettingsFile, BeyondLimit::Refuse);
  // A missing file is no problem: both fields empty means the defaults are used without a
  // complaint.
  if (file.error == ENOENT) return {};
  std::string why;
  if (file.tooLarge) {
    why = "it is larger than 64 KiB";
  } else if (!file.Read()) {
    why = file.why;
  } else {
    const ParsedSettings parsed =
        ParseSettings(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    if (parsed.settings) return LoadedSettings{parsed.settings, ""};
    why = parsed.why;
  }
  // The path leads the message so the error line names the file.
  return LoadedSettings{std::nullopt, path + ": settings not used (" + why +
                                          "); the game starts with its defaults and writes the file anew only when a "
                                          "setting is changed"};
}

bool SaveSettings(const std::string& path, const Settings& settings) {
  // Links are followed first so the temporary file is made beside the real target, where one
  // renameat inside one folder can replace it.
  const FollowedPath target = FollowOwnedLinks(path);
  if (!target.refused.empty()) {
    Complain(path, std::string("settings not saved: ") + target.refused);
    return false;
  }
  const std::string folderPath = FolderOf(target.path);
  const std::string name = NameOf(target.path);
  if (!MakeFolders(folderPath)) {
    Complain(folderPath, std::string("cannot make the settings folder (") + Why(errno) + "); settings not saved");
    return false;
  }
  FileDescriptor folder(OpenFolder(folderPath));
  if (folder.Get() < 0) {
    Complain(folderPath, std::string("cannot open the settings folder (") + Why(errno) + "); settings not saved");
    return false;
  }
  // The name begins with a dot and the file's own name, and CreateFresh adds the rest; mode 0600
  // keeps the file to the player.
  FreshFile temporary = CreateFresh(folder.Get(), std::string(".") + name + ".", 0600);
  if (temporary.name.empty()) {
    Complain(path, std::string("settings not saved: no temporary file could be made beside it (") + Why(errno) + ")");
    return false;
  }
  const std::string text = SettingsText(settings);
  const char* failed = nullptr;
  if (!WriteFully(temporary.fd.Get(), reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    failed = "writing";
  } else if (::fsync(temporary.fd.Get()) != 0) {
    failed = "flushing";
  } else if (temporary.fd.Close() != 0) {
    failed = "closing";
  } else if (::renameat(folder.Get(), temporary.name.c_str(), folder.Get(), name.c_str()) != 0) {
    failed = "renaming";
  }
  if (failed != nullptr) {
    // errno is saved before unlinkat, which may overwrite it.
    const int error = errno;
    ::unlinkat(folder.Get(), temporary.name.c_str(), 0);
    Complain(path, std::string("settings not saved: ") + failed + " the new file failed (" + Why(error) +
                       "); the old file is kept");
    return false;
  }
  ::fsync(folder.Get());
  return true;
}

}  // namespace tolvek
