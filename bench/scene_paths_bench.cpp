// The show as a viewer without a GPU meets it: whole scene frames at ten
// demo times over the show, at 1024 x 768 and 640 x 480, drawn with the
// show's paths (the relief march that skips by the height pyramid, the
// sprite quads that reach the screen) against the plain ones (step-by-step
// march, every quad), and the two costly draws by themselves (glFinish
// before and after): the box, and the sprites (every quad, the show's cut
// ones, and ways the show does not draw them: every quad that reaches the
// screen whole, the sprite layer at half the resolution, and sprites cut to
// shapes of 4, 6, 8, 16 and 32 sides for every sprite, weighing the fill
// saved against the triangles set up). Every time is processor time
// of the whole process (see processSeconds). Ratios are taken within this
// one run: reference / new, so above 1 is faster.
// Needs an X server at least 1024 x 768 and the content in
// $TARN_BUILD_DIR/data. --benchmark_filter=640 or =1024 runs one size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/input.h"
#include "app/window.h"
#include "bench/bench_display.h"
#include "bench/ratio_reporter.h"
#include "paths/half_res_sprites.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "demo/cut_sprites.h"
#include "demo/passes.h"
#include "demo/scene.h"
#include "engine/render/render_target.h"
#include "engine/texture/generated.h"
#include "sound/analysis.h"

namespace {

constexpr float kTimes[] = {0.5f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 17.2f};
constexpr int kSizes[][2] = {{1024, 768}, {640, 480}};
constexpr float kBand2 = 1.0f, kBand3 = 5.0f;

// The render targets of one screen size.
struct Targets {
    int width, height;
    RenderTarget* scene;
    RenderTarget* trail;
    RenderTarget* glow[kGlowLevels];
};
Targets targets[2];

void makeTargets(Targets* t, int width, int height) {
    t->width = width;
    t->height = height;
    t->scene = tarnCreateRenderTarget(width, height, 0);
    t->trail = tarnCreateRenderTarget(width, height, 0);
    int32_t widths[kGlowLevels], heights[kGlowLevels];
    glowChainSizes(width, height, widths, heights);
    for (int k = 0; k < kGlowLevels; k++) t->glow[k] = tarnCreateRenderTarget(widths[k], heights[k], 0);
}

void useTargets(const Targets& t) {
    sceneTarget = t.scene;
    trailTarget = t.trail;
    for (int k = 0; k < kGlowLevels; k++) glowChain[k] = t.glow[k];
    DemoConfig.width = t.width;
    DemoConfig.height = t.height;
}

bool startUp() {
    useBenchDisplay(1024, 768);
    DemoConfig.aspect = 4.0f / 3.0f;
    DemoConfig.aspectFactor = 0.75f;
    if (!tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc)) return false;
    tarnInitExtensions();
    tarnInitRenderTargets();
    tarnCheckAlphaChannel();
    tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    createContent();
    AppState.startupDone = 1;
    for (int s = 0; s < 2; s++) makeTargets(&targets[s], kSizes[s][0], kSizes[s][1]);
    return DemoConfig.width == 1024 && DemoConfig.height == 768;
}

// Plain: the reference paths. Show: the show's paths. Sides n: the show's
// paths with every sprite cut to shapes of n sides (4: the rectangle).
// "visible": every quad that reaches the screen drawn whole, what the show
// drew before it cut its sprites.
struct Path {
    ScenePaths paths;
    int sides;
};
const Path kReference = {kPlainPaths, 0};
const Path kShow = {kShowPaths, 0};
const Path kVisible = {{ReliefMarch::Skipping, tarnDrawVisibleParticles}, 0};
const Path kHalf = {kHalfResPaths, 0};
Path allSides(int sides) { return Path{kShowPaths, sides}; }

void usePath(const Path& path) {
    scenePaths = path.paths;
    if (path.sides > 0)
        makeCloudSpriteTrim(path.sides, 0.0f);
    else
        makeShowCloudSpriteTrim();
}

