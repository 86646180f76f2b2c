#pragma once
// Small settings files in the desktop's key-file format: a "[group]" line
// followed by "key=value" lines, comments starting with '#'. Read and
// written whole.
#include <cstddef>

constexpr int kKeyFileTextSize = 64;

struct PlatformKeyValue {
    char key[kKeyFileTextSize];
    char value[kKeyFileTextSize];
};

enum PlatformKeyFileResult {
    KEY_FILE_READ,      // the group's keys are in the output (maybe none)
    KEY_FILE_MISSING,   // no file at the path
    KEY_FILE_FAILED,    // unreadable, or not a key file; the reason says which
};

// Reads the keys of `group` in the file at `path`, in file order, at most
// `capacity` of them (longer keys and values are cut); *count says how many.
PlatformKeyFileResult platformReadKeyFile(const char* path, const char* group, PlatformKeyValue* out,
                                          int capacity, int* count, char* reason, std::size_t reasonSize);

// Replaces the file at `path` by one holding `comment` (lines without the
// '#') and `group` with these keys. The new file is written beside the old
// one under a temporary name, flushed to disk and renamed over it, so a
// crash or a full disk leaves the old file or the new one, never a part of
// either. Missing folders on the way are made (readable by the user only).
// False with the reason when the file could not be replaced.
bool platformWriteKeyFile(const char* path, const char* comment, const char* group, const PlatformKeyValue* pairs,
                          int count, char* reason, std::size_t reasonSize);
