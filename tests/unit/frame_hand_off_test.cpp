// The render's writer thread: frames come out in the order handed over, each
// whole, the drawing thread gets a buffer back at once, and a failed write
// stops every later hand-over and is seen by the drain.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "app/render/frame_hand_off.h"

namespace {

std::vector<unsigned char> frameOf(unsigned char value, std::size_t size) {
    return std::vector<unsigned char>(size, value);
}

TEST(FrameHandOff, WritesEveryFrameWholeAndInOrder) {
    std::vector<std::vector<unsigned char>> seen;   // on the writer thread until the drain
    FrameHandOff handOff;
    tarnOpenHandOff(&handOff, [&](const std::vector<unsigned char>& frame) {
        seen.push_back(frame);
        return true;
    });
    for (unsigned char i = 1; i <= 20; ++i) {
        std::vector<unsigned char> frame = frameOf(i, 1000 + i);
        ASSERT_TRUE(tarnHandOver(&handOff, &frame));
    }
    ASSERT_TRUE(tarnDrainHandOff(&handOff));
    EXPECT_EQ(tarnHandOffWritten(&handOff), 20);
    ASSERT_EQ(seen.size(), 20u);
    for (unsigned char i = 1; i <= 20; ++i) EXPECT_EQ(seen[i - 1], frameOf(i, 1000 + i)) << int(i);
    tarnCloseHandOff(&handOff);
    EXPECT_EQ(handOff.thread, nullptr);
}

TEST(FrameHandOff, ReturnsWhileTheFrameIsWrittenAndWaitsForTheOneBefore) {
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    std::atomic<int> started{0};
    FrameHandOff handOff;
    tarnOpenHandOff(&handOff, [&](const std::vector<unsigned char>&) {
        started++;
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return release; });
        return true;
    });
    std::vector<unsigned char> first = frameOf(1, 64);
    ASSERT_TRUE(tarnHandOver(&handOff, &first));   // returns with the write still held back
    EXPECT_TRUE(first.empty()) << "the spare buffer comes back, the frame stays with the writer";
    EXPECT_EQ(tarnHandOffWritten(&handOff), 0);
    // The second hand-over waits for the first write; let it go after the
    // writer has surely started.
    std::thread releaser([&] {
        while (started.load() == 0) std::this_thread::yield();
        std::lock_guard<std::mutex> held(lock);
        release = true;
        changed.notify_all();
    });
    std::vector<unsigned char> second = frameOf(2, 64);
    ASSERT_TRUE(tarnHandOver(&handOff, &second));
    EXPECT_GE(tarnHandOffWritten(&handOff), 1);
    releaser.join();
    ASSERT_TRUE(tarnDrainHandOff(&handOff));
    EXPECT_EQ(tarnHandOffWritten(&handOff), 2);
    tarnCloseHandOff(&handOff);
}

TEST(FrameHandOff, AFailedWriteRefusesLaterFramesAndTheDrainSaysSo) {
    int calls = 0;
    FrameHandOff handOff;
    tarnOpenHandOff(&handOff, [&](const std::vector<unsigned char>& frame) {
        ++calls;
        return frame[0] != 3;   // the third frame cannot be written
    });
    bool refused = false;
    for (unsigned char i = 1; i <= 6 && !refused; ++i) {
        std::vector<unsigned char> frame = frameOf(i, 16);
        refused = !tarnHandOver(&handOff, &frame);
        if (refused) {
            EXPECT_FALSE(frame.empty()) << "a refused frame is not taken";
        }
    }
    EXPECT_FALSE(tarnDrainHandOff(&handOff));
    EXPECT_EQ(tarnHandOffWritten(&handOff), 2);
    EXPECT_EQ(calls, 3) << "nothing is written after the failed frame";
    std::vector<unsigned char> late = frameOf(9, 16);
    EXPECT_FALSE(tarnHandOver(&handOff, &late));
    tarnCloseHandOff(&handOff);
}

TEST(FrameHandOff, CloseWritesWhatIsPendingAndAClosedHandOffTakesNothing) {
    int written = 0;
    FrameHandOff handOff;
    tarnOpenHandOff(&handOff, [&](const std::vector<unsigned char>&) {
        std::this_thread::yield();
        ++written;
        return true;
    });
    std::vector<unsigned char> frame = frameOf(5, 4096);
    ASSERT_TRUE(tarnHandOver(&handOff, &frame));
    tarnCloseHandOff(&handOff);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(tarnHandOffWritten(&handOff), 1);
    std::vector<unsigned char> after = frameOf(6, 16);
    EXPECT_FALSE(tarnHandOver(&handOff, &after));
    tarnCloseHandOff(&handOff);   // a second close does nothing
}

TEST(BgraToRgb, SwapsRedAndBlueAndDropsAlpha) {
    // A table of pixels: each channel distinct, the extremes included.
    const unsigned char bgra[] = {1, 2, 3, 4, 0, 0, 0, 255, 255, 254, 253, 0, 10, 20, 30, 40, 200, 100, 50, 7};
    const unsigned char expected[] = {3, 2, 1, 0, 0, 0, 253, 254, 255, 30, 20, 10, 50, 100, 200};
    unsigned char rgb[sizeof expected + 3];
    std::fill(std::begin(rgb), std::end(rgb), 0xAA);
    tarnBgraToRgb(bgra, rgb, 5);
    for (std::size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(rgb[i], expected[i]) << i;
    for (std::size_t i = sizeof expected; i < sizeof rgb; ++i) EXPECT_EQ(rgb[i], 0xAA) << "written past the end";
}

}  // namespace
