#pragma once
// Where a program keeps its settings file, by the rules of each system:
// Linux: $XDG_CONFIG_HOME/<name>/<name>.conf, or ~/.config/<name>/<name>.conf
// when that variable is unset, empty or not an absolute path (XDG base
// directories; settings_path_xdg.cpp). Windows: %APPDATA%\<name>\<name>.conf,
// the user's roaming application data (settings_path_win32.cpp; never the
// registry).
#include <cstddef>

// The file of program `name`; false when the system gives no folder, or when
// the path would not fit (then said on standard error in one line).
bool platformSettingsPath(const char* name, char* out, std::size_t size);

// How --help names that file, in the system's own words, e.g.
// "%APPDATA%\velotrine\velotrine.conf".
void platformSettingsPlace(const char* name, char* out, std::size_t size);

// ---- Windows rules, pure, so they can be tested anywhere (windows_paths.cpp)

// True for a full Windows path: a drive and a backslash or slash ("C:\x"),
// or a network share ("\\server\share").
bool platformWindowsPathIsAbsolute(const char* path);
// <folder>\<name>\<name>.conf for a full folder (a trailing separator is
// not doubled); false for a folder that is not one, or when it would not fit.
bool platformWindowsSettingsPath(const char* folder, const char* name, char* out, std::size_t size);
