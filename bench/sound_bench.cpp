// Costs of the soundtrack layer:
// - one frame's clock reading plus one analysis step (spectrum of 1024
//   frames, band sums), as a percentage of a 16.7 ms frame (goal: below 1 %);
// - decoding a 290-second soundtrack, as a fraction of its duration (goal:
//   below 1/200);
// - the lead of the frames handed to the device over the reported (heard)
//   position while playing, in ms.
// Fixtures are made here with sox and lame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/music.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the path of an mp3 in /tmp, or an empty string when either tool fails. The name holds
// length and bitrate, so (30, 192) gives /tmp/tarn-bench-30s-192.mp3, which two of the benchmarks
// share. A file that already opens is reused by name alone: after a change to the sox or lame
// arguments, delete the old one.
std::string makeSoundtrack(int seconds, int bitrate) {
    std::string mp3 = "/tmp/tarn-bench-" + std::to_string(seconds) + "s-" + std::to_string(bitrate) + ".mp3";
    if (std::ifstream(mp3).good()) return mp3;
    std::string wav = mp3 + ".wav";
    std::string command = "sox -q -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) +
                          " sine 110-1760 sine 330 pinknoise vol 0.4 2>/dev/null && lame --quiet -b " +
                          std::to_string(bitrate) + " '" + wav + "' '" + mp3 + "'";
    // The && makes the shell's status non-zero if either tool fails; the intermediate wav is
    // removed in both cases.
    int result = std::system(command.c_str());
    std::remove(wav.c_str());
    return result == 0 ? mp3 : "";
}

// Loads the whole file up front, which keeps disk reads out of the decode timing. A path that
// can't be opened gives an empty vector.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
}

constexpr double kFrameSeconds = 0.0167;

// Sums its own clock readings around the two calls, so loop overhead stays out of the counter: a
// mean of 0.0835 ms gives 0.5 percent of the frame.
void BM_FrameClockAndAnalysis(benchmark::State& state) {
    std::string path = makeSoundtrack(30, 192);
    if (path.empty()) return state.SkipWithError("sox or lame failed");
    tarnMusicPlay(path.c_str(), 60.0f, 1);
    double total = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        float time = tarnMusicGetTime();
        tarnMusicAnalyse();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        // Marks both results as used, so the optimiser can't discard the work that produced them.
        benchmark::DoNotOptimize(time);
        benchmark::DoNotOptimize(AnalysisState.bandSum[3]);
    }
    tarnMusicClose();
    state.counters["percent_of_frame"] = total / double(state.iterations()) / kFrameSeconds * 100.0;
}
// With no fixed iteration count the library may call the function several times, and each call
// starts and closes playback afresh.
BENCHMARK(BM_FrameClockAndAnalysis)->Unit(benchmark::kMicrosecond);

// Only the open call is timed, not the length query or the close. A mean of 1.45 s over 290 s
// would be exactly the goal, 0.005.
void BM_Decode290sSoundtrack(benchmark::State& state) {
    std::string path = makeSoundtrack(290, 192);
    if (path.empty()) return state.SkipWithError("sox or lame failed");
    std::vector<unsigned char> bytes = readBytes(path);
    double total = 0.0, durationSeconds = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        char reason[256];
        PlatformSoundStream* stream = platformSoundOpen(bytes.data(), bytes.size(), false, reason, sizeof reason);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        // Leaving the loop early is allowed only because SkipWithError has been called first.
        if (!stream) return state.SkipWithError(reason);
        durationSeconds = double(platformSoundLengthFrames(stream)) / kSoundRate;
        platformSoundCloseStream(stream);
    }
    double perRun = total / double(state.iterations());
    state.counters["duration_s"] = durationSeconds;
    state.counters["decode_s"] = perRun;
    state.counters["fraction_of_duration"] = perRun / durationSeconds;
    state.counters["goal_fraction"] = 1.0 / 200.0;
}
BENCHMARK(BM_Decode290sSoundtrack)->Unit(benchmark::kMillisecond)->Iterations(3);

// How far the reported position lies behind the frames handed to the device,
// sampled every millisecond for two seconds of playback.
void BM_AudioVideoOffset(benchmark::State& state) {
    std::string path = makeSoundtrack(30, 192);
    if (path.empty()) return state.SkipWithError("sox or lame failed");
    tarnMusicPlay(path.c_str(), 60.0f, 1);
    // Keeps the first 200 ms after the play call out of the samples.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> leads;
    for (auto _ : state) {
        auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            // Heard is read first, so frames handed over between the two calls can only lengthen
            // the lead.
            int64_t heard = platformSoundHeardFrame(MusicState.stream);
            int64_t handed = platformSoundHandedFrame(MusicState.stream);
            leads.push_back(double(handed - heard) * 1000.0 / kSoundRate);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.counters["device_buffer_ms"] = platformSoundDeviceBufferFrames() * 1000.0 / kSoundRate;
    tarnMusicClose();
    // Sorting puts the smallest lead at the front and the largest at the back.
    std::sort(leads.begin(), leads.end());
    double sum = 0.0;
    for (double lead : leads) sum += lead;
    state.counters["lead_mean_ms"] = sum / double(leads.size());
    state.counters["lead_min_ms"] = leads.front();
    state.counters["lead_max_ms"] = leads.back();
    state.counters["samples"] = double(leads.size());
}
// One iteration already spans the two seconds of sampling; the results are in the counters, not
// the reported time.
BENCHMARK(BM_AudioVideoOffset)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
