#pragma once
// Files and folders as the video render handles them: folders of its own
// and scratch files that no child process inherits (platform/file_replace.h
// has the identity of files and replacing one whole; platform/file.h opens
// files the same way).
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A new empty folder named prefix + 6 random characters; false when none can be made.
bool platformMakeTempFolder(std::string* path, const std::string& prefix);
// Makes the folder unless it exists already; false with the reason when
// there is none afterwards or it cannot be written to.
bool platformMakeFolder(const std::string& path, char* reason, std::size_t reasonSize);
// Removes a folder and the files in it (not below).
void platformRemoveFolder(const std::string& path);
// The names in a folder (not "." and ".."); none when it cannot be read.
std::vector<std::string> platformFolderNames(const std::string& path);
// Removes an empty folder; false when it is not empty or cannot be removed.
bool platformRemoveEmptyFolder(const std::string& path);
void platformRemoveFile(const char* path);
// An anonymous file for scratch output (a child's messages), removed when
// closed and not passed on to programs started later. In $TMPDIR, else
// /tmp; null when neither can hold one.
FILE* platformTempFile();
