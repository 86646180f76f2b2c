// POSIX: glibc's "e" in the mode opens the descriptor with O_CLOEXEC.
#include "platform/file.h"

FILE* platformOpenFile(const char* path, const char* mode) {
    char closing[16];
    std::snprintf(closing, sizeof closing, "%se", mode);
    return std::fopen(path, closing);
}
