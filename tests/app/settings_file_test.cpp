// The settings file on disk: where it is, written whole and read back, every damaged form
// refused in one line naming the file, and a write that fails halfway leaving the old file.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tolvek {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six trailing X's in place, so the pattern has to be a writable array
    // rather than a string literal; each test then gets its own empty folder, and TearDown removes
    // it whole.
    char pattern[] = "/tmp/tolvek-settings-XXXXXX";
    // If the folder cannot be made, the ASSERT stops the test here, and root_ stays empty.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // trunc replaces whatever an earlier case left at the path, and binary mode writes bytes such as
  // \r and \0 exactly as given.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Reads the whole file byte for byte; a path that cannot be opened gives an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the settings' folder: a save leaves nothing but the file behind.
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no set order, so the names are sorted before being
    // compared with an expected list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
};

TEST(SettingsFilePath, ConfigFolderOrBesideTheProgram) {
  struct Case {
    const char* name;
    std::optional<std::string> config, home;
    bool portable;
    std::string expected;
  };
  // The cases show the rules: an absolute XDG_CONFIG_HOME is used; a missing, empty or relative
  // one falls back to home/.config; a portable copy uses the program's own folder whatever the
  // environment says; and a relative home with no config folder gives "", meaning there is no
  // place for the file.
  const Case cases[] = {
      {"XDG_CONFIG_HOME", "/home/ann/conf", "/home/ann", false, "/home/ann/conf/tolvek/settings"},
      {"no XDG_CONFIG_HOME", std::nullopt, "/home/ann", false, "/home/ann/.config/tolvek/settings"},
      {"empty XDG_CONFIG_HOME", "", "/home/ann", false, "/home/ann/.config/tolvek/settings"},
      {"relative XDG_CONFIG_HOME is not used", "conf", "/home/ann", false, "/home/ann/.config/tolvek/settings"},
      {"portable copy", "/home/ann/conf", "/home/ann", true, "/media/stick/tolvek/settings"},
      {"nowhere", std::nullopt, "relative", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettingsFilePath(c.config, c.home, "/media/stick/tolvek", c.portable), c.expected);
  }
}

TEST_F(SettingsFileTest, SavedInANewPrivateFolderAndReadBack) {
  const std::string folder = root_ + "/config/tolvek";
  const std::string path = folder + "/settings";
  EXPECT_FALSE(LoadSettings(path).settings.has_value());  // no file yet: no settings, no complaint
  // A file that is missing is the normal first run, so LoadSettings reports no problem for it.
  EXPECT_EQ(LoadSettings(path).problem, "");

  Settings settings;
  settings.fullScreen = false;
  settings.window = WindowPlace{30, 40, 1024, 768};
  settings.name = "Ann";
  // Neither config nor config/tolvek exists yet, so SaveSettings has to create both folders.
  ASSERT_TRUE(SaveSettings(path, settings));
  const LoadedSettings back = LoadSettings(path);
  ASSERT_TRUE(back.settings.has_value()) << back.problem;
  EXPECT_EQ(*back.settings, settings);

  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The 0777 mask drops the file-type bits, leaving only the permissions: owner-only 0700 for both
  // new folders and 0600 for the file.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((root_ + "/config").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  settings.mute = true;  // written again over the first
  ASSERT_TRUE(SaveSettings(path, settings));
  EXPECT_EQ(LoadSettings(path).settings, settings);
  // After an overwrite, nothing but "settings" may remain in the folder: no temporary or backup
  // name is left behind.
  EXPECT_EQ(Names(folder), std::vector<std::string>{"settings"});
}

TEST_F(SettingsFileTest, DamagedFilesAreNotUsedAndSaidInOneLine) {
  const std::string path = root_ + "/settings";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string why;
  };
  // The huge case is 70000 bytes, past 64 KiB (65536). A FIFO and a folder exist at the path, but
  // they are not regular files.
  const Case cases[] = {
      {"empty", [&] { Write(path, ""); }, "it is empty"},
      {"huge", [&] { Write(path, "tolvek settings 1\n" + std::string(70000, '#')); }, "it is larger than 64 KiB"},
      {"binary", [&] { Write(path, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }, "its first line is not"},
      {"unknown key", [&] { Write(path, "tolvek settings 1\ncolour=blue\n"); }, "line 2 has an unknown key"},
      {"bad value", [&] { Write(path, "tolvek settings 1\nwindow=a,b,c,d\n"); }, "has a value window cannot take"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
      {"a folder", [&] { fs::create_directory(path); }, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case made, including a FIFO or a folder, which Write and mkfifo
    // could not replace.
    fs::remove_all(path);
    c.make();
    const LoadedSettings loaded = LoadSettings(path);
    EXPECT_FALSE(loaded.settings.has_value());
    // rfind at position 0 is a prefix test: the message must start with the path, then ": settings
    // not used (".
    EXPECT_EQ(loaded.problem.rfind(path + ": settings not used (", 0), 0u) << loaded.problem;
    EXPECT_NE(loaded.problem.find(c.why), std::string::npos) << loaded.problem;
    EXPECT_NE(loaded.problem.find("defaults"), std::string::npos) << loaded.problem;
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << loaded.problem;
  }
}

TEST_F(SettingsFileTest, AWriteThatFailsLeavesTheOldFile) {
  const std::string path = root_ + "/settings";
  Settings old;
  old.name = "Old name that is long enough";
  // A 24-character name keeps the encoded settings well past the 20-byte limit set below, so the
  // new write is sure to be cut off.
  old.name.resize(24);
  ASSERT_TRUE(SaveSettings(path, old));
  const std::string oldBytes = Read(path);

  // The disk fills up halfway through the new file: no file may grow past 20 bytes.
  Settings changed = old;
  changed.mute = true;
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // The default action of SIGXFSZ ends the process when a write passes RLIMIT_FSIZE; ignoring it
  // makes the write fail with an error instead, which SaveSettings can then report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered, so the hard limit stays where it was and setrlimit can restore
  // `before` afterwards.
  small.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // stderr goes to a pipe meanwhile: a file would be held to 20 bytes too.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Flushes first so that stderr output buffered earlier does not end up in the pipe.
  std::fflush(stderr);
  const int savedStderr = ::dup(2);
  ::dup2(pipeEnds[1], 2);
  const bool saved = SaveSettings(path, changed);
  std::fflush(stderr);
  ::dup2(savedStderr, 2);
  ::close(savedStderr);
  ::close(pipeEnds[1]);
  // The limit is restored before the checks, since Read and LoadSettings below need the file
  // system as normal.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(said.rfind("tolvek: " + path + ": settings not saved: writing the new file failed", 0), 0u) << said;
  // The message must be exactly one line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  EXPECT_EQ(Read(path), oldBytes);
  EXPECT_EQ(Names(root_), std::vector<std::string>{"settings"});  // no temporary file left
  EXPECT_EQ(LoadSettings(path).settings, old);
}

}  // namespace
}  // namespace tolvek
