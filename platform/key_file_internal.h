#pragma once
// Internal to the platform layer: how key files reach the disk, one file per
// system (key_file_posix.cpp, ...); the format itself is key_file.cpp's.
#include <cstddef>
#include <string>

#include "platform/key_file.h"

// The bytes of the regular file at `path` when it holds at most `limit`;
// KEY_FILE_FAILED with the reason when it is larger, not a regular file or
// cannot be read. Never reads more than `limit` + 1 bytes.
PlatformKeyFileResult keyFileLoad(const char* path, std::size_t limit, std::string* text, std::string* reason);

// Makes the folders on the way to `path` (for the user only), writes `text`
// to a temporary file beside it, flushes it to disk and renames it over
// `path`. On failure the old file is as it was, no temporary file is left,
// and the reason says what failed.
bool keyFileReplace(const char* path, const std::string& text, std::string* reason);
