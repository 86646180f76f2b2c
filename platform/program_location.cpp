#include "platform/program_location.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_replace.h"

bool platformOwnProgram(char* out, std::size_t size) {
    if (size == 0) return false;
    // Linux names the program's file here whatever folder or link it was started from.
    ssize_t length = readlink("/proc/self/exe", out, size);
    if (length <= 0 || std::size_t(length) >= size) return false;   // an error, or cut
    out[length] = 0;
    return true;
}

bool platformProgramFolder(char* out, std::size_t size) {
    if (!platformOwnProgram(out, size)) return false;
    if (!std::strchr(out, '/')) return false;
    const std::string folder = platformFolderOf(out);
    std::memcpy(out, folder.c_str(), folder.size() + 1);   // never longer than the path it came from
    return true;
}

bool platformFullPath(const char* path, char* out, std::size_t size) {
    char* real = realpath(path, nullptr);
    if (!real) return false;
    int wrote = std::snprintf(out, size, "%s", real);
    std::free(real);
    return wrote > 0 && std::size_t(wrote) < size;
}
