#pragma once
// Replacing a file whole: a new file made beside it and renamed over it once
// complete, and the checks by file identity (device and inode, not names)
// that keep such a write away from files that are not its to touch.
#include <cstddef>
#include <string>

enum PlatformPathKind { PATH_MISSING, PATH_REGULAR, PATH_FOLDER, PATH_OTHER };
// What a path names, following links; PATH_OTHER: a device, a pipe (FIFO)
// or a socket.
PlatformPathKind platformPathKind(const char* path);
// True when the path itself is a symbolic link.
bool platformIsLink(const char* path);
// The folder holding `path`: "." for a bare name, "/" for one at the root.
std::string platformFolderOf(const std::string& path);
// The last part of `path`.
std::string platformBaseName(const std::string& path);
// The absolute form of an existing path with every link resolved, or "".
std::string platformResolvedPath(const std::string& path);

// True when both paths name the same existing file, by any spelling, link
// or hard link.
bool platformSameFile(const char* a, const char* b);
// True when `path` lies in `folder` or below it: its resolved folder is
// there, or it is (by any link or hard link) a file found there.
bool platformPathWithin(const char* path, const char* folder);

// Creates a new empty file named prefix + 6 random characters + suffix,
// exclusively: never an existing file, never through a link. Its mode is the
// usual one for a new file (0666 less the umask). Returns its descriptor
// (not passed on to programs started later) and sets `path`, or -1.
int platformCreateNewFile(const std::string& prefix, const std::string& suffix, std::string* path);
// True while `path` still names the very file open as `fd` (nobody replaced it).
bool platformIsOpenFile(int fd, const char* path);
// Renames `from` over `to` (atomic within one folder); false with the reason.
bool platformRenameFile(const char* from, const char* to, char* reason, std::size_t reasonSize);
// Removes `path` only when it still is the file open as `fd`.
void platformRemoveOpenFile(int fd, const char* path);
