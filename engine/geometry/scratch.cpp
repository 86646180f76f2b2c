// The scratch pool: a bump allocator over static storage, released by
// resetting the top.
#include "engine/geometry/scratch.h"

#include <cstdint>

#include "app/errors.h"

alignas(16) static unsigned char scratchPool[kScratchPoolSize];
static unsigned char* scratchTop = scratchPool;
static unsigned char* const scratchEnd = scratchPool + kScratchPoolSize;

const unsigned char* tarnScratchPoolStart() { return scratchPool; }
const unsigned char* tarnScratchPoolEnd() { return scratchEnd; }
const unsigned char* tarnScratchTop() { return scratchTop; }

void* tarnScratchAlloc(unsigned size) {
    // The pool is 16-aligned and its size a multiple of 16, so the rounded
    // top never passes the end.
    std::uintptr_t offset = std::uintptr_t(scratchTop - scratchPool);
    scratchTop = scratchPool + ((offset + 15) & ~std::uintptr_t(15));
    std::size_t left = std::size_t(scratchEnd - scratchTop);
    if (left < size) {
        fatalError("out of tempmalloc");
        return nullptr;
    }
    unsigned char* block = scratchTop;
    scratchTop += size;
    return block;
}

void tarnScratchFree(void* block) {
    auto* p = static_cast<unsigned char*>(block);
    // A null block is what a failed allocation handed out; releasing it
    // releases nothing.
    if (!p) return;
    // Only addresses inside the pool can become the top: anything else would
    // make later blocks land outside it.
    if (p < scratchPool || p > scratchEnd) {
        fatalError("tmpfree error");
        return;
    }
    // Above the top means released already, or freed before a later block.
    // If the report returns, the top still moves there, inside the pool.
    if (p > scratchTop) fatalError("tmpfree error");
    scratchTop = p;
}
