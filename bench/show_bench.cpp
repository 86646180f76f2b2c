// What one frame of the show costs and where the time goes, each reported as
// a ratio against a baseline measured in the same run:
//   - one whole scene frame at 1024 x 768 (composition and swap) against a
//     frame that only clears and swaps, and each stage of it (scene without
//     and with the sprites, trail blur, emboss, the seven downsamples, the
//     distortion, the glow layers, the credits frame) against the same base;
//   - the show's own processor work of a frame (analysis, scene values, line
//     walk, sprite rotations, depth keys, sort, selection and quad corners),
//     the GL driver left out, against the 40 ms of a frame at 25 frames per
//     second (goal: under 5 %); the same whole frame on 16 x 9 targets gives
//     an upper bound that includes the driver's own processor work;
//   - start-up from the end of the dialog to the first black frame, without
//     the 2-second pause (goal: under 3 s at 1024 x 768), timed once.
// Needs an X server at least 1024 x 768 (xvfb-run -s "-screen 0 1280x1024x24")
// and the content in $TARN_BUILD_DIR/data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/input.h"
#include "app/window.h"
#include "bench/bench_display.h"
#include "bench/ratio_reporter.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/passes.h"
#include "demo/scene.h"
#include "engine/geometry/math.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"
#include "engine/render/render_target.h"
#include "engine/texture/generated.h"
#include "engine/texture/texture.h"
#include "sound/analysis.h"

namespace {

constexpr float kBenchTime = 8.0f;   // mid-show: zoomed half-way, trail half faded in
constexpr float kBand2 = 1.0f, kBand3 = 5.0f;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct StartupTimes {
    double window = 0, content = 0, firstFrame = 0, total = 0;
};

// The start-up after the dialog: window and context, extension checks,
// render targets, alpha check, white texture, the show's content, the first
// black frame.
bool startUp(StartupTimes* times) {
    useBenchDisplay(1024, 768);
    DemoConfig.aspect = 4.0f / 3.0f;
    DemoConfig.aspectFactor = 0.75f;
    const Clock::time_point start = Clock::now();
    if (!tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc)) return false;
    tarnInitExtensions();
    tarnInitRenderTargets();
    tarnCheckAlphaChannel();
    tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    glFinish();
    times->window = secondsSince(start);
    const Clock::time_point content = Clock::now();
    createContent();
    glFinish();
    times->content = secondsSince(content);
    const Clock::time_point frame = Clock::now();
    tarnResetState(&tarnBlack);
    tarnSwapBuffers();
    glFinish();
    times->firstFrame = secondsSince(frame);
    times->total = secondsSince(start);
    AppState.startupDone = 1;
    tarnResetState(&tarnBlack);
    return DemoConfig.width == 1024 && DemoConfig.height == 768;
}

void finishFrame() {
    tarnSwapBuffers();
    glFinish();
}

void BM_ClearAndSwap(benchmark::State& state) {
    for (auto _ : state) {
        tarnResetState(&tarnBlack);
        finishFrame();
    }
}

void BM_WholeSceneFrame(benchmark::State& state) {
    for (auto _ : state) {
        composeScene(kBenchTime, kBand2, kBand3);
        finishFrame();
    }
}

void BM_CreditsFrame(benchmark::State& state) {
    for (auto _ : state) {
        composeCredits();
        finishFrame();
    }
}

// The scene into its target: sky, box, lines, sprites.
void BM_Scene(benchmark::State& state) {
    static SceneLines lines;
    for (auto _ : state) {
        walkSceneLines(kBand3, &lines);
        tarnPushTarget(sceneTarget);
        drawScene(kBenchTime, 1.0f, lines);
        tarnPopTarget();
        glFinish();
    }
}

