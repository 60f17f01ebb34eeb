// tolvek-replay: plays whole games from a script without a window and writes every frame's
// effects and state to stdout.
//
//   tolvek-replay [--table FILE] SCRIPT
//
// --table FILE starts from the ranking in FILE (laid out like the game's ranking file);
// without it every place is zero. The ranking file is never written. Exit status: 0 after the
// whole script; 2 for a bad command line, an unreadable file or a fault in the script (one
// stderr line naming the file and the line); 1 when the output could not be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "ranking/rank_table.h"
#include "tools/replay/replay_runner.h"
#include "tools/replay/replay_script.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kOutputFailed = 1;

int Usage(const std::string& why) {
  std::fprintf(stderr, "tolvek-replay: %s (usage: tolvek-replay [--table FILE] SCRIPT)\n", why.c_str());
  return kBadInput;
}

// The whole script, or false with the reason in `why`.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    why = std::strerror(errno);
    return false;
  }
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  if (failed) why = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

// The first bytes of a ranking file, as many as the table has: a regular file only (checked
// without blocking), so `--table /dev/zero` or a FIFO is refused instead of read without end.
bool ReadTable(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) why = std::strerror(errno);
  if (ok && !S_ISREG(info.st_mode)) {
    ok = false;
    why = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
  }
  bytes.assign(tolvek::kRankTableBytes, 0);
  size_t got = 0;
  while (ok && got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      ok = false;
      why = std::strerror(errno);
    }
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return ok;
}

}  // namespace

int Run(int argc, char** argv) {
  using namespace tolvek;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string tablePath;
  if (!args.empty() && args[0] == "--table") {
    if (args.size() < 2) return Usage("--table needs a file");
    tablePath = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  for (const std::string& a : args)
    if (!a.empty() && a[0] == '-') return Usage("unknown option " + a);
  if (args.size() != 1) return Usage(args.empty() ? "no script given" : "expected one script, found " + args[1]);
  const std::string scriptPath = args[0];

  RankTable table{};
  if (!tablePath.empty()) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadTable(tablePath, bytes, why)) {
      std::fprintf(stderr, "tolvek-replay: %s: cannot read the ranking table (%s)\n", tablePath.c_str(), why.c_str());
      return kBadInput;
    }
    table = DecodeRankTable(bytes.data(), bytes.size());
  }

  // A reader that goes away (tolvek-replay ... | head) makes writes fail instead of ending the
  // program on the spot, so the scratch folder is still removed.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::string why;
  try {
    struct stat info {};
    if (::stat(scriptPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      // A file is read twice, a line at a time: memory does not grow with its games.
      replay::ScriptStream stream;
      if (!stream.Open(scriptPath, why)) {
        std::fprintf(stderr, "tolvek-replay: %s: cannot read the script (%s)\n", scriptPath.c_str(), why.c_str());
        return kBadInput;
      }
      replay::ScriptRunner runner(stream.Draws(), table, &std::cout);
      replay::ScriptGame game;
      while (stream.NextGame(game)) runner.Play(game);
    } else {
      // A pipe or a terminal can be read only once: the script is read whole.
      std::vector<uint8_t> text;
      if (!ReadWhole(scriptPath, text, why)) {
        std::fprintf(stderr, "tolvek-replay: %s: cannot read the script (%s)\n", scriptPath.c_str(), why.c_str());
        return kBadInput;
      }
      const replay::ReplayScript script =
          replay::ParseScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
      replay::PlayScript(script, table, &std::cout);
    }
  } catch (const replay::ScriptFault& fault) {
    std::cout.flush();
    std::fprintf(stderr, "tolvek-replay: %s:%lld: %s\n", scriptPath.c_str(), static_cast<long long>(fault.line()),
                 fault.what());
    return kBadInput;
  }
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "tolvek-replay: cannot write the output to stdout\n");
    return kOutputFailed;
  }
  return 0;
}

// Mended: running out of memory (a huge script, a memory limit) ended the program with an
// uncaught exception; it is one line and status 2 like every other failure.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::fprintf(stderr, "tolvek-replay: out of memory; nothing more is played\n");
    return kBadInput;
  } catch (const std::exception& error) {
    std::cout.flush();
    std::fprintf(stderr, "tolvek-replay: %s; nothing more is played\n", error.what());
    return kBadInput;
  }
}
