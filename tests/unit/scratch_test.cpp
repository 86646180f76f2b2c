// The scratch pool's marks, last-in-first-out release, exhaustion and
// alignment, and the profiling scope stack.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/geometry/scratch.h"
#include "support/gl_context.h"

namespace {

// The pool and the list of reports outlive a single test, so the fixture resets both; the tests
// can then count reports and compare addresses from the pool's start.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        recordReports();
        recordedReports().clear();
        // Every case starts and ends with an empty pool.
        tarnScratchFree(const_cast<unsigned char*>(tarnScratchPoolStart()));
    }
    // Freeing the start releases every block at once, so a test may end with blocks still
    // allocated.
    void TearDown() override { tarnScratchFree(const_cast<unsigned char*>(tarnScratchPoolStart())); }
};

// As an integer an address can be checked for its remainder by 16 and for its distance from
// another.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST_F(Scratch, MarksAreAlignedAndAllocateNothing) {
    void* first = tarnScratchAlloc(0);
    void* second = tarnScratchAlloc(0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, tarnScratchPoolStart());
    tarnScratchAlloc(5);
    void* mark = tarnScratchAlloc(0);
    // Five bytes bring the top to 5, and the next request, even for nothing, rounds it up to 16.
    EXPECT_EQ(address(mark), address(first) + 16);
    EXPECT_EQ(address(mark) % 16, 0u);
}

