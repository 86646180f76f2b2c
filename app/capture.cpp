#include "app/capture.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/whole_number.h"
#include "platform/file.h"
#include "sound/music.h"

int32_t tarnCaptureCounter = 0;
CaptureRangeRecord CaptureRange = {kCaptureDefaultFps, 0, 0, -1};

static const char* const kFpsVariable = "VELOTRINE_CAPTURE_FPS";
static const char* const kFirstVariable = "VELOTRINE_CAPTURE_FIRST";
static const char* const kLastVariable = "VELOTRINE_CAPTURE_LAST";
static const char* const kRunUpVariable = "VELOTRINE_CAPTURE_RUNUP";

int32_t captureFrameMsAt(int32_t frameIndex, int32_t fps) {
    return static_cast<int32_t>(int64_t(frameIndex) * 1000 / fps);
}

int32_t captureFrameMs(int32_t frameIndex) { return captureFrameMsAt(frameIndex, CaptureRange.framesPerSecond); }

float captureFrameTime(int32_t frameIndex, float tempo) {
    return static_cast<float>(captureFrameMs(frameIndex) / 60000.0 * tempo * 0.0625);
}

// The last frame n whose position n x 1000 / fps (truncated) is at most
// `lastMs` after the offset: n x 1000 / fps < lastMs + 1, so
// n < (lastMs + 1) x fps / 1000. -1 for a negative lastMs.
static int32_t lastFrameAtOrBefore(int64_t lastMs, int32_t fps) {
    if (lastMs < 0) return -1;
    return static_cast<int32_t>(((lastMs + 1) * fps - 1) / 1000);
}

int32_t captureLastFrameThatFits(int32_t fps) {
    return lastFrameAtOrBefore(int64_t(INT32_MAX) - kMusicOffsetMs, fps);
}

int32_t captureLastFrameIn(int32_t soundtrackMs, int32_t fps) {
    const int32_t last = lastFrameAtOrBefore(int64_t(soundtrackMs) - kMusicOffsetMs - 1, fps);
    const int32_t fits = captureLastFrameThatFits(fps);
    return last < fits ? last : fits;
}

static bool given(const char* text) { return text && *text; }

// A frame index whose position the millisecond arithmetic cannot hold is
// refused, not wrapped round to some other frame.
static bool placeable(const char* name, int32_t frame, int32_t fps, char* reason, std::size_t size) {
    const int32_t last = captureLastFrameThatFits(fps);
    if (frame <= last) return true;
    std::snprintf(reason, size, "%s is %d: the last frame there can be at %d frames per second is %d", name, frame,
                  fps, last);
    return false;
}

bool captureRateSupported(int32_t fps) { return fps == 25 || fps == 30 || fps == 50 || fps == 60; }

// Plain decimal digits, up to nine of them (a frame index of a show far
// longer than any soundtrack still fits, and so does 1000 times it).
static bool parseCount(const char* name, const char* text, int32_t* value, char* reason, std::size_t size) {
    if (tarnParseWhole(text, 0, 999999999, value)) return true;
    std::snprintf(reason, size, "%s is \"%s\": a whole number of at most 9 digits is expected", name, text);
    return false;
}

bool tarnParseCaptureRange(const char* fps, const char* first, const char* last, const char* runUp,
                           CaptureRangeRecord* out, char* reason, std::size_t reasonSize) {
    int32_t rate = kCaptureDefaultFps, firstWritten = 0, lastWritten = -1, runUpFrames = 0;
    if (given(fps) && !parseCount(kFpsVariable, fps, &rate, reason, reasonSize)) return false;
    if (!captureRateSupported(rate)) {
        std::snprintf(reason, reasonSize, "%s is %s: 25, 30, 50 or 60 frames per second are possible", kFpsVariable,
                      fps);
        return false;
    }
    if (given(first) && !parseCount(kFirstVariable, first, &firstWritten, reason, reasonSize)) return false;
    if (given(last) && !parseCount(kLastVariable, last, &lastWritten, reason, reasonSize)) return false;
    if (given(runUp) && !parseCount(kRunUpVariable, runUp, &runUpFrames, reason, reasonSize)) return false;
    if (!placeable(kFirstVariable, firstWritten, rate, reason, reasonSize)) return false;
    if (lastWritten >= 0 && !placeable(kLastVariable, lastWritten, rate, reason, reasonSize)) return false;
    if (lastWritten >= 0 && lastWritten < firstWritten) {
        std::snprintf(reason, reasonSize, "%s (%d) comes before %s (%d)", kLastVariable, lastWritten, kFirstVariable,
                      firstWritten);
        return false;
    }
    out->framesPerSecond = rate;
    out->firstWritten = firstWritten;
    out->firstDrawn = runUpFrames < firstWritten ? firstWritten - runUpFrames : 0;
    out->lastWritten = lastWritten;
    return true;
}

