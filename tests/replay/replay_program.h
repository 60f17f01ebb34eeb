/*
 * Runs the built tolvek-replay through a shell with popen and gathers its stdout from the pipe,
 * its stderr from a file that the command line redirects it to, and its exit status, all into a
 * Ran. Quote wraps each path in single quotes for that command line, and ReadFile reads the stderr
 * file and other test files.
 */
#pragma once
// Runs the real tolvek-replay and collects what it wrote and how it ended.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "platform/file_io.h"

namespace tolvek::replay::testing {

struct Ran {
  // -1 when popen fails or the program did not exit normally, for example when a signal ended it.
  int status = -1;  // exit status
  std::string out, err;
  std::vector<std::string> ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

inline std::string ReadFile(const std::filesystem::path& path) {
  // The read is capped at 256 MiB (256 << 20).
  const std::vector<uint8_t> bytes = ReadFileBounded(path.string(), size_t{256} << 20, BeyondLimit::ReadTheStart).bytes;
  return std::string(bytes.begin(), bytes.end());
}

using doubles::TempFolder;

// `args` are already quoted; `env` is put before the command ("TMPDIR=... ").
inline Ran RunReplay(const std::string& args, const std::string& env = "") {
  TempFolder scratch("tolvek-replay-test");
  const std::string errFile = scratch.File("stderr");
  // stderr goes to a file so that the pipe carries only the program's stdout.
  const std::string command = env + Quote(TOLVEK_REPLAY_PROGRAM) + " " + args + " 2>" + Quote(errFile);
  Ran ran;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 65536> chunk;
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) ran.out.append(chunk.data(), got);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The file is read after pclose has waited for the program, so its stderr is complete.
  ran.err = ReadFile(errFile);
  return ran;
}

}  // namespace tolvek::replay::testing
