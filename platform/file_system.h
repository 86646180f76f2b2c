#pragma once
// Files and folders as the video render handles them: whether an output can
// be written, which files are the same, folders of its own, and temporary
// files that no child process inherits.
#include <cstddef>
#include <cstdio>
#include <string>

// fopen whose descriptor is not passed on to programs started later (a
// file held open while a child starts would stay open in it).
FILE* platformOpenFile(const char* path, const char* mode);
// The folder part of a path: "." for a bare name, "/" for a file in the
// root folder, else everything before the last slash.
std::string platformFolderOf(const std::string& path);
// Whether a file can be written there: an existing file we may write, or a
// new one in a folder we may write to. False with the reason otherwise.
bool platformCanWriteFile(const char* path, char* reason, std::size_t reasonSize);
// True when the path names an existing regular file (not a folder, FIFO or
// device); a FIFO is not opened, so asking never blocks.
bool platformIsRegularFile(const char* path);
// True when both paths name one file, by any spelling: the same device and
// inode when both exist (links, "./b.mp4" for "b.mp4"), else the same
// absolute path after resolving the existing folders and links on the way.
bool platformSameFile(const char* a, const char* b);
// A new empty folder named prefix + 6 random characters; false when none can be made.
bool platformMakeTempFolder(std::string* path, const std::string& prefix);
// Makes the folder unless it exists already; false with the reason when
// there is none afterwards or it cannot be written to.
bool platformMakeFolder(const std::string& path, char* reason, std::size_t reasonSize);
// Removes a folder and the files in it (not below).
void platformRemoveFolder(const std::string& path);
// Removes an empty folder; false when it is not empty or cannot be removed.
bool platformRemoveEmptyFolder(const std::string& path);
// The absolute form of an existing path, or the path itself.
std::string platformAbsolutePath(const std::string& path);
void platformRemoveFile(const char* path);
// An anonymous file for scratch output (a child's messages), removed when
// closed and not passed on to programs started later. In $TMPDIR, else
// /tmp; null when neither can hold one.
FILE* platformTempFile();
