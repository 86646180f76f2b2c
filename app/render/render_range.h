#pragma once
// Which frames a video render draws: capture mode's frame N shows the
// soundtrack at 1400 ms + N x 1000/fps ms, so a stretch of the show given in
// soundtrack time is a range of frame numbers, and a stretch that does not
// start at frame 0 draws some frames before it (the run-up) for the trail
// they leave.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/render/render_options.h"

struct RenderRange {
    int32_t fps = 25;
    int32_t first = 0;     // first frame in the video
    int32_t last = -1;     // last frame in the video
    int32_t runUp = 0;     // frames drawn, not written, before the first
};

struct FrameStretch {
    int32_t first;
    int32_t last;
};

// Frames of the whole show for a soundtrack of lengthMs (lead-in included):
// those whose position lies before the end. 0 when the soundtrack is no
// longer than its lead-in.
int32_t tarnShowFrameCount(int64_t lengthMs, int32_t fps);
// The first frame at or after a soundtrack position (0 before frame 0's).
int32_t tarnFrameAtUs(int64_t microseconds, int32_t fps);
// Frames to draw before frame `first`. Each frame fades its picture over the
// trail with a weight of t/17 at demo time t, so early in the show a frame
// carries its history for long and late in it hardly at all: frames are
// drawn before the first until their demo times add up to 400 (measured at
// 640x360: a first frame matches a whole run's, 99.9 % of values within 3
// levels, once they add up to 150-345), or from frame 0.
int32_t tarnRunUpFrames(int32_t first, int32_t fps);
// The range of a --render (its --from/--to or --frames) in a soundtrack of
// lengthMs. False with a one-line reason when it holds no frame of the show
// (--from past the end, --to before --from, --frames past the last frame).
bool tarnRenderRange(const RenderOptions& options, int64_t lengthMs, RenderRange* out, char* reason,
                     std::size_t reasonSize);
// first..last cut into `count` consecutive stretches as even as can be (fewer
// when there are fewer frames than stretches).
std::vector<FrameStretch> tarnSplitFrames(int32_t first, int32_t last, int32_t count);
