// Stable LSD radix sort of (key, index) pairs for the particle depth order.
#include <cstdint>
#include <cstring>

#include "app/errors.h"
#include "engine/particles/particles.h"

SortPair particleSortPairs[kMaxParticles];
SortPair particleSortSpare[kMaxParticles];

// Four histograms of 256 counters, one per byte of the key.
static uint32_t histograms[4][256];

// Float bits to an unsigned word whose order is the float order: negative
// values flipped whole (larger magnitude sorts first), positive ones with
// the sign bit set so they follow every negative one.
static inline uint32_t orderedBits(uint32_t u) { return (u & 0x80000000u) ? ~u : (u ^ 0x80000000u); }
static inline uint32_t floatBits(uint32_t v) { return (v & 0x80000000u) ? (v ^ 0x80000000u) : ~v; }

static inline uint32_t keyWord(const SortPair& pair) {
    uint32_t u;
    std::memcpy(&u, &pair.key, 4);
    return u;
}
static inline void setKeyWord(SortPair& pair, uint32_t u) { std::memcpy(&pair.key, &u, 4); }

static void scatter(const SortPair* from, SortPair* to, int count, int shift, uint32_t* slots) {
    for (int i = 0; i < count; ++i) {
        uint32_t byte = (keyWord(from[i]) >> shift) & 0xFFu;
        to[slots[byte]++] = from[i];
    }
}

void tarnRadixSortPairs(int count) {
    if (count > kMaxParticles) {
        fatalError("dumbass");
        return;   // the buffers hold no more
    }
    if (count <= 1) return;
    std::memset(histograms, 0, sizeof histograms);

    // One counting pass; the keys are turned into their ordered words in
    // place so the four scatter passes need no transform of their own.
    SortPair* pairs = particleSortPairs;
    for (int i = 0; i < count; ++i) {
        uint32_t v = orderedBits(keyWord(pairs[i]));
        setKeyWord(pairs[i], v);
        ++histograms[0][v & 0xFFu];
        ++histograms[1][(v >> 8) & 0xFFu];
        ++histograms[2][(v >> 16) & 0xFFu];
        ++histograms[3][v >> 24];
    }
    for (auto& histogram : histograms) {
        uint32_t sum = 0;
        for (uint32_t& slot : histogram) {
            uint32_t n = slot;
            slot = sum;
            sum += n;
        }
    }
    scatter(particleSortPairs, particleSortSpare, count, 0, histograms[0]);
    scatter(particleSortSpare, particleSortPairs, count, 8, histograms[1]);
    scatter(particleSortPairs, particleSortSpare, count, 16, histograms[2]);
    // The last pass also turns the words back into the float keys.
    uint32_t* slots = histograms[3];
    for (int i = 0; i < count; ++i) {
        SortPair pair = particleSortSpare[i];
        uint32_t v = keyWord(pair);
        setKeyWord(pair, floatBits(v));
        particleSortPairs[slots[v >> 24]++] = pair;
    }
}