void tarnStartCaptureRange() {
    char reason[256];
    if (!tarnParseCaptureRange(std::getenv(kFpsVariable), std::getenv(kFirstVariable), std::getenv(kLastVariable),
                               std::getenv(kRunUpVariable), &CaptureRange, reason, sizeof reason)) {
        fatalErrorf("Capture mode: %s", reason);
        return;
    }
    AppState.captureFrameIndex = CaptureRange.firstDrawn;
    tarnCaptureCounter = CaptureRange.firstWritten;
}

bool tarnCaptureRangeInSoundtrack(const CaptureRangeRecord& range, int32_t soundtrackMs, char* reason,
                                  std::size_t reasonSize) {
    const int32_t last = captureLastFrameIn(soundtrackMs, range.framesPerSecond);
    if (range.firstWritten <= last) return true;
    if (last < 0) {
        std::snprintf(reason, reasonSize,
                      "%s is %d, past the soundtrack's end: the soundtrack (%d ms) ends before frame 0 at %d ms, "
                      "so it has no frames",
                      kFirstVariable, range.firstWritten, soundtrackMs, kMusicOffsetMs);
    } else {
        std::snprintf(reason, reasonSize,
                      "%s is %d, past the soundtrack's end: its last frame at %d frames per second is %d",
                      kFirstVariable, range.firstWritten, range.framesPerSecond, last);
    }
    return false;
}

void tarnCheckCaptureSoundtrack(int32_t soundtrackMs) {
    char reason[256];
    if (!tarnCaptureRangeInSoundtrack(CaptureRange, soundtrackMs, reason, sizeof reason))
        fatalErrorf("Capture mode: %s", reason);
}

int32_t tarnBmpRowSize(int32_t width) { return (width * 3 + 3) & ~3; }

static void put16(unsigned char* at, uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

static void put32(unsigned char* at, uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

void tarnBmpHeader(unsigned char header[kBmpHeaderSize], int32_t width, int32_t height) {
    const uint32_t imageSize = static_cast<uint32_t>(tarnBmpRowSize(width)) * static_cast<uint32_t>(height);
    std::memset(header, 0, kBmpHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<uint32_t>(kBmpHeaderSize) + imageSize);   // file size
    put32(header + 10, kBmpHeaderSize);                                      // pixel data offset
    put32(header + 14, 40);                                                  // information header size
    put32(header + 18, static_cast<uint32_t>(width));
    put32(header + 22, static_cast<uint32_t>(height));   // positive: bottom row first
    put16(header + 26, 1);                               // planes
    put16(header + 28, 24);                              // bits per pixel
    put32(header + 34, imageSize);                       // compression 0, then the image size
    // resolutions and colour counts stay 0
}

bool tarnWriteBmp(const char* path, unsigned char* pixels, int32_t width, int32_t height) {
    const int32_t rowSize = tarnBmpRowSize(width);
    for (int32_t y = 0; y < height; y++) {
        unsigned char* row = pixels + static_cast<std::size_t>(y) * rowSize;
        for (int32_t x = 0; x < width; x++) {
            unsigned char* pixel = row + x * 3;
            const unsigned char red = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = red;
        }
    }

    unsigned char header[kBmpHeaderSize];
    tarnBmpHeader(header, width, height);
    const std::size_t imageSize = static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(height);

    FILE* file = platformOpenFile(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(header, 1, kBmpHeaderSize, file) == kBmpHeaderSize &&
                   std::fwrite(pixels, 1, imageSize, file) == imageSize;
    // The last buffered bytes only reach the disk at the close: a full disk
    // may show there and nowhere else.
    int savedErrno = errno;
    if (std::fclose(file) != 0) {
        written = false;
    } else if (!written) {
        errno = savedErrno;
    }
    return written;
}

void tarnCaptureFileName(char* out, std::size_t size, int32_t number) {
    std::snprintf(out, size, "pim%05i.bmp", number);
}
