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
#include "platform/file_system.h"
#include "app/soundtrack.h"
#include "app/render/render_jobs.h"
#include "app/render/render_join.h"
#include "app/render/render_options.h"
#include "app/render/render_range.h"
#include "app/render/render_video.h"
#include "app/setup/setup_dialog.h"
#include "app/show.h"
#include "platform/messages.h"
#include "platform/offscreen.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "sound/music.h"

// The soundtrack's length in ms, decoded here once before anything opens:
// the range is checked before a window or the encoder starts.
static int64_t soundtrackLengthMs() {
    std::size_t size = 0;
    unsigned char* data = tarnReadFile(kSoundtrackPath, &size);
    char reason[256] = "";
    PlatformSoundStream* stream = data ? platformSoundOpen(data, size, false, reason, sizeof reason) : nullptr;
    std::free(data);
    if (!stream) {
        fatalErrorf("%s holds no MP3 audio: %s", kSoundtrackPath, reason);
        return 0;
    }
    const int64_t length = platformSoundLengthMs(stream);
    platformSoundCloseStream(stream);
    return length;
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

    tarnSetRenderChoices(options.width, options.height);
    AppState.captureMode = kCaptureModeVideo;
    CaptureRange.framesPerSecond = range.fps;
    CaptureRange.firstWritten = range.first;
    CaptureRange.firstDrawn = range.first - range.runUp;
    CaptureRange.lastWritten = range.last;
    AppState.captureFrameIndex = CaptureRange.firstDrawn;

    const int32_t total = range.last - range.first + 1;
    if (options.progressFd < 0) {
        std::fprintf(stderr, "Rendering %d frames at %dx%d, %d per second, to %s", total, options.width,
                     options.height, options.fps, options.output.c_str());
        if (range.first > 0 || options.fromGiven || options.toGiven || options.framesGiven)
            std::fprintf(stderr, " (frames %d to %d, %d drawn before them)", range.first, range.last, range.runUp);
        std::fprintf(stderr, "\n");
    }
    tarnStartProgress(&RenderVideoProgress, total, options.progressFd);

    startDemo(StartUpRequest{});
    while (AppState.quitRequested == 0 && platformStopSignal() == 0) {
        PlatformMessage message;
        while (platformPeekMessage(&message)) platformDispatchMessage(message);
        runFrame();
    }
    tarnEndProgress(&RenderVideoProgress);
    stopDemo();

    const int32_t frames = tarnEncodedFrames();
    const bool encoded = tarnFinishEncoder(reason, sizeof reason);
    int code = 0;
    if (tarnRenderVideoFailed() || !encoded) {
        std::fprintf(stderr, "velotrine: %s\n", encoded ? "ffmpeg stopped taking frames" : reason);
        code = 1;
    }
    if (frames == 0) {
        platformRemoveFile(options.output.c_str());
        if (options.progressFd < 0) std::fprintf(stderr, "velotrine: no frame was rendered.\n");
        if (code == 0) code = 1;
    } else if (options.progressFd < 0) {
        if (platformStopSignal()) std::fprintf(stderr, "Interrupted after %d frames.\n", frames);
        if (encoded) std::fprintf(stderr, "Wrote %s (%d frames, %.2f s).\n", options.output.c_str(), frames,
                                  double(frames) / options.fps);
    }
    if (platformStopSignal()) return 128 + platformStopSignal();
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
        std::fprintf(stderr, "Wrote %s (%d frames).\n", options.output.c_str(), frames);
        return 0;
    }

    RenderRange range;
    const int64_t soundtrackMs = soundtrackLengthMs();
    if (!tarnRenderRange(options, soundtrackMs, &range, reason, sizeof reason)) {
        std::fprintf(stderr, "velotrine: %s\n", reason);
        return 1;
    }
    if (options.command == RENDER_SPLIT) {
        for (const FrameStretch& s : tarnSplitFrames(range.first, range.last, options.split))
            std::printf("%d-%d\n", s.first, s.last);
        return 0;
    }
    if (options.jobs > 1 && range.last > range.first) return tarnRenderWithJobs(options, range, soundtrackMs);
    return renderHere(options, range);
}
