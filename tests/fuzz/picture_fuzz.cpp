// The pictures: the JPEG loader of the textures (it reads a file, so each
// input becomes an in-memory file) and the stand-in dialog's BMP header
// reader. Fatal reports return here (FUCK_TARN), as they do for a developer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/texture/texture.h"
#include "platform/dialog.h"
#include "stand_ins/scripted_dialog.h"
#include "platform/message_box_backend.h"

namespace {
int quietBox(const char*, const char*, PlatformIcon) { return 0; }
// Textures are at most this many pixels a side here, so that a header
// claiming a huge picture costs little time per input; the refusal of larger
// ones is the same code at any bound.
constexpr int kLargestSide = 1024;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("FUCK_TARN", "1", 1);
    platformUseMessageBoxBackend(quietBox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    int fd = memfd_create("picture", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == ssize_t(size)) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        int width = 0, height = 0;
        unsigned char* pixels = tarnLoadJpegBounded(path, &width, &height, kLargestSide);
        if (pixels) {
            if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) __builtin_trap();
            volatile unsigned char last = pixels[std::size_t(width) * std::size_t(height) * 3 - 1];
            (void)last;
            std::free(pixels);
        }
    }
    close(fd);

    if (PlatformPicture* picture = scriptedLoadPicture(data, size)) {
        int width = 0, height = 0;
        if (platformPictureSize(picture, &width, &height) && (width <= 0 || height <= 0)) __builtin_trap();
        platformFreePicture(picture);
    }
    return 0;
}
