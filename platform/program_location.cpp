#include "platform/program_location.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool platformProgramFolder(char* out, std::size_t size) {
    if (size == 0) return false;
    // Linux names the program's file here whatever folder or link it was started from.
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length <= 0 || std::size_t(length) >= size) return false;   // an error, or cut
    out[length] = 0;
    char* slash = std::strrchr(out, '/');
    if (!slash) return false;
    if (slash == out) slash++;   // a program in the root folder
    *slash = 0;
    return true;
}

bool platformFullPath(const char* path, char* out, std::size_t size) {
    char* real = realpath(path, nullptr);
    if (!real) return false;
    int wrote = std::snprintf(out, size, "%s", real);
    std::free(real);
    return wrote > 0 && std::size_t(wrote) < size;
}
