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
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_line.h"
#include "platform/file_io.h"
#include "ranking/owned_files.h"
#include "ranking/rank_table.h"
#include "tools/replay/replay_runner.h"
#include "tools/replay/replay_script.h"

namespace {

constexpr std::string_view kProgram = "tolvek-replay";
constexpr int kBadInput = 2;
constexpr int kOutputFailed = 1;

int Usage(const std::string& why) {
  tolvek::ErrorLine(kProgram, why + " (usage: tolvek-replay [--table FILE] SCRIPT)");
  return kBadInput;
}

// Mended [exact-tools]: a script that can be read only once (a pipe, a terminal) was read
// whole into memory (100 games took 69 MB); it is copied to a private unnamed file in TMPDIR
// instead and read from there twice, a line at a time, like a script file. The path that
// names the copy, or false with the reason in `why`.
bool SpoolOnce(const std::string& path, tolvek::FileDescriptor& spool, std::string& why) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  spool = tolvek::FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (spool.Get() < 0) {
    why = "cannot make a temporary copy in " + folder + ": " + std::strerror(errno);
    return false;
  }
  tolvek::FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) {
    why = std::strerror(errno);
    return false;
  }
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(in.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return true;
    if (n < 0 || !tolvek::WriteFully(spool.Get(), chunk, static_cast<size_t>(n))) {
      why = std::strerror(errno);
      return false;
    }
  }
}

// The first bytes of a ranking file, as many as the table has: a regular file only (checked
// without blocking), so `--table /dev/zero` or a FIFO is refused instead of read without end.
bool ReadTable(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  tolvek::FileBytes file = tolvek::ReadFileBounded(path, tolvek::kRankTableBytes, tolvek::BeyondLimit::ReadTheStart);
  why = file.why;
  bytes = std::move(file.bytes);
  return file.Read();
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
      ErrorLine(kProgram, tablePath + ": cannot read the ranking table (" + why + ")");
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
    // A file is read twice, a line at a time: memory does not grow with its games. A pipe or
    // a terminal is first copied to a private file and read from there the same way.
    struct stat info {};
    FileDescriptor spool(-1);
    std::string readFrom = scriptPath;
    if (::stat(scriptPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      if (!SpoolOnce(scriptPath, spool, why)) {
        ErrorLine(kProgram, scriptPath + ": cannot read the script (" + why + ")");
        return kBadInput;
      }
      readFrom = DescriptorPath(spool.Get());
    }
    replay::ScriptStream stream;
    if (!stream.Open(readFrom, why)) {
      ErrorLine(kProgram, scriptPath + ": cannot read the script (" + why + ")");
      return kBadInput;
    }
    replay::ScriptRunner runner(stream.Draws(), table, &std::cout);
    replay::ScriptGame game;
    while (stream.NextGame(game)) runner.Play(game);
  } catch (const replay::ScriptFault& fault) {
    std::cout.flush();
    ErrorLine(kProgram, scriptPath + ":" + std::to_string(static_cast<long long>(fault.line())) + ": " + fault.what());
    return kBadInput;
  }
  std::cout.flush();
  if (!std::cout) {
    ErrorLine(kProgram, "cannot write the output to stdout");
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
    tolvek::ErrorLine(kProgram, "out of memory; nothing more is played");
    return kBadInput;
  } catch (const std::exception& error) {
    std::cout.flush();
    tolvek::ErrorLine(kProgram, std::string(error.what()) + "; nothing more is played");
    return kBadInput;
  }
}
