#pragma once
// Where the parts of a BMP file lie, for drawing it with the system's own
// device-independent bitmap calls (the Windows dialog's title picture).
// Pure, so every system's tests hold it.
#include <cstddef>
#include <cstdint>

struct PlatformBmpLayout {
    std::size_t infoOffset = 0;   // the info header (and palette), as the draw calls take it
    std::size_t bitsOffset = 0;   // the pixel rows
    int32_t width = 0;
    int32_t height = 0;           // always positive; rows may run top-down or bottom-up
};

// False unless the bytes are a whole uncompressed BMP of 1, 4, 8, 24 or 32
// bits per pixel (or 16 or 32 with bit fields) whose info header, palette and
// every row lie inside them.
bool platformReadBmpLayout(const unsigned char* bytes, std::size_t size, PlatformBmpLayout* out);
