#include "engine/geometry/math.h"

// The whole state of the generator. Unsigned arithmetic wraps modulo 2^32,
// which is exactly the generator's modulus.
uint32_t tarnRandomSeed = 0;

static inline uint32_t advanceSeed() {
    tarnRandomSeed = tarnRandomSeed * 69069u + 1u;
    return tarnRandomSeed;
}

int tarnRandom() { return int(advanceSeed() >> 17); }

int tarnRandomByte() { return int(advanceSeed() >> 24); }

// Rounding to float makes 1.0 itself reachable (seeds from 2^32 - 128 up);
// callers that index with the result clamp it.
float tarnRandomFloat() { return float(double(advanceSeed()) / 4294967296.0); }
