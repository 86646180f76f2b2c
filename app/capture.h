#pragma once
// Capture mode's picture files: every finished frame is written as a 24-bit
// BMP ("pim00000.bmp", "pim00001.bmp", ...) in the working directory, so the
// show can be turned into a video at 25 frames per second of show time.
#include <cstddef>
#include <cstdint>

// Which frames a capture run draws and writes, and how many frames make a
// second of soundtrack. A plain "dw" run keeps the defaults: every frame
// from 0 on at 25 per second until the soundtrack ends. A video of one
// stretch starts drawing some frames early (the run-up): the trail carries
// earlier frames into later ones, so the first written frame only looks as
// it does in a whole run when frames before it were drawn too.
struct CaptureRangeRecord {
    int32_t framesPerSecond;   // 25, 30, 50 or 60
    int32_t firstDrawn;        // the run's first frame index
    int32_t firstWritten;      // frames before this one are drawn, not written
    int32_t lastWritten;       // the run ends after this frame; -1: at the soundtrack's end
};
extern CaptureRangeRecord CaptureRange;

constexpr int32_t kCaptureDefaultFps = 25;

// Reads a range from the texts of the four settings (null or "" for one
// not given): frames per second, first and last written frame, run-up
// frames. Numbers are plain decimal digits. False with the reason in
// `reason` for anything else, an unsupported rate, or a last frame before
// the first; `out` is then left alone.
bool tarnParseCaptureRange(const char* fps, const char* first, const char* last, const char* runUp,
                           CaptureRangeRecord* out, char* reason, std::size_t reasonSize);
// Capture mode's start: the range from the environment variables
// VELOTRINE_CAPTURE_FPS, VELOTRINE_CAPTURE_FIRST, VELOTRINE_CAPTURE_LAST and
// VELOTRINE_CAPTURE_RUNUP (a wrong value is fatal, naming the variable),
// then the frame index and picture counter set to its start, so that frame
// N keeps the file name and soundtrack position a whole run gives it.
void tarnStartCaptureRange();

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
