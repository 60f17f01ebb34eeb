#pragma once
// The recordings that wait for the score board, in two folders inside the recordings folder:
//
//   recordings/unsent/    games not yet taken by the board: sent at the next start, the next
//                         game end and again and again while the game runs, until it takes them
//   recordings/refused/   games the board refused (4xx), never sent again, each with the
//                         board's reason beside it as NAME.reason.txt
//
// The recording the game saved stays where it is; unsent/ gets a copy of the bytes the game
// wrote there (handed over, never read back), written as the game writes its recordings
// (WriteUnderFreeName: flushed to disk and only then named), so a full disk leaves either the
// whole copy or none. Moving between the two folders is one rename: the file is in exactly one
// of them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvek {

inline constexpr const char* kUnsentFolderName = "unsent";
inline constexpr const char* kRefusedFolderName = "refused";
inline constexpr const char* kReasonSuffix = ".reason.txt";
// Beside a waiting game: the address of the board it was meant for (NAME.board).
inline constexpr const char* kBoardNoteSuffix = ".board";

// "<recordings>/unsent" and "<recordings>/refused".
std::string UnsentFolderIn(const std::string& recordingsFolder);
std::string RefusedFolderIn(const std::string& recordingsFolder);

// Writes a saved recording's `bytes` into unsent/ of `recordingsFolder` (made if missing) under
// the recording's `name` ("-2" ... if taken), and, when `board` is given, the board it is meant
// for beside it (NAME.board). The path of the copy, or nothing after one stderr line (no
// partial file is left behind).
std::optional<std::string> KeepUnsent(const std::string& recordingsFolder, const std::string& name,
                                      const std::vector<uint8_t>& bytes, const std::string& board = "");

// The recordings waiting in unsent/, oldest first (by name); with `board` given, only those
// meant for that board (and those kept without a board's name, by older versions): a game
// meant for another board waits for it to be set again. Temporary files a stopped copy left
// there are removed.
std::vector<std::string> UnsentRecordings(const std::string& recordingsFolder, const std::string& board = "");

// The board took it: the copy in unsent/ goes. False after one stderr line.
bool ForgetSent(const std::string& unsentPath);

// The board refused it: moved from unsent/ into refused/ (made if missing), and `reason`
// written beside it. False (one stderr line) when it could not be moved; it then stays in
// unsent/. A reason that cannot be written is one stderr line; the move stands.
bool MoveToRefused(const std::string& unsentPath, const std::string& reason);

}  // namespace tolvek
