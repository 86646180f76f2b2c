// The drawing thread's share of handing a finished 1280 x 720 frame to the
// encoder, against the way it was done before, in the same run:
//   - before: glReadPixels as packed RGB, then the write to the encoder's
//     pipe on the drawing thread;
//   - now: glReadPixels as BGRA (the picture's own layout, copied without
//     conversion) and the hand-over to the writer thread, which converts and
//     writes while the next frame is drawn.
// A reader thread stands in for ffmpeg and drains the pipe; between frames
// the drawing thread sleeps for as long as a frame of the show takes to draw
// (SCENE_FRAME_MS, default 40), which is when the writer thread works. Only
// the read-back and hand-over are timed. Needs a GL context: run under an X
// server.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/input.h"
#include "app/render/frame_hand_off.h"
#include "app/window.h"
#include "bench/bench_display.h"
#include "bench/ratio_reporter.h"
#include "platform/process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;
int pipeEnds[2] = {-1, -1};

// Until the write end is closed.
void drainPipe() {
    std::vector<char> buffer(1 << 16);
    while (read(pipeEnds[0], buffer.data(), buffer.size()) > 0) {
    }
}

int frameMs() {
    const char* text = std::getenv("SCENE_FRAME_MS");
    return text ? std::atoi(text) : 40;
}

void drawFrame() {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    std::this_thread::sleep_for(std::chrono::milliseconds(frameMs()));
}

void BM_ReadBackRgbAndWrite(benchmark::State& state) {
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        drawFrame();
        const auto start = Clock::now();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        if (!platformWriteAllUnlessStopped(pipeEnds[1], rgb.data(), rgb.size()))
            return state.SkipWithError("write failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_ReadBackBgraAndHandOver(benchmark::State& state) {
    FrameHandOff handOff;
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    tarnOpenHandOff(&handOff, [&rgb](const std::vector<unsigned char>& bgra) {
        tarnBgraToRgb(bgra.data(), rgb.data(), rgb.size() / 3);
        return platformWriteAllUnlessStopped(pipeEnds[1], rgb.data(), rgb.size());
    });
    std::vector<unsigned char> bgra(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        drawFrame();
        const auto start = Clock::now();
        bgra.resize(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        if (!tarnHandOver(&handOff, &bgra)) return state.SkipWithError("hand-over failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!tarnDrainHandOff(&handOff)) state.SkipWithError("a write failed");
    tarnCloseHandOff(&handOff);
}

BENCHMARK(BM_ReadBackRgbAndWrite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(150)->Repetitions(3);
BENCHMARK(BM_ReadBackBgraAndHandOver)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(150)->Repetitions(3);
}  // namespace

int main(int argc, char** argv) {
    useBenchDisplay(kWidth, kHeight);
    if (!tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc)) {
        std::fprintf(stderr, "no GL context: run under an X server\n");
        return 1;
    }
    tarnInitExtensions();
    AppState.startupDone = 1;
    if (pipe(pipeEnds) != 0) return 1;
    std::thread reader(drainPipe);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::WallTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("BM_ReadBackBgraAndHandOver", "BM_ReadBackRgbAndWrite");
    benchmark::Shutdown();
    close(pipeEnds[1]);
    reader.join();
    tarnCloseWindow();
    return 0;
}
