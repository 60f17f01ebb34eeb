#pragma once
// Error lines. A failure at the edge (a file, a device, the display, the network, the board's
// database) is told where it happens, in one line on stderr: the program's name, what failed
// and what happens next. Every program of the game (the game, its tools, the score board)
// prints its error lines through ErrorLine, each whole, so the lines of two threads never run
// into each other. A usage text is not an error line.
#include <string_view>

namespace tolvek {

// The game's name, at the head of its error lines.
inline constexpr std::string_view kGameProgram = "tolvek";

// "<program>: <what>" on stderr, as one line.
void ErrorLine(std::string_view program, std::string_view what);

// The game's error lines: "tolvek: <what>", and "tolvek: <subject>: <what>" naming the file or
// device that failed.
void Complain(std::string_view what);
void Complain(std::string_view subject, std::string_view what);

}  // namespace tolvek
