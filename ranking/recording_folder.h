#pragma once
// Where recordings are kept: a folder "recordings" beside the ranking file. Each finished game
// leaves one file, named by the date and time of its end and its score so that a plain `ls`
// lists them oldest first:
//
//   20261213-031502-score01234.tlvrec          a game that did not enter the ranking
//   20261213-031502-score01234-ranked.tlvrec   a game that entered the ranking: kept for good
//
// After each save the folder is pruned: every "-ranked" file stays; of the others only the
// newest 100 (by name, which is by time) are kept. Files whose names do not look like ours are
// never touched.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking/recording.h"

namespace tolvek {

inline constexpr size_t kKeptUnrankedRecordings = 100;
// The start of a file's name while it is being written, where the file system cannot write
// unnamed files; a save cut short may leave one behind.
inline constexpr const char* kUnfinishedFilePrefix = ".recording.tmp.";

// "<folder of the ranking file>/recordings".
std::string RecordingsFolderBeside(const std::string& rankPath);

// "20261213-031502-score01234.tlvrec", with "-ranked" before the extension when the result
// entered the ranking. A negative score reads "score-0050".
std::string RecordingFileName(const Recording& recording);

// True for a name RecordingFileName makes (with an optional "-2", "-3"... before the extension
// for games that ended in the same second); `ranked` tells which kind.
bool IsRecordingFileName(const std::string& name, bool* ranked = nullptr);

// The local date and time now.
RecordingTime LocalTimeNow();

// Writes `bytes` as a new file of the open folder `folder`, flushed to disk before it is named
// `name`, or "<stem>-2<extension>" ... when that is taken; never over an existing file, and in a
// group-shared folder shared like it. Returns the name given, or "" with errno set and `step`
// naming what failed ("writing", "flushing to disk", "naming it", "closing"; null: no file could
// be made); nothing is left behind then but a file whose close failed after it was named.
std::string WriteUnderFreeName(int folder, const std::string& name, const std::vector<uint8_t>& bytes,
                               const char*& step);

// A recording as it was saved: its path, and the very bytes written there, for whoever needs
// them next (the score board's copy), so that nobody reads the file back.
struct SavedRecording {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Writes the recording into `folder` (made if missing) through a temporary file renamed into
// place, never over an existing file. Returns what was written, or nullopt after one stderr line.
std::optional<SavedRecording> SaveRecording(const std::string& folder, const Recording& recording);

// Reads and checks a recording file (DecodeRecording); a file that cannot be read, is not a
// regular file or is larger than 1 MB is refused without reading it all.
DecodedRecording ReadRecordingFile(const std::string& path);

// Removes all but the newest `keep` unranked recordings of `folder`; returns the names removed.
// A file that cannot be removed gets one stderr line.
std::vector<std::string> PruneRecordings(const std::string& folder, size_t keep = kKeptUnrankedRecordings);

}  // namespace tolvek
