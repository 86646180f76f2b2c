#pragma once
#include <cstddef>

// The running program's own file (symbolic links followed), for starting
// more of itself. False when the system does not say or `size` cannot hold it.
bool platformOwnProgram(char* out, std::size_t size);
// The folder that holds the running program's file (symbolic links
// followed), without a trailing slash. False when the system does not say.
bool platformProgramFolder(char* out, std::size_t size);

// The full form of an existing path (links followed where the system has
// them), for reports that name a plain path; false when it cannot be had.
bool platformFullPath(const char* path, char* out, std::size_t size);
