// tolvek-replay: plays whole games from a script without a window and writes every frame's
// effects and state to stdout.
//
//   tolvek-replay [--table FILE] SCRIPT
//
// --table FILE starts from the ranking in FILE (laid out like the game's ranking file);
// without it every place is zero. The ranking file is never written. Exit status: 0 after the
// whole script; 2 for a bad command line, an unreadable file or a fault in the script (one
// stderr line naming the file and the line); 1 when the output could not be written.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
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

// The whole file, or false with the reason in `why`.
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

}  // namespace

int main(int argc, char** argv) {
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
    if (!ReadWhole(tablePath, bytes, why)) {
      std::fprintf(stderr, "tolvek-replay: %s: cannot read the ranking table (%s)\n", tablePath.c_str(), why.c_str());
      return kBadInput;
    }
    table = DecodeRankTable(bytes.data(), bytes.size());
  }

  std::vector<uint8_t> text;
  std::string why;
  if (!ReadWhole(scriptPath, text, why)) {
    std::fprintf(stderr, "tolvek-replay: %s: cannot read the script (%s)\n", scriptPath.c_str(), why.c_str());
    return kBadInput;
  }

  // A reader that goes away (tolvek-replay ... | head) makes writes fail instead of ending the
  // program on the spot, so the scratch folder is still removed.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  try {
    const replay::ReplayScript script =
        replay::ParseScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    replay::PlayScript(script, table, &std::cout);
  } catch (const replay::ScriptFault& fault) {
    std::cout.flush();
    std::fprintf(stderr, "tolvek-replay: %s:%d: %s\n", scriptPath.c_str(), fault.line(), fault.what());
    return kBadInput;
  }
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "tolvek-replay: cannot write the output to stdout\n");
    return kOutputFailed;
  }
  return 0;
}
