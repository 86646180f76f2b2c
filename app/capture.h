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
// The rates a run can draw at: 25, 30, 50 or 60 frames per second.
bool captureRateSupported(int32_t fps);

// ---- Where the frames of a run at a fixed rate lie in the soundtrack
// (capture mode's, and any other run that draws the show frame by frame at
// a fixed rate of show time). Frame n lies at 1400 ms + n x 1000 / fps ms of
// the soundtrack, truncated to a whole ms and computed from n alone, so that
// no rounding adds up over a long show.

// Frame n's position after the 1400 ms offset, for n up to
// captureLastFrameThatFits(fps).
int32_t captureFrameMsAt(int32_t frameIndex, int32_t fps);
// The same at the capture run's own rate (CaptureRange).
int32_t captureFrameMs(int32_t frameIndex);
// The demo time of frame n at the capture run's rate, for a soundtrack of
// `tempo` beats per minute (16 beats a unit).
float captureFrameTime(int32_t frameIndex, float tempo);
// The last frame whose position (offset included) a signed 32-bit count of
// milliseconds holds, as the soundtrack's positions are: about 24.8 days in.
int32_t captureLastFrameThatFits(int32_t fps);
// The last frame that lies inside a soundtrack of `soundtrackMs` (offset
// included): its position comes before the end. -1 when the soundtrack ends
// before frame 0, at 1400 ms.
int32_t captureLastFrameIn(int32_t soundtrackMs, int32_t fps);

// Reads a range from the texts of the four settings (null or "" for one
// not given): frames per second, first and last written frame, run-up
// frames. Numbers are plain decimal digits. False with the reason in
// `reason` for anything else, an unsupported rate, a first or last frame
// past captureLastFrameThatFits, or a last frame before the first; `out` is
// then left alone.
bool tarnParseCaptureRange(const char* fps, const char* first, const char* last, const char* runUp,
                           CaptureRangeRecord* out, char* reason, std::size_t reasonSize);
// Capture mode's start: the range from the environment variables
// VELOTRINE_CAPTURE_FPS, VELOTRINE_CAPTURE_FIRST, VELOTRINE_CAPTURE_LAST and
// VELOTRINE_CAPTURE_RUNUP (a wrong value is fatal, naming the variable),
// then the frame index and picture counter set to its start, so that frame
// N keeps the file name and soundtrack position a whole run gives it.
void tarnStartCaptureRange();
// False, with the reason naming VELOTRINE_CAPTURE_FIRST and the soundtrack's
// last frame, when the range's first written frame lies past the end of a
// soundtrack of `soundtrackMs` that does not loop (or the soundtrack ends
// before frame 0): such a run would write nothing of the soundtrack.
bool tarnCaptureRangeInSoundtrack(const CaptureRangeRecord& range, int32_t soundtrackMs, char* reason,
                                  std::size_t reasonSize);
// The same for CaptureRange, fatal when false; called once the soundtrack is
// open, before any frame is sought.
void tarnCheckCaptureSoundtrack(int32_t soundtrackMs);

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
// lose frames silently (app/capture_frame.cpp). In a web page the page takes
// the frame instead (app/capture_frame_web.cpp).
void tarnCaptureFrame();