// The sprites alone over a cleared scene target.
void BM_CloudSprites(benchmark::State& state) {
    const Camera camera = sceneCamera(sceneValuesAt(kBenchTime));
    for (auto _ : state) {
        tarnPushTarget(sceneTarget);
        tarnResetState(&tarnBlack);
        tarnApplyCamera(&camera);
        drawCloudSprites(kBenchTime, &camera);
        tarnPopTarget();
        glFinish();
    }
}

void BM_ClearSceneTarget(benchmark::State& state) {
    for (auto _ : state) {
        tarnPushTarget(sceneTarget);
        tarnResetState(&tarnBlack);
        tarnPopTarget();
        glFinish();
    }
}

void BM_TrailBlurPass(benchmark::State& state) {
    for (auto _ : state) {
        tarnPushTarget(trailTarget);
        blurPass(sceneTarget, kBenchTime / 17.0f, 1.0f + kBand2);
        tarnPopTarget();
        glFinish();
    }
}

void BM_ReflectorPass(benchmark::State& state) {
    for (auto _ : state) {
        tarnPushTarget(glowChain[0]);
        reflectorPass(trailTarget, kBenchTime, kBand2, 0, 0, 0.0f);
        tarnPopTarget();
        glFinish();
    }
}

void BM_SevenDownsamples(benchmark::State& state) {
    for (auto _ : state) {
        for (int k = 0; k < kGlowLevels - 1; k++) {
            tarnPushTarget(glowChain[k + 1]);
            downsamplePass(glowChain[k], &tarnWhite);
            tarnPopTarget();
        }
        glFinish();
    }
}

void BM_DistortOntoWindow(benchmark::State& state) {
    for (auto _ : state) {
        tarnResetState(&tarnBlack);
        distortPass(glowChain[0], noiseTexture, 0.0025f * kBand3, clamp01(0.025f * kBand2 - 0.01f), tarnRandomFloat(),
                    tarnRandomFloat());
        glFinish();
    }
}

void BM_WindowWithGlowLayers(benchmark::State& state) {
    for (auto _ : state) {
        const float noisePlace[2] = {tarnRandomFloat(), tarnRandomFloat()};
        composeWindow(kBand2, kBand3, noisePlace);
        glFinish();
    }
}

// The processor work the show itself does for one frame, without GL calls.
void BM_ShowProcessorWork(benchmark::State& state) {
    std::vector<float> spectrum(512);
    for (int i = 0; i < 512; i++) spectrum[i] = 0.02f * float((i * 7919) % 13) / 13.0f;
    static float rotations[kCloudPoints];
    static Vec3 linePoints[kSceneLines * kMaxLineVertices];
    for (auto _ : state) {
        tarnAnalyseStep(spectrum.data(), 0.5f, 0.4f);
        const SceneValues values = sceneValuesAt(kBenchTime);
        const Camera camera = sceneCamera(values);
        sceneLinePoints(lineVertexCount(10.0f), linePoints);   // the longest lines
        cloudSpriteRotations(kBenchTime, rotations, kCloudPoints);
        void* mark = tarnScratchAlloc(0);
        tarnParticleKeys(cloudPoints, cloudPointCount, &camera, PARTICLE_SORT | PARTICLE_ROTATE, nullptr);
        tarnRadixSortPairs(cloudPointCount);
        int* indices = static_cast<int*>(tarnScratchAlloc(sizeof(int) * cloudPointCount));
        float* keys = static_cast<float*>(tarnScratchAlloc(sizeof(float) * cloudPointCount));
        const int kept = tarnSelectParticles(nullptr, nullptr, cloudPointCount, PARTICLE_SORT | PARTICLE_ROTATE,
                                             indices, keys);
        Vec3* corners = static_cast<Vec3*>(tarnScratchAlloc(sizeof(Vec3) * 4 * kParticleBatch));
        float* texCoords = static_cast<float*>(tarnScratchAlloc(sizeof(float) * 8 * kParticleBatch));
        float* colours = static_cast<float*>(tarnScratchAlloc(sizeof(float) * 16 * kParticleBatch));
        const Vec3 right{1, 0, 0}, up{0, 1, 0};
        for (int first = 0; first < kept; first += kParticleBatch) {
            const int n = kept - first < kParticleBatch ? kept - first : kParticleBatch;
            tarnFillParticleQuads(cloudPoints, rotations, nullptr, nullptr, indices + first, n, &right, &up, 3.0f,
                                  0.1f, PARTICLE_SORT | PARTICLE_ROTATE, corners, texCoords, colours);
        }
        benchmark::DoNotOptimize(corners[0]);
        tarnScratchFree(mark);
    }
}

