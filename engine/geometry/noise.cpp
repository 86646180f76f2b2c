#include "engine/geometry/noise.h"

#include "engine/geometry/math.h"

int noisePermutation[1024];
static int noiseInitialised = 0;

void tarnNoiseInit() {
    if (noiseInitialised) return;
    noiseInitialised = 1;
    for (int i = 0; i < 1024; i++) noisePermutation[i] = i;
    // Drawn from the shared generator, so the table depends on how many
    // values were given out before the first noise call.
    for (int i = 0; i < 1024; i++) {
        int j = tarnRandom() & 1023;
        int t = noisePermutation[i];
        noisePermutation[i] = noisePermutation[j];
        noisePermutation[j] = t;
    }
}

static inline int hash(int x, int y, int z) {
    const int* p = noisePermutation;
    return p[(p[(p[z & 1023] + y) & 1023] + x) & 1023];
}

int tarnNoiseHash(int x, int y, int z) {
    tarnNoiseInit();
    return hash(x, y, z);
}

// 3t^2 - 2t^3 on fractions 0 ... 1023, scaled to 0 ... 1024.
static inline int smoothWeight(int f) { return ((1536 - f) * f * f) >> 19; }
static inline int linearWeight(int f) { return f; }

// The hash is three nested look-ups, z first. Corners that share their z
// (and y) share the inner look-ups, so a sample needs 14 instead of 24.
struct PlainHash {
    int z(int Z) const { return noisePermutation[Z & 1023]; }
    int y(int inner, int Y) const { return noisePermutation[(inner + Y) & 1023]; }
    int x(int inner, int X) const { return noisePermutation[(inner + X) & 1023]; }
};
struct TiledHash {
    int mx, my, mz;
    // The extra & 1023 keeps a mask wider than the table inside it.
    int z(int Z) const { return noisePermutation[mz & Z & 1023]; }
    int y(int inner, int Y) const { return noisePermutation[my & (Y + inner) & 1023]; }
    int x(int inner, int X) const { return noisePermutation[mx & (X + inner) & 1023]; }
};

// Trilinear blend of the eight corner values with weights in 0 ... 1024.
// The largest intermediate stays below 2^30, so 32-bit ints suffice.
template <int (*weight)(int), class Hash>
static inline int latticeNoise(int x, int y, int z, Hash h) {
    int X = x >> 10, Y = y >> 10, Z = z >> 10;
    int a = weight(x & 1023), b = weight(y & 1023), c = weight(z & 1023);
    int layer[2];
    for (int k = 0; k < 2; k++) {
        int hz = h.z(Z + k);
        int hy0 = h.y(hz, Y), hy1 = h.y(hz, Y + 1);
        int front = h.x(hy0, X) * (1024 - a) + h.x(hy0, X + 1) * a;
        int back = h.x(hy1, X) * (1024 - a) + h.x(hy1, X + 1) * a;
        // front, back < 2^20; the weighted sum is below 2^30 before the shift.
        layer[k] = (front * (1024 - b) + back * b) >> 15;
    }
    return ((1024 - c) * layer[0] + c * layer[1]) >> 15;
}

int tarnNoise3(int x, int y, int z) {
    tarnNoiseInit();
    return latticeNoise<smoothWeight>(x, y, z, PlainHash{});
}

int tarnNoise3Tiled(int x, int y, int z, int mx, int my, int mz) {
    tarnNoiseInit();
    return latticeNoise<smoothWeight>(x, y, z, TiledHash{mx, my, mz});
}

int tarnNoise3Linear(int x, int y, int z) {
    tarnNoiseInit();
    return latticeNoise<linearWeight>(x, y, z, PlainHash{});
}
