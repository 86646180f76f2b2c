#pragma once
// The set-up choices of the last run that started, kept in a small key file
// under the user's configuration folder so that the dialog (and a start with
// only some choices on the command line) begins with them.
#include <cstddef>

#include "app/setup/setup_choices.h"

// The file of program `name`: $XDG_CONFIG_HOME/<name>/<name>.conf, or
// ~/.config/<name>/<name>.conf when that variable is unset, empty or not an
// absolute path. False when neither gives a folder, or when the path would
// not fit in `size` bytes (then said on standard error in one line).
bool tarnSettingsPath(const char* name, char* out, std::size_t size);

// Overlays the choices the file at `path` holds onto `choices` and returns
// which it held (SetupChoiceBit). A missing file holds none; an unreadable
// or corrupt one counts as missing after one line on standard error, and a
// value that cannot be read is skipped: nothing here stops the program.
int tarnLoadSettings(const char* path, SetupChoices* choices);

// Writes the choices to the file at `path`, replacing it atomically. A
// failure is one line on standard error and false; the show goes on.
bool tarnSaveSettings(const char* path, const SetupChoices& choices);
