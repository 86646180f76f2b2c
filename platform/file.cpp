#include "platform/file.h"

#include <cstdio>
#include <cstdlib>

unsigned char* platformReadFile(const char* path, std::size_t* size, const char** failure) {
    if (size) *size = 0;
    FILE* file = platformOpenFile(path, "rb");
    if (!file) {
        *failure = "error opening file";
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length < 0) length = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(std::size_t(length) + 1));
    if (!buffer) {
        std::fclose(file);
        *failure = "out of memory reading file";
        return nullptr;
    }
    std::size_t got = std::fread(buffer, 1, std::size_t(length), file);
    std::fclose(file);
    if (got != std::size_t(length)) {
        std::free(buffer);
        *failure = "error reading file";
        return nullptr;
    }
    if (size) *size = got;
    return buffer;
}