// Processor time of the whole process, the rasteriser's threads included:
// on a machine shared with other work it is what the draw cost, where wall
// time would add whatever else ran meanwhile.
double processSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void wholeFrame(benchmark::State& state, int size, float t, Path path) {
    useTargets(targets[size]);
    usePath(path);
    composeScene(t, kBand2, kBand3);
    glFinish();
    for (auto _ : state) {
        const double start = processSeconds();
        composeScene(t, kBand2, kBand3);
        tarnSwapBuffers();
        glFinish();
        state.SetIterationTime(processSeconds() - start);
    }
}

// The scene's camera and light at t over a cleared scene target.
void sceneSetUp(float t, Camera* camera) {
    const SceneValues v = sceneValuesAt(t);
    *camera = sceneCamera(v);
    tarnPushTarget(sceneTarget);
    tarnResetState(&tarnBlack);
    tarnApplyCamera(camera);
    const GLfloat ambient[4] = {0, 0, 0, 1}, diffuse[4] = {0.6f, 0.6f, 0.6f, 1}, specular[4] = {1, 1, 1, 80};
    glLightfv(GL_LIGHT0, GL_POSITION, v.light);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glFinish();
}

// The rasteriser compiles the programs and state of a draw the first time
// it meets them: one untimed round before the timed ones.
void warmUp(void (*draw)(float, Camera*), float t) {
    Camera camera;
    sceneSetUp(t, &camera);
    draw(t, &camera);
    glFinish();
    tarnPopTarget();
}

void boxAlone(benchmark::State& state, int size, float t, Path path) {
    useTargets(targets[size]);
    usePath(path);
    warmUp([](float time, Camera*) { drawReliefBox(sceneValuesAt(time).boxTilt); unbindTextures(); }, t);
    for (auto _ : state) {
        Camera camera;
        sceneSetUp(t, &camera);
        const double start = processSeconds();
        drawReliefBox(sceneValuesAt(t).boxTilt);
        glFinish();
        state.SetIterationTime(processSeconds() - start);
        unbindTextures();
        tarnPopTarget();
    }
}

void spritesAlone(benchmark::State& state, int size, float t, Path path) {
    useTargets(targets[size]);
    usePath(path);
    warmUp([](float time, Camera* camera) { drawCloudSprites(time, camera); }, t);
    for (auto _ : state) {
        Camera camera;
        sceneSetUp(t, &camera);
        const double start = processSeconds();
        drawCloudSprites(t, &camera);
        glFinish();
        state.SetIterationTime(processSeconds() - start);
        tarnPopTarget();
    }
}

std::string name(const char* what, int size, float t, const char* path) {
    char text[96];
    std::snprintf(text, sizeof text, "%s/%d/t%.1f/%s", what, kSizes[size][0], t, path);
    return text;
}

