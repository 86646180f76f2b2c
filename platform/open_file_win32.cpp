// Windows: the C runtime's "N" in the mode makes the handle one that child
// processes do not inherit. Paths are UTF-8, the program's code page (its
// manifest), so the narrow fopen reads them as they are.
#include "platform/file.h"

FILE* platformOpenFile(const char* path, const char* mode) {
    char closing[16];
    std::snprintf(closing, sizeof closing, "%sN", mode);
    return std::fopen(path, closing);
}
