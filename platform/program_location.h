#pragma once
#include <cstddef>

// The folder that holds the running program's file (symbolic links
// followed), without a trailing slash. False when the system does not say.
bool platformProgramFolder(char* out, std::size_t size);
