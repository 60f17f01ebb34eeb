#include "platform/error_line.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace tolvek {
namespace {

// Writes the parts and a line end to stderr. Nothing is allocated (the line may be the one that
// says memory ran out): a line that fits the buffer goes out in one write, a longer one in
// pieces under the stream's lock, so another thread's line never lands inside it.
void WriteLine(std::initializer_list<std::string_view> parts) {
  char line[1024];
  size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  if (size < sizeof line) {
    char* end = line;
    for (std::string_view part : parts) {
      if (part.empty()) continue;
      std::memcpy(end, part.data(), part.size());
      end += part.size();
    }
    *end++ = '\n';
    std::fwrite(line, 1, static_cast<size_t>(end - line), stderr);
    return;
  }
  flockfile(stderr);
  for (std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stderr);
  std::fputc('\n', stderr);
  funlockfile(stderr);
}

}  // namespace

void ErrorLine(std::string_view program, std::string_view what) { WriteLine({program, ": ", what}); }

void Complain(std::string_view what) { ErrorLine(kGameProgram, what); }

void Complain(std::string_view subject, std::string_view what) { WriteLine({kGameProgram, ": ", subject, ": ", what}); }

}  // namespace tolvek
