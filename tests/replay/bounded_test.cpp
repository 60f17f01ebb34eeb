// tolvek-replay within bounds: a script of a million games is parsed in little memory, and an
// interrupted run leaves no scratch folder behind.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/replay/replay_program.h"

namespace tolvek::replay::testing {
namespace {

namespace fs = std::filesystem;

// Starts tolvek-replay on `script` with TMPDIR set to `tmp`, stdout and stderr to /dev/null.
pid_t Start(const std::string& script, const std::string& tmp) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TMPDIR", tmp.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(TOLVEK_REPLAY_PROGRAM, TOLVEK_REPLAY_PROGRAM, script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// A 5 MB script of bare `game` lines used to reserve 4 KB per game while it was read (about
// 4 GB). It ends at once (the first game finds no draws), so the peak is the reading's.
TEST(ReplayBounds, FiveMegabytesOfGamesStayUnderFiftyMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory would be counted";
#endif
  TempFolder folder;
  std::string text;
  text.reserve(5u << 20);
  while (text.size() < (5u << 20)) text += "game\n";
  const auto script = folder.Write("games.txt", text);
  const pid_t child = Start(script, folder.Path());
  ASSERT_GT(child, 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);  // the random queue is empty in the first game
  const long peakKb = usage.ru_maxrss;
  RecordProperty("peak_resident_kb", std::to_string(peakKb));
  EXPECT_LT(peakKb, 50 * 1024) << "peak resident " << peakKb << " KB";
}

// A run stopped by SIGINT or SIGTERM removes its scratch folder (and its ranking file) first,
// then ends by that signal.
TEST(ReplayBounds, InterruptedRunRemovesItsScratchFolder) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    // Many quiet games: long enough to be caught in the middle.
    std::string draws = "draws";
    for (int i = 0; i < 9 * 2001; ++i) draws += " 0.5";
    std::string text;
    for (int g = 0; g < 150; ++g) text += "game\n" + draws + "\n";
    const auto script = folder.Write("long.txt", text);
    const fs::path tmp = fs::path(folder.Path()) / "tmp";
    fs::create_directory(tmp);
    const pid_t child = Start(script, tmp.string());
    ASSERT_GT(child, 0);
    // Wait until the scratch folder holds the run's ranking file, i.e. the run is under way.
    bool started = false;
    for (int i = 0; i < 12000 && !started; ++i) {
      for (const auto& entry : fs::directory_iterator(tmp))
        started = started || fs::exists(entry.path() / "Tolvek.DAT");
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started) << "no scratch folder appeared";
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch folder was left in " << tmp;
  }
}

// A script piped in can be read only once; it used to be kept whole in memory, so 100 games
// written out at length (here 56 MB, with keys and comments) took more than the script's
// size. It is copied to a private file in TMPDIR and streamed like a file, and the copy is
// gone afterwards.
TEST(ReplayBounds, AHundredGamesThroughAPipeStayUnderSixteenMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory would be counted";
#endif
  TempFolder folder;
  std::string game = "game\ndraws";
  for (int i = 0; i < 9 * 2001; ++i) game += " 0.5";
  game += "\n";
  for (int frame = 100; frame < 2000; frame += 40) game += "keys " + std::to_string(frame) + " 5\n";
  const std::string remark = "# " + std::string(98, '-') + "\n";
  for (int i = 0; i < 4800; ++i) game += remark;
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[0], STDIN_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::setenv("TMPDIR", folder.Path().c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    ::execl(TOLVEK_REPLAY_PROGRAM, TOLVEK_REPLAY_PROGRAM, "/dev/stdin", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  ::close(pipeEnds[0]);
  size_t written = 0;
  std::thread feeder([&] {
    for (int n = 0; n < 100; ++n) {
      if (::write(pipeEnds[1], game.data(), game.size()) != static_cast<ssize_t>(game.size())) break;
      written += game.size();
    }
    ::close(pipeEnds[1]);
  });
  // The program's own peak (VmHWM of its memory after the exec; the child's rusage would
  // count this test's memory from before the exec too), read until it ends.
  long peakKb = 0;
  int status = 0;
  const std::string proc = "/proc/" + std::to_string(child);
  const fs::path program = fs::canonical(TOLVEK_REPLAY_PROGRAM);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::error_code notYet;  // still the fork of this test, or already gone
    if (fs::read_symlink(proc + "/exe", notYet) != program) continue;
    std::ifstream in(proc + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmHWM:", 0) == 0) peakKb = std::max(peakKb, std::stol(line.substr(6)));
  }
  feeder.join();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(written, 100 * game.size());
  RecordProperty("peak_resident_kb", std::to_string(peakKb));
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, 16 * 1024) << "peak resident " << peakKb << " KB for a " << written << "-byte script";
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "the copy of the script was left behind";
}

}  // namespace
}  // namespace tolvek::replay::testing