// 40 ms, the length of one frame at 25 frames per second, as a benchmark of
// its own so the ratio has a base in the same table.
void BM_FortyMilliseconds(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.040);
}

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Scene)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CloudSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClearSceneTarget)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TrailBlurPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReflectorPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SevenDownsamples)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DistortOntoWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WindowWithGlowLayers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ShowProcessorWork)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FortyMilliseconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole scene frame with every target at 16 x 9: rasterisation is next
// to nothing, what stays is the processor work of the show and of the driver.
double tinyFrameSeconds() {
    RenderTarget* saved[2 + kGlowLevels] = {sceneTarget, trailTarget};
    for (int k = 0; k < kGlowLevels; k++) saved[2 + k] = glowChain[k];
    const int32_t width = DemoConfig.width, height = DemoConfig.height;
    AppState.startupDone = 1;
    sceneTarget = tarnCreateRenderTarget(16, 9, 0);
    trailTarget = tarnCreateRenderTarget(16, 9, 0);
    int32_t widths[kGlowLevels], heights[kGlowLevels];
    glowChainSizes(16, 9, widths, heights);
    for (int k = 0; k < kGlowLevels; k++) glowChain[k] = tarnCreateRenderTarget(widths[k], heights[k], 0);
    DemoConfig.width = 16;
    DemoConfig.height = 12;   // the window's band: 16 x 9
    const int frames = 50;
    composeScene(kBenchTime, kBand2, kBand3);
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; i++) {
        composeScene(kBenchTime, kBand2, kBand3);
        glFinish();
    }
    const double seconds = secondsSince(start) / frames;
    DemoConfig.width = width;
    DemoConfig.height = height;
    sceneTarget = saved[0];
    trailTarget = saved[1];
    for (int k = 0; k < kGlowLevels; k++) glowChain[k] = saved[2 + k];
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const char* build = std::getenv("TARN_BUILD_DIR");
    if (!build || chdir(build) != 0) {
        std::fprintf(stderr, "set TARN_BUILD_DIR to the build folder (its data/ holds the content)\n");
        return 1;
    }
    StartupTimes times;
    if (!startUp(&times)) {
        std::fprintf(stderr, "no 1024 x 768 GL context: run under an X server of at least that size\n");
        return 1;
    }
    std::printf("start-up to the first black frame (no pause): %.3f s (goal < 3 s): window, checks and "
                "start-up texture %.3f s, content %.3f s, first frame %.3f s\n",
                times.total, times.window, times.content, times.firstFrame);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::WallTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* stage : {"BM_WholeSceneFrame", "BM_CreditsFrame", "BM_Scene", "BM_CloudSprites",
                              "BM_ClearSceneTarget", "BM_TrailBlurPass", "BM_ReflectorPass", "BM_SevenDownsamples",
                              "BM_DistortOntoWindow", "BM_WindowWithGlowLayers"})
        reporter.ratio(stage, "BM_ClearAndSwap");
    reporter.ratio("BM_ShowProcessorWork", "BM_FortyMilliseconds");
    const double tiny = tinyFrameSeconds();
    std::printf("whole scene frame on 16 x 9 targets (show and driver processor work): %.2f ms = %.1f %% of 40 ms\n",
                tiny * 1000.0, tiny / 0.040 * 100.0);
    benchmark::Shutdown();
    tarnCloseWindow();
    return 0;
}
