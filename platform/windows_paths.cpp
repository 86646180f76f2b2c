// The Windows settings path rules, without a Windows call, so the tests of
// every system hold them.
#include <cstdio>
#include <cstring>

#include "platform/settings_path.h"

static bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool platformWindowsPathIsAbsolute(const char* path) {
    if (!path) return false;
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (letter && path[1] == ':' && isSeparator(path[2])) return true;
    // "\\server\share": two separators, then a server name.
    return isSeparator(path[0]) && isSeparator(path[1]) && path[2] && !isSeparator(path[2]);
}

bool platformWindowsSettingsPath(const char* folder, const char* name, char* out, std::size_t size) {
    if (!platformWindowsPathIsAbsolute(folder)) return false;
    const std::size_t length = std::strlen(folder);
    const char* separator = isSeparator(folder[length - 1]) ? "" : "\\";
    int wrote = std::snprintf(out, size, "%s%s%s\\%s.conf", folder, separator, name, name);
    return wrote > 0 && std::size_t(wrote) < size;
}