TEST_F(Scratch, FreeingAMarkReleasesEverythingAfterIt) {
    void* mark = tarnScratchAlloc(0);
    void* a = tarnScratchAlloc(100);
    void* b = tarnScratchAlloc(7);
    void* c = tarnScratchAlloc(4096);
    // A mark takes no room, so the first block after it has the same address, and freeing either
    // releases the same blocks.
    EXPECT_EQ(a, mark);
    EXPECT_LT(address(a), address(b));
    EXPECT_LT(address(b), address(c));
    tarnScratchFree(mark);
    // Getting the mark's address again proves that all three blocks went with one free.
    EXPECT_EQ(tarnScratchAlloc(33), mark);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(Scratch, NestedRoutinesFreeTheirOwnMarks) {
    void* outer = tarnScratchAlloc(0);
    void* outerBlock = tarnScratchAlloc(64);
    void* inner = tarnScratchAlloc(0);
    tarnScratchAlloc(1000);
    tarnScratchFree(inner);
    // The outer block is untouched: the next block comes after it.
    void* next = tarnScratchAlloc(8);
    // The inner mark lies at 64, right after the outer block; freeing it gives back the 1000 bytes
    // and nothing below.
    EXPECT_EQ(next, inner);
    EXPECT_GT(address(next), address(outerBlock));
    tarnScratchFree(outer);
    EXPECT_EQ(tarnScratchTop(), outer);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(Scratch, OutOfOrderFreeIsReported) {
    void* first = tarnScratchAlloc(32);
    void* second = tarnScratchAlloc(32);
    // Second then first: accepted.
    tarnScratchFree(second);
    tarnScratchFree(first);
    EXPECT_TRUE(recordedReports().empty());

    // Set before the free that reports, so it is in place when the report is made.
    ScopedEnv keepRunning("FUCK_TARN", "");
    first = tarnScratchAlloc(32);
    second = tarnScratchAlloc(32);
    // This takes the top back to the start while second still points 32 bytes further on.
    tarnScratchFree(first);
    tarnScratchFree(second);   // lies above the top now
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "tmpfree error");
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
    // The report returned: the top moved to the freed block, still inside.
    EXPECT_EQ(tarnScratchTop(), second);
}

TEST_F(Scratch, ForeignPointersNeverBecomeTheTop) {
    ScopedEnv keepRunning("FUCK_TARN", "");
    int onTheStack = 0;
    void* mark = tarnScratchAlloc(48);
    const unsigned char* top = tarnScratchTop();
    tarnScratchFree(&onTheStack);
    tarnScratchFree(const_cast<unsigned char*>(tarnScratchPoolEnd()) + 16);
    // A foreign address as the top would make later blocks come from memory outside the pool, so
    // the top must not move.
    EXPECT_EQ(tarnScratchTop(), top);
    EXPECT_EQ(recordedReports().size(), 2u);
    // Null (a failed allocation's result) releases nothing and says nothing.
    recordedReports().clear();
    tarnScratchFree(nullptr);
    EXPECT_EQ(tarnScratchTop(), top);
    EXPECT_TRUE(recordedReports().empty());
    tarnScratchFree(mark);
}

TEST_F(Scratch, ExhaustionReturnsNullAndKeepsTheAlignedTop) {
    ScopedEnv keepRunning("FUCK_TARN", "");
    tarnScratchAlloc(3);
    // What remains after the three bytes are rounded up to 16; one byte more must fail.
    const std::size_t rest = std::size_t(tarnScratchPoolEnd() - tarnScratchPoolStart()) - 16;
    EXPECT_EQ(tarnScratchAlloc(unsigned(rest + 1)), nullptr);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "out of tempmalloc");
    // Rounded up to 16, not moved past it.
    EXPECT_EQ(tarnScratchTop(), tarnScratchPoolStart() + 16);
    // The largest unsigned size: added to an offset in 32 bits it would wrap round to a small
    // number and seem to fit.
    EXPECT_EQ(tarnScratchAlloc(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(tarnScratchTop(), tarnScratchPoolStart() + 16);

    // Exactly the rest fits, and the whole pool is writable.
    auto* block = static_cast<unsigned char*>(tarnScratchAlloc(unsigned(rest)));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[rest - 1] = 1;
    EXPECT_EQ(tarnScratchTop(), tarnScratchPoolEnd());
    EXPECT_EQ(tarnScratchAlloc(0), tarnScratchPoolEnd());   // an empty block still fits
    EXPECT_EQ(tarnScratchAlloc(1), nullptr);
    // One report for each of the three failed requests; the empty block at the very end made none.
    EXPECT_EQ(recordedReports().size(), 3u);
}

TEST_F(Scratch, AddressesStayAlignedAfterOddSizes) {
    // Sizes on and around multiples of 16. The blocks are kept, so each starts from the top its
    // predecessor left: after 1 and 3 bytes the third block is at 32.
    const unsigned sizes[] = {1, 3, 15, 16, 17, 31, 33, 100, 255, 4097};
    for (unsigned size : sizes) {
        void* block = tarnScratchAlloc(size);
        EXPECT_EQ(address(block) % 16, 0u) << size;
    }
}

TEST(ProfileScopes, FormAStackOfNamesWithStartTimes) {
    // The scope stack is shared by the program, so this relies on no scope being left open
    // elsewhere.
    EXPECT_EQ(tarnProfileTop(), nullptr);
    double before = tarnClock();
    ProfileScope* outer = tarnProfileBegin("outer");
    ProfileScope* inner = tarnProfileBegin("inner");
    EXPECT_EQ(tarnProfileTop(), inner);
    EXPECT_STREQ(inner->name, "inner");
    EXPECT_EQ(inner->previous, outer);
    EXPECT_EQ(outer->previous, nullptr);
    EXPECT_GE(outer->startTime, before);
    EXPECT_GE(inner->startTime, outer->startTime);
    // Scopes close in reverse order: ending the inner one makes its previous the top again.
    tarnProfileEnd(inner);
    EXPECT_EQ(tarnProfileTop(), outer);
    tarnProfileEnd(outer);
    EXPECT_EQ(tarnProfileTop(), nullptr);
}

TEST(ProfileScopes, ClockCountsWallMilliseconds) {
    // Wall time, not processor time: it advances while the program sleeps.
    int start = tarnClock();
    timespec pause = {0, 60 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    int elapsed = tarnClock() - start;
    // Five milliseconds of slack below the 60 slept for coarse clocks, and a wide limit above for
    // a busy machine.
    EXPECT_GE(elapsed, 55);
    EXPECT_LT(elapsed, 5000);
    EXPECT_GE(tarnSecondsSince(start), 0.055f);
}

}  // namespace
