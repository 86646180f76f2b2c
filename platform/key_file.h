#pragma once
// Small settings files in the desktop's key-file format: "[group]" lines,
// "key=value" lines, comments starting with '#' and blank lines, UTF-8 text.
// Values may hold the escapes \s \n \t \r \\ (a file GLib wrote uses them).
// Read and written whole, by the same code on every system; only reaching
// the file (a bounded read, the atomic replace) is the system's own.
#include <cstddef>
#include <string>
#include <vector>

// A settings file is a few lines; anything larger is refused unread, so a
// huge or endless file never fills the memory.
constexpr std::size_t kKeyFileSizeLimit = 64 * 1024;

struct PlatformKeyValue {
    std::string key;
    std::string value;
};

enum PlatformKeyFileResult {
    KEY_FILE_READ,      // the group's keys are in the output (maybe none)
    KEY_FILE_MISSING,   // no file at the path
    KEY_FILE_FAILED,    // unreadable, too large, or not a key file; the reason says which
};

// Reads the keys of `group` in the file at `path`, in file order (every one,
// a group that appears twice gives both parts). A value that is not text
// (not UTF-8, or a bad escape) is left out, as if absent.
PlatformKeyFileResult platformReadKeyFile(const char* path, const char* group, std::vector<PlatformKeyValue>* out,
                                          std::string* reason);

// The same for key-file text in memory, `size` bytes of it. False with the
// reason when the text is not a key file (a line that is neither a group, a
// key=value pair nor a comment; a key before any group; a NUL byte).
bool platformParseKeyFile(const char* text, std::size_t size, const char* group, std::vector<PlatformKeyValue>* out,
                          std::string* reason);

// The text of a file holding `comment` (lines without the '#'; none when
// null) and `group` with these keys, laid out as GLib lays out its key files.
// False when a key is not one the format can hold (empty, with '=', '[',
// ']', a line break, or spaces at its ends).
bool platformFormatKeyFile(const char* comment, const char* group, const std::vector<PlatformKeyValue>& pairs,
                           std::string* text, std::string* reason);

// Replaces the file at `path` by one holding `comment` and `group` with these
// keys. The new file is written beside the old one under a temporary name,
// flushed to disk and renamed over it, so a crash or a full disk leaves the
// old file or the new one, never a part of either. Missing folders on the
// way are made (readable by the user only). False with the reason when the
// file could not be replaced.
bool platformWriteKeyFile(const char* path, const char* comment, const char* group,
                          const std::vector<PlatformKeyValue>& pairs, std::string* reason);
