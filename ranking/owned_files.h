#pragma once
// Making and opening the game's own files in a folder other users may share (a group-writable
// game folder, say), so that nothing another user plants there can redirect or block them:
// - a symbolic link is followed only when the player could have made it: it belongs to the
//   player or to root (the rule the kernel applies in sticky folders);
// - an existing file is opened without waiting and without following a last link, and must be
//   a regular file;
// - a new file gets a name nobody can guess, made with O_EXCL (a clash is retried under another
//   name, never opened), relative to its folder's descriptor, so a folder swapped for a link in
//   the middle of a save is not followed;
// - in a folder whose group may write (a shared folder), what the game makes there is
//   group-writable too, so every player of the group can go on using it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/file_io.h"

namespace tolvek {

// True for a link the player could have made: owned by this user or by root.
bool TrustedLink(const struct stat& link);

// The file a path finally names, symbolic links followed (relative ones from their own folder,
// up to 40) as long as each belongs to the player or root. A path that is no link comes back
// as it is; so does a dangling link's last target, which is where a new file would go.
struct FollowedPath {
  std::string path;
  std::string refused;  // set instead when a link of another user was met: why, naming it
};
FollowedPath FollowOwnedLinks(const std::string& path);

// The folder part of a path ("." for a bare name) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// A number nobody can guess, for the names of temporary files.
uint64_t UnguessableNumber();

// A new file "<prefix><number>" in `folder`, never one that was there: made with
// O_CREAT|O_EXCL|O_NOFOLLOW, tried again under another number when the name is taken. The
// name is empty (and the descriptor closed, errno set) when no file could be made.
struct FreshFile {
  FileDescriptor fd{-1};
  std::string name;
};
FreshFile CreateFresh(int folder, const std::string& prefix, mode_t mode);

// Gives a file a second name "<prefix><number>" in `folder`; `from` is relative to
// `fromFolder` and `flags` go to linkat. A name that is taken is never replaced or followed:
// another number is tried. Empty (errno set) when it could not be done.
std::string LinkFresh(int fromFolder, const std::string& from, int flags, int folder, const std::string& prefix);

// The descriptor's path for linking an unnamed (O_TMPFILE) file: "/proc/self/fd/<n>".
std::string DescriptorPath(int fd);

// A new unnamed file in `folder` where the file system makes them (-1 otherwise).
int CreateUnnamed(int folder, mode_t mode);

// True when the group may write `folder` (a folder shared by a group of players).
bool GroupShared(int folder);
// In a group-shared folder, makes a new file or folder group-readable and -writable like it
// (the folder's set-group-ID bit already gave it the folder's group).
void ShareWithGroup(int fd, int folder);

// The folder's descriptor; -1 with errno set.
int OpenFolder(const std::string& path);

}  // namespace tolvek
