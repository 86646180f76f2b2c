#include "app/render/render_range.h"

#include <cstdio>

#include "app/capture.h"
#include "sound/music.h"

int32_t tarnShowFrameCount(int64_t lengthMs, int32_t fps) {
    // Capture mode's own last frame, so a render and a capture of the same
    // soundtrack end on the same frame.
    const int64_t length = lengthMs < INT32_MAX ? lengthMs : INT32_MAX;
    return captureLastFrameIn(int32_t(length), fps) + 1;
}

int32_t tarnFrameAtUs(int64_t microseconds, int32_t fps) {
    const int64_t after = microseconds - int64_t(kMusicOffsetMs) * 1000;
    if (after <= 0) return 0;
    const int64_t frame = (after * fps + 999999) / 1000000;
    return frame > INT32_MAX ? INT32_MAX : int32_t(frame);
}

int32_t tarnRunUpFrames(int32_t first, int32_t fps) {
    int32_t count = 0;
    double sum = 0.0;
    while (count < first && sum < 400.0) {
        count++;
        sum += double(first - count) / (16.0 * fps);
    }
    return count;
}


bool tarnRenderRange(const RenderOptions& options, int64_t lengthMs, RenderRange* out, char* reason,
                     std::size_t reasonSize) {
    RenderRange range;
    range.fps = options.fps;
    const int32_t frames = tarnShowFrameCount(lengthMs, options.fps);
    if (frames == 0) {
        std::snprintf(reason, reasonSize, "the soundtrack (%.3f s) ends before the show's first frame at %.1f s",
                      lengthMs / 1000.0, kMusicOffsetMs / 1000.0);
        return false;
    }
    range.first = 0;
    range.last = frames - 1;
    if (options.framesGiven) {
        if (options.firstFrame > range.last) {
            std::snprintf(reason, reasonSize, "--frames %d-%d starts after the show's last frame (%d at %d fps)",
                          options.firstFrame, options.lastFrame, range.last, options.fps);
            return false;
        }
        if (options.lastFrame > range.last) {
            std::snprintf(reason, reasonSize, "--frames %d-%d ends after the show's last frame (%d at %d fps)",
                          options.firstFrame, options.lastFrame, range.last, options.fps);
            return false;
        }
        range.first = options.firstFrame;
        range.last = options.lastFrame;
    }
    if (options.fromGiven) range.first = tarnFrameAtUs(options.fromUs, options.fps);
    if (options.toGiven) {
        const int32_t end = tarnFrameAtUs(options.toUs, options.fps);
        if (end <= range.first) {
            std::snprintf(reason, reasonSize, "--to %s leaves no frame after --from %s", options.toText.c_str(),
                          options.fromGiven ? options.fromText.c_str() : "0");
            return false;
        }
        if (end - 1 < range.last) range.last = end - 1;
    }
    if (range.first > range.last) {
        std::snprintf(reason, reasonSize, "--from %s is after the soundtrack's end (%.3f s)",
                      options.fromText.c_str(), lengthMs / 1000.0);
        return false;
    }
    range.runUp = tarnRunUpFrames(range.first, options.fps);
    *out = range;
    return true;
}

std::vector<FrameStretch> tarnSplitFrames(int32_t first, int32_t last, int32_t count) {
    std::vector<FrameStretch> stretches;
    const int64_t frames = int64_t(last) - first + 1;
    if (frames <= 0 || count <= 0) return stretches;
    if (count > frames) count = int32_t(frames);
    int32_t at = first;
    for (int32_t k = 0; k < count; k++) {
        const int32_t size = int32_t(frames / count + (k < frames % count ? 1 : 0));
        stretches.push_back({at, at + size - 1});
        at += size;
    }
    return stretches;
}
