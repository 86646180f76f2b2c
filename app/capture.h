#pragma once
// Capture mode's picture files: every finished frame is written as a 24-bit
// BMP ("pim00000.bmp", "pim00001.bmp", ...) in the working directory, so the
// show can be turned into a video at 25 frames per second of show time.
#include <cstddef>
#include <cstdint>

// Number of the next picture file; 0 at program start.
extern int32_t tarnCaptureCounter;

constexpr std::size_t kBmpHeaderSize = 54;   // 14-byte file header + 40-byte information header

// Bytes per stored row: width x 3 rounded up to a multiple of 4.
int32_t tarnBmpRowSize(int32_t width);
// The file and information headers of a width x height picture, little-endian.
void tarnBmpHeader(unsigned char header[kBmpHeaderSize], int32_t width, int32_t height);
// Writes `pixels` (rows of tarnBmpRowSize(width) bytes, bottom row first, each
// pixel red, green, blue, as glReadPixels gives them with a pack alignment of
// 4) as a BMP file. The pixels are turned into blue, green, red in place.
// False when the file cannot be created or not every byte reaches it (a full
// disk included); errno then says why.
bool tarnWriteBmp(const char* path, unsigned char* pixels, int32_t width, int32_t height);
// The file name of picture `number`: "pim%05i.bmp".
void tarnCaptureFileName(char* out, std::size_t size, int32_t number);

// Reads the current frame back from the window (DemoConfig's size) and writes
// it as the next picture file, then advances tarnCaptureCounter. A picture
// that cannot be written is fatal, naming the file: a capture run must not
// lose frames silently.
void tarnCaptureFrame();
