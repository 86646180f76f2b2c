// The video render's entry: --render, --join and --split. The show is drawn
// as capture mode draws it (each frame a fixed step of the soundtrack), off
// screen at exactly the size asked, each frame streamed to ffmpeg.
#include "app/show_render.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/capture.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/render/render_encoder.h"
#include "app/soundtrack.h"
#include "app/render/render_jobs.h"
#include "app/render/render_join.h"
#include "app/render/render_options.h"
#include "app/render/render_output.h"
#include "app/render/render_range.h"
#include "app/render/render_split.h"
#include "app/render/render_video.h"
#include "app/setup/setup_dialog.h"
#include "app/show.h"
#include "platform/messages.h"
#include "platform/offscreen.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "sound/music.h"

// The soundtrack's length in ms, decoded here before anything opens: the
// range is checked before a window or the encoder starts. The show that
// follows in this process plays the stream decoded here.
static int64_t soundtrackLengthMs() {
    std::size_t size = 0;
    unsigned char* data = tarnReadFile(kSoundtrackPath, &size);
    char reason[256] = "";
    const PlatformSoundStream* stream =
        data ? tarnMusicOpenAhead(tarnSoundtrackFile(), data, size, reason, sizeof reason) : nullptr;
    if (!stream) {
        fatalErrorf("%s holds no MP3 audio: %s", kSoundtrackPath, reason);
        return 0;
    }
    return platformSoundLengthMs(stream);
}

// Draws frames range.first - runUp .. range.last into the encoder.
static int renderHere(const RenderOptions& options, const RenderRange& range) {
    char reason[1024];
    EncoderSettings settings;
    settings.output = options.output;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.crf = options.crf;
    settings.firstFrame = range.first;
    settings.frameCount = range.last - range.first + 1;
    settings.withSound = !options.framesGiven;
    if (options.framesGiven)
        settings.comment =
            tarnStretchComment(range.first, range.last, options.fps, options.width, options.height, options.crf);
    if (!tarnStartEncoder(settings, reason, sizeof reason)) {
        std::fprintf(stderr, "velotrine: %s\n", reason);
        return 1;
    }

    CaptureRange.framesPerSecond = range.fps;
    CaptureRange.firstWritten = range.first;
    CaptureRange.firstDrawn = range.first - range.runUp;
    CaptureRange.lastWritten = range.last;
    AppState.captureFrameIndex = CaptureRange.firstDrawn;

    const int32_t total = range.last - range.first + 1;
    if (options.progressFd < 0) {
        tarnSayRendering(total, options.width, options.height, options.fps, options.output);
        if (range.first > 0 || options.fromGiven || options.toGiven || options.framesGiven)
            std::fprintf(stderr, " (frames %d to %d, %d drawn before them)", range.first, range.last, range.runUp);
        std::fprintf(stderr, "\n");
    }
    tarnStartProgress(&RenderVideoProgress, total, options.progressFd);

    StartUpRequest request;
    request.frameSource = FRAME_SOURCE_RENDER;
    request.renderWidth = options.width;
    request.renderHeight = options.height;
    request.gl = options.gl;
    startDemo(request);
    while (AppState.quitRequested == 0 && platformStopSignal() == 0) {
        PlatformMessage message;
        while (platformPeekMessage(&message)) platformDispatchMessage(message);
        runFrame();
    }
    // The last frames handed to the encoder's thread are written first.
    const bool drained = tarnDrainEncoder();
    tarnEndProgress(&RenderVideoProgress);
    stopDemo();

    const int32_t frames = tarnEncodedFrames();
    const bool stopped = platformStopSignal() != 0;
    // Only a video of every frame asked replaces the output.
    const bool whole = !stopped && drained && !tarnRenderVideoFailed() && frames == total;
    EncoderResult result;
    const bool encoded = tarnFinishEncoder(whole, &result);
    int code = 0;
    if (!encoded) {
        std::fprintf(stderr, "velotrine: %s\n", result.reason.c_str());
        code = 1;
    } else if (tarnRenderVideoFailed() || (!drained && !stopped)) {
        // (A stop gives up the frame being handed over: not a failure.)
        if (!stopped) std::fprintf(stderr, "velotrine: ffmpeg stopped taking frames\n");
        code = 1;
    } else if (!stopped && frames != total) {
        std::fprintf(stderr, "velotrine: the render ended after %d of its %d frames\n", frames, total);
        code = 1;
    }
    if (frames == 0 && code == 0) code = 1;
    if (options.progressFd < 0) tarnSayRenderEnd(tarnEncoderOutput(), result.end, frames, options.fps, stopped);
    if (stopped) return 128 + platformStopSignal();
    return code;
}

int tarnRunRenderMode(const RenderOptions& options) {
    // First of all, so that Ctrl-C during start-up already stops cleanly.
    platformCatchStopSignals();
    char reason[1024];
    platformUseOffscreenVideo();
    // A fatal error must end the render, not return into it.
    unsetenv("FUCK_TARN");

    // A stretch's progress descriptor, handed to it on purpose, goes no
    // further (not to its ffmpeg).
    if (options.progressFd >= 0) platformKeepFromChildren(options.progressFd);

    if (options.command == RENDER_JOIN) {
        int32_t frames = 0;
        if (!tarnJoinStretches(options.output, options.parts, false, soundtrackLengthMs(), &frames, reason,
                               sizeof reason)) {
            std::fprintf(stderr, "velotrine: %s\n", reason);
            return platformStopSignal() ? 128 + platformStopSignal() : 1;
        }
        RenderOutput written;
        written.path = options.output;
        tarnSayRenderEnd(written, OUTPUT_WHOLE, frames, 0, false);
        return 0;
    }

    RenderRange range;
    const int64_t soundtrackMs = soundtrackLengthMs();
    if (!tarnRenderRange(options, soundtrackMs, &range, reason, sizeof reason)) {
        std::fprintf(stderr, "velotrine: %s\n", reason);
        return 1;
    }
    if (options.command == RENDER_SPLIT) {
        for (const FrameStretch& s :
             tarnBalancedSplit(range.first, range.last, options.split, range.fps, kShowFrameCosts))
            std::printf("%d-%d\n", s.first, s.last);
        return 0;
    }
    const int32_t jobs = tarnRenderJobs(options, range);
    if (jobs > 1 && range.last > range.first) {
        // This process only hands out stretches and joins them: its jobs
        // decode the sound themselves.
        tarnMusicCloseAhead();
        return tarnRenderWithJobs(options, range, jobs, soundtrackMs);
    }
    return renderHere(options, range);
}
