#pragma once
// Where the show's files (the paths under "data/") are read from. The
// working folder wins when it holds data/, as it always has; otherwise the
// program looks beside itself, so an installed copy runs from any folder.
#include <cstddef>

// Decides the folder once, at start-up: the working folder when it has a
// data/ folder, else the first of `candidates` (folders relative to the
// folder holding the program's file, e.g. "../share/<name>" for an install
// and "." for a build folder) that has one. Without any, paths stay as
// they are and the first file read reports what is missing.
void tarnFindDataFolder(const char* const* candidates, int count);

// The folder found ("" for the working folder).
const char* tarnDataFolder();

// The path to open for `path`: one starting with "data/" is taken from the
// folder found, any other is returned unchanged. The result is `out` (cut
// to `size`) or `path` itself.
const char* tarnDataPath(const char* path, char* out, std::size_t size);
