#pragma once
// Scratch memory and profiling scopes: two small services for code that runs
// every frame.
//
// Scratch memory comes from one 32 MiB pool, handed out strictly last in,
// first out, so per-frame work never touches the general heap. A routine
// takes a mark (tarnScratchAlloc(0)), allocates, and frees the mark before
// it returns, which releases everything taken since:
//
//     void* mark = tarnScratchAlloc(0);
//     float* keys = static_cast<float*>(tarnScratchAlloc(n * sizeof(float)));
//     ...
//     tarnScratchFree(mark);
#include <cstddef>

constexpr std::size_t kScratchPoolSize = 33554432;   // 32 MiB

// A 16-byte aligned block of `size` bytes. When the pool cannot hold it,
// "out of tempmalloc" is reported and the result is null (the top stays at
// its aligned value).
void* tarnScratchAlloc(unsigned size);
// Releases `block` and everything allocated after it. A block above the top
// (already released, or freed before a later one) reports "tmpfree error".
// Null is ignored, so a failed allocation can be freed like any other.
void tarnScratchFree(void* block);

// Pool bounds and the current top, for code that checks its own use.
const unsigned char* tarnScratchPoolStart();
const unsigned char* tarnScratchPoolEnd();
const unsigned char* tarnScratchTop();

// --- profiling scopes --------------------------------------------------------
// Named markers pushed and popped around whole batches of engine work. They
// only form a stack; nothing reads the times yet.
struct ProfileScope {
    const char* name;          // constant text, not copied
    ProfileScope* previous;    // enclosing scope, null for the outermost
    double startTime;          // tarnClock() at the push
};
ProfileScope* tarnProfileBegin(const char* name);
void tarnProfileEnd(ProfileScope* scope);   // must be the innermost open scope
const ProfileScope* tarnProfileTop();

// Wall time in milliseconds on a monotonic clock (processor time would not
// advance while the program waits for the display).
int tarnClock();
float tarnSecondsSince(int clockValue);
