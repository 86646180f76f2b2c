// Point-set shadowing: the recursive split against the all-pairs test on
// the same scene (20000 points, 2000 occluders), in the same run. The
// counters report the speed-up and whether both gave the same colours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/particles/point_shadows.h"

namespace {

struct Scene {
    std::vector<Vec3> points, occluders;
    Vec3 light{3.0f, 25.0f, -4.0f};
    float radius = 0.35f;
    float attenuation = 0.7f;
    Scene() {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> box(-10.0f, 10.0f), near(-1.0f, 1.0f);
        for (int j = 0; j < 2000; ++j) occluders.push_back({box(rng), box(rng), box(rng)});
        for (int i = 0; i < 20000; ++i) {
            if (i % 2) {
                points.push_back({box(rng), box(rng), box(rng)});
            } else {
                const Vec3& o = occluders[rng() % occluders.size()];
                points.push_back({o.x + near(rng), o.y + near(rng), o.z + near(rng)});
            }
        }
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

std::vector<float> allPairs(const Scene& s) {
    std::vector<ShadowPoint> p, o;
    for (const Vec3& v : s.points) p.push_back(tarnToShadowPoint(s.light, v));
    for (const Vec3& v : s.occluders) o.push_back(tarnToShadowPoint(s.light, v));
    std::vector<float> colors(s.points.size() * 3);
    std::vector<float> factors(s.points.size(), 1.0f);
    tarnShadowLeaf(p.data(), int(p.size()), o.data(), int(o.size()), factors.data(), s.radius, s.attenuation);
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const float c = std::fmin(1.0f, std::fmax(0.0f, factors[i]));
        colors[3 * i] = colors[3 * i + 1] = colors[3 * i + 2] = c;
    }
    return colors;
}

// Processor time of this thread: other programs sharing the machine do not
// count against either side of the ratio.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

double secondsOf(void (*run)()) {
    // Shortest of a few runs, for a steady ratio on a shared machine.
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        const double start = threadSeconds();
        run();
        best = std::min(best, threadSeconds() - start);
    }
    return best;
}

void BM_AllPairs(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(allPairs(s));
}

void BM_PointShadows(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        float* colors = tarnPointShadows(s.points.data(), int(s.points.size()), s.occluders.data(),
                                         int(s.occluders.size()), s.light, s.radius, s.attenuation);
        benchmark::DoNotOptimize(colors);
        std::free(colors);
    }
    // Ratio against the baseline measured here, and the comparison of colours.
    const double baseline = secondsOf([] { benchmark::DoNotOptimize(allPairs(scene())); });
    const double recursive = secondsOf([] {
        const Scene& sc = scene();
        std::free(tarnPointShadows(sc.points.data(), int(sc.points.size()), sc.occluders.data(),
                                   int(sc.occluders.size()), sc.light, sc.radius, sc.attenuation));
    });
    const std::vector<float> expected = allPairs(s);
    float* colors = tarnPointShadows(s.points.data(), int(s.points.size()), s.occluders.data(),
                                     int(s.occluders.size()), s.light, s.radius, s.attenuation);
    int different = 0, shadowed = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) different += colors[i] != expected[i];
    for (std::size_t i = 0; i < s.points.size(); ++i) shadowed += expected[3 * i] < 1.0f;
    std::free(colors);
    state.counters["speedup_vs_all_pairs"] = baseline / recursive;
    state.counters["colours_different"] = different;
    state.counters["points_shadowed"] = shadowed;
}

}  // namespace

BENCHMARK(BM_AllPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointShadows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
