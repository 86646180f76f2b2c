// Particle pipeline costs, each reported against a baseline timed in the
// same run:
//   pipeline: keys, radix sort, selection and quad building of 8000 sprites
//             (everything but the GL draw) against a plain copy of the same
//             number of bytes the quad building writes (168 per sprite; goal:
//             under 5x);
//   sort: tarnRadixSortPairs against std::stable_sort of the same pairs at
//         8000 and 262144 pairs (goal: 3x and 5x faster). Both restore the
//         unsorted input first, so the copy is in both timings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"

namespace {

constexpr int kSprites = 8000;
constexpr std::size_t kBytesPerSprite = 168;

// A repeatable cloud: the fixed seed gives the same sprites on every run. They lie in a shell
// around the origin, and the camera, about 6.1 units away, looks at it from outside.
struct Cloud {
    std::vector<Vec3> positions;
    std::vector<float> rotations;
    Camera camera{};
    Cloud() {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < kSprites; ++i) {
            // Braces evaluate their elements left to right, so the draws go to x, y and z in a
            // fixed order.
            Vec3 d{unit(random), unit(random), unit(random)};
            // The radius runs from 1.5 to 2.5.
            float r = 2.0f + unit(random) * 0.5f;
            // The small addend keeps the division below defined if all three draws are zero.
            float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 1e-6f;
            positions.push_back(Vec3{d.x / l * r, d.y / l * r, d.z / l * r});
            rotations.push_back(unit(random));
        }
        camera.eye = Vec3{0.3f, 1.0f, 6.0f};
        camera.target = Vec3{0, 0, 0};
    }
};

void Pipeline_PlainCopy(benchmark::State& state) {
    // 8000 x 168 = 1344000 bytes. Both vectors are written when constructed, before timing starts.
    std::vector<unsigned char> from(kSprites * kBytesPerSprite, 1), to(kSprites * kBytesPerSprite);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Pipeline_PlainCopy);

void Pipeline_KeysSortSelectQuads(benchmark::State& state) {
    Cloud cloud;
    const Vec3 right{1, 0, 0}, up{0, 1, 0};
    const int flags = PARTICLE_SORT | PARTICLE_ROTATE;
    // Prepared outside the loop, so building the tables is not charged to the pipeline.
    tarnBuildParticleAngleTables();
    for (auto _ : state) {
        // A zero-byte allocation serves as a mark: indices and keys have no free of their own and
        // go back when the mark is freed at the end of the pass.
        void* mark = tarnScratchAlloc(0);
        auto* indices = static_cast<int*>(tarnScratchAlloc(kSprites * sizeof(int)));
        auto* keys = static_cast<float*>(tarnScratchAlloc(kSprites * sizeof(float)));
        // The order matters: the keys must exist before the sort, and the selection follows the
        // sort. The sort gets only a count, because the pairs live in shared storage instead of
        // being passed along.
        tarnParticleKeys(cloud.positions.data(), kSprites, &cloud.camera, flags, nullptr);
        tarnRadixSortPairs(kSprites);
        int selected = tarnSelectParticles(nullptr, nullptr, kSprites, flags, indices, keys);
        // Batches hold at most kParticleBatch sprites; the last takes what remains, and nothing
        // runs when no sprite was selected.
        for (int first = 0; first < selected; first += kParticleBatch) {
            int n = std::min(kParticleBatch, selected - first);
            // A second mark inside the first: each batch returns its arrays before the next
            // allocates, so scratch use does not grow with the number of batches.
            void* batch = tarnScratchAlloc(0);
            // Each sprite has four corners, with two texture coordinates and four colour values
            // per corner, hence the factors 4, 8 and 16.
            auto* corners = static_cast<Vec3*>(tarnScratchAlloc(unsigned(n) * 4 * sizeof(Vec3)));
            auto* texCoords = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 8 * sizeof(float)));
            auto* colours = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 16 * sizeof(float)));
            // Positions and rotations are passed whole; only the index list is advanced to the
            // batch's first sprite.
            tarnFillParticleQuads(cloud.positions.data(), cloud.rotations.data(), nullptr, nullptr, indices + first,
                                  n, &right, &up, 0.05f, 1.0f, flags, corners, texCoords, colours);
            benchmark::DoNotOptimize(corners);
            benchmark::ClobberMemory();
            tarnScratchFree(batch);
        }
        tarnScratchFree(mark);
    }
}
BENCHMARK(Pipeline_KeysSortSelectQuads);

// The fixed seed gives both sorts identical pairs for the same count. The keys include negative
// values, and each pair carries its original index.
std::vector<SortPair> randomPairs(int count) {
    std::mt19937 random(2);
    std::uniform_real_distribution<float> depth(-0.5f, 2.0f);
    std::vector<SortPair> pairs(count);
    for (int i = 0; i < count; ++i) pairs[i] = SortPair{depth(random), i};
    return pairs;
}

void Sort_StableSort(benchmark::State& state) {
    int count = int(state.range(0));
    std::vector<SortPair> input = randomPairs(count), work(count);
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), work.begin());
        // Compares keys alone, so pairs with equal keys keep their input order.
        std::stable_sort(work.begin(), work.end(), [](const SortPair& a, const SortPair& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(work.data());
    }
}
// Each argument becomes part of the reported name, such as Sort_StableSort/8000, which main uses
// to find the timing.
BENCHMARK(Sort_StableSort)->Arg(8000)->Arg(kMaxParticles);

void Sort_tarnRadixSortPairs(benchmark::State& state) {
    int count = int(state.range(0));
    std::vector<SortPair> input = randomPairs(count);
    for (auto _ : state) {
        // The radix sort works on this shared array, so the input is copied there instead of into
        // a local vector.
        std::copy(input.begin(), input.end(), particleSortPairs);
        tarnRadixSortPairs(count);
        benchmark::DoNotOptimize(particleSortPairs);
    }
}
BENCHMARK(Sort_tarnRadixSortPairs)->Arg(8000)->Arg(kMaxParticles);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Measure::ProcessorTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (processor time against the baseline of the same run):\n");
    reporter.ratio("8000-sprite pipeline / plain copy of its bytes", "Pipeline_KeysSortSelectQuads",
                   "Pipeline_PlainCopy", "(goal: under 5x)");
    // Spells the larger count as it appears in the benchmark names, so the look-ups follow
    // kMaxParticles if it changes.
    const std::string big = std::to_string(kMaxParticles);
    // Here the standard sort comes first, so a larger ratio is better, the reverse of the pipeline
    // ratio above.
    reporter.ratio("std::stable_sort / radix sort, 8000 pairs", "Sort_StableSort/8000", "Sort_tarnRadixSortPairs/8000",
                   "(goal: 3x or more)");
    reporter.ratio("std::stable_sort / radix sort, " + big + " pairs", "Sort_StableSort/" + big,
                   "Sort_tarnRadixSortPairs/" + big, "(goal: 5x or more)");
    benchmark::Shutdown();
    return 0;
}
