// Deterministic random numbers and lattice noise for the content generator.
// Everything here is plain integer arithmetic or IEEE double arithmetic, so the
// generated files come out byte-identical on every run and machine (the
// standard library's distributions are implementation-defined, so they are
// not used).
#pragma once

#include <cmath>
#include <cstdint>

namespace content {

// SplitMix64: small, fast, good enough for sound and pictures.
struct RandomStream {
  uint64_t state;
  explicit RandomStream(uint64_t seed) : state(seed) {}

  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform in [-1, 1): white noise for the synthesiser.
  double bipolar() { return uniform() * 2.0 - 1.0; }
  // -1 or +1: white noise with the lowest possible crest factor, so cymbals
  // carry a lot of high-frequency energy without tall peaks.
  double sign() { return (next() >> 63) ? 1.0 : -1.0; }
};

// Hash of integer lattice coordinates to [0, 1).
inline double latticeValue(int64_t x, int64_t y, int64_t z, uint64_t seed) {
  uint64_t h = seed * 0x9E3779B97F4A7C15ull;
  h ^= uint64_t(x) * 0xD6E8FEB86659FD93ull;
  h = (h ^ (h >> 32)) * 0xBF58476D1CE4E5B9ull;
  h ^= uint64_t(y) * 0xA0761D6478BD642Full;
  h = (h ^ (h >> 29)) * 0x94D049BB133111EBull;
  h ^= uint64_t(z) * 0xE7037ED1A0B428DBull;
  h = (h ^ (h >> 32)) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
  return double(h >> 11) * (1.0 / 9007199254740992.0);
}

inline double smoothStep01(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise on a 3D lattice, smooth, in [0, 1]. A period (in lattice
// cells, 0 = none) wraps x and y so pictures tile.
inline double valueNoise3(double x, double y, double z, uint64_t seed, int64_t periodX = 0,
                          int64_t periodY = 0) {
  double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int64_t ix = int64_t(fx), iy = int64_t(fy), iz = int64_t(fz);
  double tx = smoothStep01(x - fx), ty = smoothStep01(y - fy), tz = smoothStep01(z - fz);
  auto wrap = [](int64_t v, int64_t p) { return p > 0 ? ((v % p) + p) % p : v; };
  double c[2][2][2];
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        c[dz][dy][dx] = latticeValue(wrap(ix + dx, periodX), wrap(iy + dy, periodY), iz + dz, seed);
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  double y0 = lerp(lerp(c[0][0][0], c[0][0][1], tx), lerp(c[0][1][0], c[0][1][1], tx), ty);
  double y1 = lerp(lerp(c[1][0][0], c[1][0][1], tx), lerp(c[1][1][0], c[1][1][1], tx), ty);
  return lerp(y0, y1, tz);
}

// Fractal sum of value noise, normalised to [0, 1].
inline double fractalNoise3(double x, double y, double z, int octaves, uint64_t seed,
                            int64_t periodX = 0, int64_t periodY = 0) {
  double sum = 0.0, weight = 1.0, total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * valueNoise3(x, y, z, seed + uint64_t(i) * 7919u, periodX, periodY);
    total += weight;
    weight *= 0.5;
    x *= 2.0;
    y *= 2.0;
    z *= 2.0;
    periodX *= 2;
    periodY *= 2;
  }
  return sum / total;
}

}  // namespace content
