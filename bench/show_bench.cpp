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
//     the 2-second pause (goal: under 3 s at 1024 x 768), timed once;
//   - every GL benchmark again drawn through OpenGL ES 3.0 (the layer's ES
//     backend: the fixed-function state as generated shaders) against the
//     same on desktop GL (the driver's own emulation of it), ES / desktop,
//     so below 1 is the ES path faster. Whole frames at the demo times the
//     pictures are compared at (0.5, 2, 6, 10 the clouds, 14 the relief box,
//     the credits for 17.5) are among them, with this benchmark's bands. A
//     process keeps the backend of its first context, so the ES side is a
//     child of its own (forked before any window) with the content made
//     again, told over a pipe which benchmark to run next. Each drawing
//     benchmark runs in short rounds on one side and at once on the other,
//     in turns which goes first, and the medians are reported (see rounds):
//     the load of a shared machine moves within seconds. --benchmark_filter
//     applies to both sides.
// Needs an X server at least 1024 x 768 (xvfb-run -s "-screen 0 1280x1024x24")
// and the content in $TARN_BUILD_DIR/data.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/gl/layer.h"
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

// The start-up after the dialog: window and context (with the GL `gl` names),
// extension checks, render targets, alpha check, white texture, the show's
// content, the first black frame.
bool startUp(TglBackendChoice gl, StartupTimes* times) {
    useBenchDisplay(1024, 768);
    tglLayer.choice = gl;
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
    return DemoConfig.width == 1024 && DemoConfig.height == 768 && tglLayer.es == (gl == TGL_BACKEND_ES);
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

// A whole scene frame at demo time range(0) / 10, with the benchmark's bands.
void BM_SceneFrameAt(benchmark::State& state) {
    const float t = float(state.range(0)) / 10.0f;
    for (auto _ : state) {
        composeScene(t, kBand2, kBand3);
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

// One benchmark as it is registered: name, function, argument (-1: none),
// minimum time; on drawing ones the ES side runs it too.
struct BenchEntry {
    const char* name;
    void (*function)(benchmark::State&);
    int64_t arg;
    double minTime;
    bool draws;
};
const BenchEntry kBenches[] = {
    {"BM_ClearAndSwap", BM_ClearAndSwap, -1, 1.0, true},
    {"BM_WholeSceneFrame", BM_WholeSceneFrame, -1, 3.0, true},
    {"BM_SceneFrameAt", BM_SceneFrameAt, 5, 2.0, true},
    {"BM_SceneFrameAt", BM_SceneFrameAt, 20, 2.0, true},
    {"BM_SceneFrameAt", BM_SceneFrameAt, 60, 2.0, true},
    {"BM_SceneFrameAt", BM_SceneFrameAt, 100, 2.0, true},
    {"BM_SceneFrameAt", BM_SceneFrameAt, 140, 2.0, true},
    {"BM_CreditsFrame", BM_CreditsFrame, -1, 1.0, true},
    {"BM_Scene", BM_Scene, -1, 2.0, true},
    {"BM_CloudSprites", BM_CloudSprites, -1, 2.0, true},
    {"BM_ClearSceneTarget", BM_ClearSceneTarget, -1, 1.0, true},
    {"BM_TrailBlurPass", BM_TrailBlurPass, -1, 1.0, true},
    {"BM_ReflectorPass", BM_ReflectorPass, -1, 1.0, true},
    {"BM_SevenDownsamples", BM_SevenDownsamples, -1, 1.0, true},
    {"BM_DistortOntoWindow", BM_DistortOntoWindow, -1, 1.0, true},
    {"BM_WindowWithGlowLayers", BM_WindowWithGlowLayers, -1, 1.0, true},
    {"BM_ShowProcessorWork", BM_ShowProcessorWork, -1, 1.0, false},
    {"BM_FortyMilliseconds", BM_FortyMilliseconds, -1, 0.0, false},
};

// "BM_SceneFrameAt/5", as the reporter keys it; the ES side's with "ES/" in front.
std::string benchName(const BenchEntry& entry, const char* prefix = "") {
    std::string name = std::string(prefix) + entry.name;
    if (entry.arg >= 0) name += "/" + std::to_string(entry.arg);
    return name;
}

// The filter that runs that one benchmark and no other.
std::string onlyThat(const std::string& name) { return "^" + name + "(/|$)"; }

// A drawing benchmark runs in rounds (SHOW_BENCH_ROUNDS, default 5), each
// on desktop and on ES one after the other and in turns which goes first,
// each for this share of its minimum time (of wall time: the driver's
// threads do the drawing); the figures are the rounds' medians.
constexpr double kRoundShare = 4.0;

int rounds() {
    const char* text = std::getenv("SHOW_BENCH_ROUNDS");
    const int n = text ? std::atoi(text) : 5;
    return n > 0 ? n : 5;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void registerBenchmarks(const char* prefix, bool drawingOnly) {
    for (const BenchEntry& entry : kBenches) {
        if (drawingOnly && !entry.draws) continue;
        benchmark::internal::Benchmark* b =
            benchmark::RegisterBenchmark((std::string(prefix) + entry.name).c_str(), entry.function);
        if (entry.arg >= 0) b->Arg(entry.arg);
        b->Unit(benchmark::kMillisecond);
        if (entry.function == BM_FortyMilliseconds)
            b->UseManualTime()->Iterations(1);
        else if (entry.draws)
            b->UseRealTime()->MeasureProcessCPUTime()->MinTime(entry.minTime / kRoundShare);
        else
            b->MinTime(entry.minTime);
    }
}

const char* const kStages[] = {"BM_WholeSceneFrame", "BM_CreditsFrame",     "BM_Scene",
                               "BM_CloudSprites",    "BM_ClearSceneTarget", "BM_TrailBlurPass",
                               "BM_ReflectorPass",   "BM_SevenDownsamples", "BM_DistortOntoWindow",
                               "BM_WindowWithGlowLayers"};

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

namespace {

const char kEsPrefix[] = "ES/";

// The ES side, in the forked child: its start-up, then one benchmark for
// each name read from `in`, its wall and processor seconds written back to
// `out` ("-1 -1" when it did not run).
int runEsSide(int argc, char** argv, FILE* in, FILE* out) {
    StartupTimes times;
    if (!startUp(TGL_BACKEND_ES, &times)) {
        std::fprintf(stderr, "no 1024 x 768 OpenGL ES 3.0 context: the ES side is left out\n");
        return 1;
    }
    std::printf("OpenGL ES 3.0 side: %s, %s; start-up to the first black frame (no pause) %.3f s\n",
                reinterpret_cast<const char*>(tglGetString(GL_VERSION)),
                reinterpret_cast<const char*>(tglGetString(GL_RENDERER)), times.total);
    std::fflush(stdout);
    registerBenchmarks(kEsPrefix, true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::WallTime);
    reporter.setQuiet(true);
    std::fprintf(out, "ready\n");
    std::fflush(out);
    char name[256];
    while (std::fscanf(in, "%255s", name) == 1) {
        benchmark::RunSpecifiedBenchmarks(&reporter, onlyThat(name));
        std::fflush(stdout);
        const auto wall = reporter.times().find(name);
        const auto processor = reporter.processorTimes().find(name);
        const bool ran = wall != reporter.times().end() && processor != reporter.processorTimes().end();
        std::fprintf(out, "%.17g %.17g\n", ran ? wall->second : -1.0, ran ? processor->second : -1.0);
        std::fflush(out);
    }
    benchmark::Shutdown();
    tarnCloseWindow();
    return 0;
}

// The ES side's child process and the pipes to it.
struct EsSide {
    pid_t child = -1;
    FILE* toChild = nullptr;
    FILE* fromChild = nullptr;
};

// Forks the ES side before this process opens any window; false when it
// did not start or made no ES context.
bool startEsSide(int argc, char** argv, EsSide* side) {
    int down[2], up[2];
    if (pipe(down) != 0) return false;
    if (pipe(up) != 0) return false;
    std::fflush(stdout);
    std::fflush(stderr);
    side->child = fork();
    if (side->child < 0) return false;
    if (side->child == 0) {
        close(down[1]);
        close(up[0]);
        FILE* in = fdopen(down[0], "r");
        FILE* out = fdopen(up[1], "w");
        std::exit(in && out ? runEsSide(argc, argv, in, out) : 1);
    }
    close(down[0]);
    close(up[1]);
    // A child that ended early fails its benchmarks, not this process.
    std::signal(SIGPIPE, SIG_IGN);
    side->toChild = fdopen(down[1], "w");
    side->fromChild = fdopen(up[0], "r");
    char word[16] = "";
    return side->toChild && side->fromChild && std::fscanf(side->fromChild, "%15s", word) == 1 &&
           std::string(word) == "ready";
}

// One side's time of a benchmark: wall time and the process's processor
// time (the driver's threads included), negative when it did not run.
struct SideTime {
    double wall = -1, processor = -1;
};

// The ES side's time of `name` (with its prefix).
SideTime measureOnEs(EsSide* side, const std::string& name) {
    std::fflush(stdout);
    SideTime t;
    if (std::fprintf(side->toChild, "%s\n", name.c_str()) < 0 || std::fflush(side->toChild) != 0) return {};
    if (std::fscanf(side->fromChild, "%lf %lf", &t.wall, &t.processor) != 2) return {};
    return t;
}

SideTime measureHere(RatioReporter* reporter, const std::string& name) {
    benchmark::RunSpecifiedBenchmarks(reporter, onlyThat(name));
    SideTime t;
    const auto wall = reporter->times().find(name);
    const auto processor = reporter->processorTimes().find(name);
    if (wall != reporter->times().end() && processor != reporter->processorTimes().end()) {
        t.wall = wall->second;
        t.processor = processor->second;
    }
    return t;
}

// "median (lowest .. highest)"
std::string spread(std::vector<double> values) {
    char text[64];
    std::snprintf(text, sizeof text, "%6.3fx (%5.3f .. %5.3f)", median(values),
                  *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    return text;
}

void endEsSide(EsSide* side) {
    if (side->toChild) std::fclose(side->toChild);
    if (side->fromChild) std::fclose(side->fromChild);
    if (side->child > 0) waitpid(side->child, nullptr, 0);
}

// Whether the benchmark runs under the command line's --benchmark_filter,
// which then holds for both sides.
bool selected(const std::string& name) {
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all") return true;
    return std::regex_search(name, std::regex(filter));
}

}  // namespace

int main(int argc, char** argv) {
    const char* build = std::getenv("TARN_BUILD_DIR");
    if (!build || chdir(build) != 0) {
        std::fprintf(stderr, "set TARN_BUILD_DIR to the build folder (its data/ holds the content)\n");
        return 1;
    }
    EsSide esSide;
    const bool withEs = startEsSide(argc, argv, &esSide);

    StartupTimes times;
    if (!startUp(TGL_BACKEND_DESKTOP, &times)) {
        std::fprintf(stderr, "no 1024 x 768 GL context: run under an X server of at least that size\n");
        endEsSide(&esSide);
        return 1;
    }
    std::printf("desktop GL side: %s, %s\n", reinterpret_cast<const char*>(tglGetString(GL_VERSION)),
                reinterpret_cast<const char*>(tglGetString(GL_RENDERER)));
    std::printf("start-up to the first black frame (no pause): %.3f s (goal < 3 s): window, checks and "
                "start-up texture %.3f s, content %.3f s, first frame %.3f s\n",
                times.total, times.window, times.content, times.firstFrame);
    if (!withEs) std::printf("no OpenGL ES 3.0 side: no ES / desktop ratios\n");

    registerBenchmarks("", false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::WallTime);
    reporter.setQuiet(true);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    const int n = rounds();
    std::printf("%d rounds; per benchmark the medians of the rounds' wall times, and of their ES / desktop ratios "
                "(below 1: ES is faster) of wall time and of the processes' processor time (the driver's threads "
                "included), each with the rounds' lowest and highest\n", n);
    std::printf("%-22s %10s %10s  %-26s %s\n", "benchmark", "desktop", "ES", "ES/desktop, wall",
                "ES/desktop, processor");
    // Each drawing benchmark on desktop and then at once the same on ES (or
    // the other way round), round after round: a pair is measured under the
    // same load, which on a shared machine moves within seconds.
    for (const BenchEntry& entry : kBenches) {
        const std::string name = benchName(entry);
        if (!selected(name)) continue;
        if (!entry.draws) {
            const SideTime t = measureHere(&reporter, name);
            if (t.wall >= 0) std::printf("%-22s %7.3f ms %10s\n", name.c_str(), t.wall * 1000.0, "-");
            continue;
        }
        const std::string esName = benchName(entry, kEsPrefix);
        std::vector<double> desktopWall, esWall, wallRatios, processorRatios;
        for (int round = 0; round < n; round++) {
            SideTime desktop, es;
            for (int side = 0; side < 2; side++) {
                if ((side + round) % 2 == 0)
                    desktop = measureHere(&reporter, name);
                else if (withEs)
                    es = measureOnEs(&esSide, esName);
            }
            if (desktop.wall <= 0) continue;
            desktopWall.push_back(desktop.wall);
            if (es.wall <= 0 || es.processor <= 0 || desktop.processor <= 0) continue;
            esWall.push_back(es.wall);
            wallRatios.push_back(es.wall / desktop.wall);
            processorRatios.push_back(es.processor / desktop.processor);
        }
        if (desktopWall.empty()) continue;
        reporter.record(name, median(desktopWall));
        if (wallRatios.empty()) {
            std::printf("%-22s %7.3f ms %10s\n", name.c_str(), median(desktopWall) * 1000.0, "-");
            continue;
        }
        reporter.record(esName, median(esWall));
        std::printf("%-22s %7.3f ms %7.3f ms  %-26s %s\n", name.c_str(), median(desktopWall) * 1000.0,
                    median(esWall) * 1000.0, spread(wallRatios).c_str(), spread(processorRatios).c_str());
        std::fflush(stdout);
    }
    endEsSide(&esSide);
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);

    std::printf("desktop GL, from the medians:\n");
    for (const char* stage : kStages) reporter.ratio(stage, "BM_ClearAndSwap");
    reporter.ratio("BM_ShowProcessorWork", "BM_FortyMilliseconds");
    const double tiny = tinyFrameSeconds();
    std::printf("whole scene frame on 16 x 9 targets (show and driver processor work): %.2f ms = %.1f %% of 40 ms\n",
                tiny * 1000.0, tiny / 0.040 * 100.0);
    if (withEs) {
        std::printf("OpenGL ES 3.0, from the medians:\n");
        for (const char* stage : kStages)
            reporter.ratio(std::string("ES: ") + stage + " / BM_ClearAndSwap", kEsPrefix + std::string(stage),
                           kEsPrefix + std::string("BM_ClearAndSwap"));
    }
    benchmark::Shutdown();
    tarnCloseWindow();
    return 0;
}
