#include "demo/compose.h"

#include <cmath>

#include "app/app_state.h"
#include "app/capture.h"
#include "app/demo_config.h"
#include "app/gl/layer.h"
#include "app/render/render_video.h"
#include "demo/content.h"
#include "demo/frame_random.h"
#include "demo/passes.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/render/render_state.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/texture/picture_quads.h"
#include "sound/analysis.h"
#include "sound/music.h"

bool showsScene(float t) { return static_cast<double>(t) < kCreditsTime; }

float captureSeek(int32_t frameIndex) {
    tarnMusicSetMs(captureFrameMs(frameIndex));
    // The frame's own position, not what is heard by now: playback moves on
    // from the seek while this thread waits for a core, and two captures
    // would then differ.
    tarnMusicAnalyseAtMs(captureFrameMs(frameIndex));
    return captureFrameTime(frameIndex, MusicState.tempo);
}

void skipCaptureFrames(int32_t count) {
    static FrameRandom passedOver;
    for (int32_t index = 0; index < count; index++) {
        const float t = captureSeek(index);
        takeFrameRandom(t, AnalysisState.bandSum[3], &passedOver);
    }
}

float clamp01(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

static const ColorRGBA kGlowTint = {0.25f, 0.25f, 0.25f, 1.0f};

void composeWindow(float band2, float band3, const float noisePlace[2]) {
    tarnResetState(&tarnBlack);
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The row shift follows the high band; the blocky displacement sets in
    // when the third band passes 0.4 and is at full strength from 40.4.
    const float vaaka = static_cast<float>(0.0025 * band3);
    const float blokki = clamp01(static_cast<float>(0.025 * band2 - 0.01));
    distortPass(glowChain[0], noiseTexture, vaaka, blokki, noisePlace[0], noisePlace[1]);
    for (int k = 1; k <= 6; k++) {
        // Level 5 (1/32 of the screen) darkens instead of adding.
        const RenderFlags blend = (k == 5) ? RF_BLEND_INV_MUL : RF_BLEND_ADD;
        tarnDrawTargetTinted(glowChain[k], &kGlowTint, RF_NO_DEPTH_TEST | blend);
    }
}

void composeScene(float t, float band2, float band3) {
    static FrameRandom random;
    takeFrameRandom(t, band3, &random);

    tarnPushTarget(sceneTarget);
    drawScene(t, 1.0f, random.lines);
    tarnPopTarget();

    // The blurred scene fades into the trail over the first 17 units; from
    // then on the trail is replaced every frame.
    tarnPushTarget(trailTarget);
    blurPass(sceneTarget, clamp01(static_cast<float>(t / 17.0)), static_cast<float>(1.0 + band2));
    tarnPopTarget();

    tarnPushTarget(glowChain[0]);
    reflectorPass(trailTarget, t, clamp01(band2), 0, 0, 0.0f);
    tarnPopTarget();

    for (int k = 0; k < kGlowLevels - 1; k++) {
        tarnPushTarget(glowChain[k + 1]);
        downsamplePass(glowChain[k], &tarnWhite);
        tarnPopTarget();
    }

    composeWindow(band2, band3, random.noisePlace);
}

void composeCredits() {
    tarnResetState(&tarnBlack);
    tarnDrawPicture(creditsTexture, 1.0f, 0);
}

float frameClock() {
    if (AppState.frameSource == FRAME_SOURCE_LIVE) {
        const float t = tarnMusicGetTime();
        tarnMusicAnalyse();
        return t;
    }
    // Every frame advances the soundtrack by a fixed step, however long it
    // took to draw: the pictures make a steady 25 (or the run's own rate)
    // frames per second.
    const int32_t index = AppState.captureFrameIndex;
    AppState.captureFrameIndex = index + 1;
    return captureSeek(index);
}

void composeFrame() {
    const float t = frameClock();

    if (showsScene(t))
        composeScene(t, AnalysisState.bandSum[2], AnalysisState.bandSum[3]);
    else
        composeCredits();

    if (AppState.frameSource != FRAME_SOURCE_LIVE) {
        // Run-up frames are drawn only for what the trail carries forward.
        const int32_t next = AppState.captureFrameIndex;
        if (next > CaptureRange.firstWritten)
            AppState.frameSource == FRAME_SOURCE_RENDER ? tarnRenderVideoFrame() : tarnCaptureFrame();
        // The last frame is the one before the soundtrack's end: every frame
        // up to there is written however slowly they render. (A looping
        // soundtrack never ends, in capture mode as in a normal run, until
        // the frames' positions no longer fit.) A run of one stretch ends
        // after its last frame.
        const int32_t fps = CaptureRange.framesPerSecond;
        const int32_t lastFrame = DemoConfig.loop == 0 ? captureLastFrameIn(tarnMusicLengthMs(), fps)
                                                        : captureLastFrameThatFits(fps);
        if (next > lastFrame || (CaptureRange.lastWritten >= 0 && next > CaptureRange.lastWritten))
            AppState.quitRequested++;
    }
}
