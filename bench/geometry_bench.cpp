// Noise and mesh-derivation costs, each reported against a baseline timed in
// the same run:
//   noise: tarnNoise3 samples against a plain loop of the eight three-level
//          corner look-ups every sample makes (the algorithm's floor; goal:
//          within 3x);
//   sky sphere: normals and tangents of the 64 x 64 sphere against merely
//          filling its position array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_generators.h"
#include "engine/geometry/noise.h"

namespace {

// Shared by both noise benchmarks, so their times per pass divide directly.
constexpr int kSamples = 4096;

// Coordinates walk through many cells and fractions.
struct Walk {
    // The low 10 bits are the fraction of a cell: a step of 1237 in x moves one cell and 213/1024
    // further, while z runs backwards into negative cells.
    int x = 12345, y = -67890, z = 4242;
    void step() {
        x += 1237;
        y += 911;
        z -= 2053;
    }
};

void NoiseFloor_EightCornerLookups(benchmark::State& state) {
    tarnNoiseInit();
    const int* p = noisePermutation;
    for (auto _ : state) {
        // Restarting the walk on every pass gives both noise benchmarks the same points.
        Walk w;
        int sum = 0;
        for (int i = 0; i < kSamples; i++, w.step()) {
            // The shift rounds down for negative coordinates too: y = -67890 gives cell -67, not
            // -66. The mask in the look-up then wraps any cell into 0..1023, so -2 reads entry
            // 1022.
            int X = w.x >> 10, Y = w.y >> 10, Z = w.z >> 10;
            for (int k = 0; k < 2; k++)
                for (int j = 0; j < 2; j++)
                    for (int c = 0; c < 2; c++)
                        sum += p[(p[(p[(Z + k) & 1023] + Y + j) & 1023] + X + c) & 1023];
        }
        // Without a use of the sum the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(NoiseFloor_EightCornerLookups);

void Noise_tarnNoise3(benchmark::State& state) {
    tarnNoiseInit();
    for (auto _ : state) {
        Walk w;
        int sum = 0;
        for (int i = 0; i < kSamples; i++, w.step()) sum += tarnNoise3(w.x, w.y, w.z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(Noise_tarnNoise3);

void SkySphere_FillPositions(benchmark::State& state) {
    const int segments = 64, rings = 64;
    // One extra column and row: k = 0 and k = 64 share the seam position, giving 65 x 65 = 4225
    // entries.
    std::vector<Vec3> positions((segments + 1) * (rings + 1));
    for (auto _ : state) {
        int v = 0;
        for (int i = 0; i <= rings; i++)
            for (int k = 0; k <= segments; k++, v++) {
                float theta = float(2.0 * M_PI * k / segments), phi = float(M_PI * i / rings);
                double sp = std::sin(double(phi));
                positions[v] = {float(std::sin(double(theta)) * sp), float(std::cos(double(phi))),
                                float(sp * std::cos(double(theta)))};
            }
        benchmark::DoNotOptimize(positions.data());
        // Makes the compiler treat the array as read, so the stores of each pass really happen.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SkySphere_FillPositions);

void SkySphere_NormalsAndTangents(benchmark::State& state) {
    // Built once outside the timed loop, so only the derivation is measured.
    Mesh* sky = tarnBuildSphere(64, 64, 0);
    for (auto _ : state) {
        tarnMeshNormals(sky);
        tarnMeshTangents(sky);
        benchmark::DoNotOptimize(sky->tangents);
        // The tangents are released on every pass, within the timing, and the pointer is cleared
        // so the next pass does not see a freed array.
        std::free(sky->tangents);
        sky->tangents = nullptr;
    }
}
BENCHMARK(SkySphere_NormalsAndTangents);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::ProcessorTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (processor time against the baseline of the same run):\n");
    // The strings must match the registered function names, and the run above must come first
    // because it supplies the timings.
    reporter.ratio("tarnNoise3 / eight corner look-ups", "Noise_tarnNoise3", "NoiseFloor_EightCornerLookups",
                   "(goal: within 3x)");
    reporter.ratio("sky sphere normals+tangents / position fill", "SkySphere_NormalsAndTangents",
                   "SkySphere_FillPositions", "(to watch)");
    benchmark::Shutdown();
    return 0;
}