int iterations() {
    const char* n = std::getenv("SCENE_BENCH_ITERATIONS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 3;
}

void registerAll() {
    const int n = iterations();
    for (int s = 0; s < 2; s++)
        for (float t : kTimes) {
            // Reference and new side by side, so a change in the machine's
            // load falls on both.
            benchmark::RegisterBenchmark(name("Box", s, t, "plain").c_str(), boxAlone, s, t, kReference)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            benchmark::RegisterBenchmark(name("Box", s, t, "show").c_str(), boxAlone, s, t, kShow)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            const struct {
                const char* name;
                Path path;
            } sprites[] = {{"plain", kReference},      {"show", kShow},          {"half", kHalf},
                           {"visible", kVisible},    {"sides4", allSides(4)},  {"sides6", allSides(6)},
                           {"sides8", allSides(8)},  {"sides16", allSides(16)}, {"sides32", allSides(32)}};
            for (const auto& p : sprites)
                benchmark::RegisterBenchmark(name("Sprites", s, t, p.name).c_str(), spritesAlone, s, t, p.path)
                    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            benchmark::RegisterBenchmark(name("Frame", s, t, "plain").c_str(), wholeFrame, s, t, kReference)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            benchmark::RegisterBenchmark(name("Frame", s, t, "show").c_str(), wholeFrame, s, t, kShow)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            benchmark::RegisterBenchmark(name("Frame", s, t, "visible").c_str(), wholeFrame, s, t, kVisible)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
            benchmark::RegisterBenchmark(name("Frame", s, t, "half").c_str(), wholeFrame, s, t, kHalf)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(n);
        }
}

// Seconds per iteration of each benchmark run, by name.
class Times : public RatioReporter {
public:
    Times() : RatioReporter(Measure::WallTime) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    double get(const std::string& key) const {
        auto it = seconds.find(key);
        return it == seconds.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> seconds;
};

void printRatios(const Times& times) {
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nplain / the show's path, processor time (above 1: faster). box: skipping march; sprites: the "
                "show's (cut to %d sides, quads off the screen left out), and not shown: every quad that reaches "
                "the screen whole, at half resolution, every sprite cut to 4, 6, 8, 16, 32 sides; frame: the show's "
                "paths, and with the half-resolution layer; cut: frames with every visible quad whole / the show's "
                "(what cutting the sprites gives a whole frame)\n", kCloudSpriteSides);
    std::printf("%-5s %5s %7s | %7s %7s %7s %7s %7s %7s %7s %7s | %7s %7s %7s | %8s %8s\n", "size", "t", "box",
                "show", "visible", "half", "4", "6", "8", "16", "32", "frame", "half", "cut", "plain ms", "show ms");
    for (int s = 0; s < 2; s++) {
        double sumPlain = 0, sumShow = 0;
        for (float t : kTimes) {
            auto get = [&](const char* what, const char* path) { return times.get(name(what, s, t, path)); };
            const double framePlain = get("Frame", "plain"), frameShow = get("Frame", "show");
            const double sprites = get("Sprites", "plain");
            if (framePlain <= 0 && sprites <= 0) continue;
            sumPlain += framePlain;
            sumShow += frameShow;
            std::printf("%-5d %5.1f %6.2fx | %6.2fx %6.2fx %6.2fx %6.2fx %6.2fx %6.2fx %6.2fx %6.2fx | %6.2fx %6.2fx "
                        "%6.2fx | %8.1f %8.1f\n",
                        kSizes[s][0], t, ratio(get("Box", "plain"), get("Box", "show")),
                        ratio(sprites, get("Sprites", "show")), ratio(sprites, get("Sprites", "visible")),
                        ratio(sprites, get("Sprites", "half")), ratio(sprites, get("Sprites", "sides4")),
                        ratio(sprites, get("Sprites", "sides6")), ratio(sprites, get("Sprites", "sides8")),
                        ratio(sprites, get("Sprites", "sides16")), ratio(sprites, get("Sprites", "sides32")),
                        ratio(framePlain, frameShow), ratio(framePlain, get("Frame", "half")),
                        ratio(get("Frame", "visible"), frameShow), framePlain * 1e3, frameShow * 1e3);
        }
        if (sumShow > 0)
            std::printf("%-5d sum of the frames: plain %.0f ms, show %.0f ms (%.2fx)\n", kSizes[s][0], sumPlain * 1e3,
                        sumShow * 1e3, ratio(sumPlain, sumShow));
    }
    std::printf("goals: sprites at 0.5-8 >= 2x; frames there >= 1.6x; sum of the ten frames at 1024 >= 1.8x\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* build = std::getenv("TARN_BUILD_DIR");
    if (!build || chdir(build) != 0) {
        std::fprintf(stderr, "set TARN_BUILD_DIR to the build folder (its data/ holds the content)\n");
        return 1;
    }
    if (!startUp()) {
        std::fprintf(stderr, "no 1024 x 768 GL context: run under an X server of at least that size\n");
        return 1;
    }
    AnalysisState.bandSum[3] = kBand3;
    registerAll();
    benchmark::Initialize(&argc, argv);
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    printRatios(times);
    benchmark::Shutdown();
    tarnCloseWindow();
    return 0;
}
