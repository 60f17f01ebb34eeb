// tolvek-verify FILE...: replays recorded games and says whether each one gives the result it
// claims. One line per file:
//   OK <proof code> score=<n> hits=<n> misses=<n> <file>
//   MISMATCH <file>: recorded <code>, replayed <code>
//   DAMAGED <file>: <reason>
// Exit status: 0 when every file is OK, 1 when a game did not replay to its result, 2 when a
// file could not be read or is damaged, or the command line is wrong.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_line.h"
#include "verify/recording_verifier.h"

namespace {

constexpr std::string_view kProgram = "tolvek-verify";
constexpr const char* kUsage =
    "usage: tolvek-verify FILE...\n"
    "Replays each Tolvek recording (.tlvrec) on the game's engine and prints OK with its proof\n"
    "code when the replay gives the recorded result, MISMATCH when it does not, or DAMAGED with\n"
    "the reason. Exit status 0: all OK; 1: a mismatch; 2: a damaged or unreadable file, or a\n"
    "wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool optionsOver = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsOver && arg == "--") {
      optionsOver = true;
    } else if (!optionsOver && (arg == "-h" || arg == "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
      tolvek::ErrorLine(kProgram, "unknown option " + arg);
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    tolvek::ErrorLine(kProgram, "no file given");
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  for (const std::string& file : files) {
    const tolvek::verify::Verification v = tolvek::verify::VerifyFile(file);
    std::printf("%s\n", v.line.c_str());
    const int fileStatus = v.verdict == tolvek::verify::Verdict::Ok         ? 0
                           : v.verdict == tolvek::verify::Verdict::Mismatch ? 1
                                                                            : 2;
    if (fileStatus > status) status = fileStatus;
  }
  return status;
}
