// JPEG decoding through libjpeg's version-6 interface, and power-of-two sizes.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "app/errors.h"
#include "engine/texture/texture.h"

int tarnNextPow2(int n) {
    if (n <= 0) return 0;
    int size = 1;
    // Stop at 2^30 so the doubling can never overflow; larger sizes are not textures.
    while (size < n && size < (1 << 30)) size <<= 1;
    return size;
}

namespace {
// libjpeg's default error_exit ends the process without a word to the
// viewer. This one reports through fatalError with libjpeg's own message and,
// when the report returns, jumps back so the loader can clean up.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    jmp_buf escape;
    const char* path;
};

void reportJpegError(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    fatalErrorf("%s: %s", manager->path, message);
    std::longjmp(manager->escape, 1);
}
}  // namespace

unsigned char* tarnLoadJpeg(const char* path, int* width, int* height) {
    return tarnLoadJpegBounded(path, width, height, 0);
}

unsigned char* tarnLoadJpegBounded(const char* path, int* width, int* height, int maxSide) {
    FILE* file = tarnOpenFile(path);
    if (!file) return nullptr;

    // Kept outside the setjmp scope: they are read after a jump back.
    static thread_local JpegErrorManager manager;
    static thread_local jpeg_decompress_struct info;
    static thread_local unsigned char* pixels;
    pixels = nullptr;

    info.err = jpeg_std_error(&manager.standard);
    manager.standard.error_exit = reportJpegError;
    manager.path = path;
    if (setjmp(manager.escape)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        std::free(pixels);
        return nullptr;
    }

    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Refused before anything of the picture's size is allocated.
    if (maxSide > 0 && (info.image_width > JDIMENSION(maxSide) || info.image_height > JDIMENSION(maxSide))) {
        fatalErrorf("%s: picture too large for a texture (%u x %u, at most %i)", path, unsigned(info.image_width),
                    unsigned(info.image_height), maxSide);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return nullptr;
    }
    jpeg_start_decompress(&info);

    const int components = info.output_components;
    if (components != 3 && components != 1) {
        fatalErrorf("%s: unsupported JPEG colour layout (%d components)", path, components);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return nullptr;
    }
    const std::size_t w = info.output_width;
    const std::size_t h = info.output_height;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               JDIMENSION(w * std::size_t(components)), 1);
    pixels = static_cast<unsigned char*>(std::malloc(w * h * 3));
    if (!pixels) {
        fatalErrorf("%s: picture too large (%zu x %zu)", path, w, h);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return nullptr;
    }

    unsigned char* out = pixels;
    while (info.output_scanline < info.output_height) {
        if (components == 3) {
            // Colour rows are already in the buffer's layout: decode in place.
            JSAMPROW target = out;
            jpeg_read_scanlines(&info, &target, 1);
        } else {
            // A greyscale picture becomes grey RGB.
            jpeg_read_scanlines(&info, row, 1);
            for (std::size_t x = 0; x < w; ++x) out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = row[0][x];
        }
        out += w * 3;
    }

    *width = int(w);
    *height = int(h);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    unsigned char* result = pixels;
    pixels = nullptr;
    return result;
}
