#pragma once
// Reading a whole file into memory, for every layer that loads one.
#include <cstddef>
#include <cstdio>

// fopen whose descriptor is not passed on to programs started later (a
// file held open while a child starts would stay open in it). Each
// system's way of saying so is a file of its own (open_file_*.cpp).
FILE* platformOpenFile(const char* path, const char* mode);

// The whole file in a malloc'd buffer (no terminator added; one byte more
// than the file is allocated, so an empty file still gets a buffer of its
// own) that the caller frees; `size` receives its length when given. Null on
// failure, with `failure` set to what went wrong: "error opening file", "out
// of memory reading file" or "error reading file" (a short read would hand
// back a buffer with a stale tail).
unsigned char* platformReadFile(const char* path, std::size_t* size, const char** failure);
