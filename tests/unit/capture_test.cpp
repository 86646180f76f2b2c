// Capture mode's BMP files: header fields, row layout and padding, colour
// order, file names, and writes that fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capture.h"
#include "sound/music.h"

static uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
static uint32_t le16(const std::vector<unsigned char>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

static std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

static std::string tempPath(const char* name) {
    return std::string(testing::TempDir()) + name;
}

struct BmpSizeCase {
    int32_t width, height;
    int32_t rowSize;
    uint32_t imageSize, fileSize;
};

TEST(BmpFile, HeaderFieldsForCommonAndOddWidths) {
    const BmpSizeCase cases[] = {
        {640, 480, 1920, 921600, 921654},
        {1024, 768, 3072, 2359296, 2359350},
        {1366, 768, 4100, 4100u * 768, 4100u * 768 + 54},
        {1, 1, 4, 4, 58},
        {5, 2, 16, 32, 86},
    };
    for (const BmpSizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(tarnBmpRowSize(c.width), c.rowSize);
        std::vector<unsigned char> pixels(std::size_t(c.rowSize) * c.height, 0);
        const std::string path = tempPath("header.bmp");
        ASSERT_TRUE(tarnWriteBmp(path.c_str(), pixels.data(), c.width, c.height));
        const std::vector<unsigned char> file = readAll(path);
        ASSERT_EQ(file.size(), c.fileSize);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(le32(file, 2), c.fileSize);
        EXPECT_EQ(le16(file, 6), 0u);
        EXPECT_EQ(le16(file, 8), 0u);
        EXPECT_EQ(le32(file, 10), 54u);
        EXPECT_EQ(le32(file, 14), 40u);
        EXPECT_EQ(le32(file, 18), uint32_t(c.width));
        EXPECT_EQ(le32(file, 22), uint32_t(c.height));
        EXPECT_EQ(le16(file, 26), 1u);
        EXPECT_EQ(le16(file, 28), 24u);
        EXPECT_EQ(le32(file, 30), 0u);
        EXPECT_EQ(le32(file, 34), c.imageSize);
        for (std::size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(le32(file, at), 0u) << "field at " << at;
        std::remove(path.c_str());
    }
}

TEST(BmpFile, RowsKeepTheirOrderAndPaddingAndPixelsBecomeBlueGreenRed) {
    // 2 x 2 picture: 6 bytes of pixels and 2 of padding per row; the buffer
    // is bottom row first already (as read back from GL).
    const int32_t w = 2, h = 2;
    std::vector<unsigned char> pixels = {
        10, 20, 30, 40, 50, 60, 0, 0,     // bottom row: (10,20,30) (40,50,60)
        70, 80, 90, 100, 110, 120, 0, 0,  // top row
    };
    const std::string path = tempPath("order.bmp");
    ASSERT_TRUE(tarnWriteBmp(path.c_str(), pixels.data(), w, h));
    const std::vector<unsigned char> file = readAll(path);
    ASSERT_EQ(file.size(), 54u + 16u);
    const std::vector<unsigned char> expected = {
        30, 20, 10, 60, 50, 40, 0, 0,
        90, 80, 70, 120, 110, 100, 0, 0,
    };
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 54, file.end()), expected);
    std::remove(path.c_str());
}

TEST(BmpFile, ReplacesAnEarlierFileOfTheSameName) {
    const std::string path = tempPath("replace.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(5000, 'x');
    }
    std::vector<unsigned char> pixels(4, 7);
    ASSERT_TRUE(tarnWriteBmp(path.c_str(), pixels.data(), 1, 1));
    EXPECT_EQ(readAll(path).size(), 58u);
    std::remove(path.c_str());
}

TEST(BmpFile, FailedWritesAreReportedNotLost) {
    std::vector<unsigned char> pixels(std::size_t(tarnBmpRowSize(64)) * 64, 1);
    errno = 0;
    EXPECT_FALSE(tarnWriteBmp("/nonexistent-folder/pim00000.bmp", pixels.data(), 64, 64));
    EXPECT_EQ(errno, ENOENT);
    // A device that is always full: the open works, the bytes never land.
    errno = 0;
    EXPECT_FALSE(tarnWriteBmp("/dev/full", pixels.data(), 64, 64));
    EXPECT_EQ(errno, ENOSPC);
}

TEST(CaptureFileName, FiveDigitsWithLeadingZerosThenMore) {
    const struct {
        int32_t number;
        const char* name;
    } cases[] = {{0, "pim00000.bmp"}, {12, "pim00012.bmp"}, {99999, "pim99999.bmp"}, {100000, "pim100000.bmp"}};
    for (const auto& c : cases) {
        char name[32];
        tarnCaptureFileName(name, sizeof name, c.number);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(CaptureMode, PlaybackReachingTheEndDoesNotEndACapture) {
    // Between the per-frame seeks the soundtrack plays on in real time; in
    // capture mode its end notification must not cut the last frames off.
    AppState.quitRequested = 0;
    AppState.frameSource = FRAME_SOURCE_CAPTURE;
    EXPECT_EQ(tarnMusicCallback(nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(AppState.quitRequested, 0);
    AppState.frameSource = FRAME_SOURCE_LIVE;
    EXPECT_EQ(tarnMusicCallback(nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(AppState.quitRequested, 1);
    AppState.quitRequested = 0;
}

// The capture range from its four settings: defaults, run-ups cut at frame
// 0, and every malformed or contradictory value refused with a reason that
// names the setting.
struct RangeCase {
    const char *fps, *first, *last, *runUp;
    bool accepted;
    CaptureRangeRecord expected;   // when accepted
    const char* named;             // in the reason when refused
};

TEST(CaptureRange, ParsesSettingsAndRefusesBadOnes) {
    const RangeCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, true, {25, 0, 0, -1}, nullptr},
        {"", "", "", "", true, {25, 0, 0, -1}, nullptr},
        {"50", nullptr, nullptr, nullptr, true, {50, 0, 0, -1}, nullptr},
        {"30", "100", "174", "40", true, {30, 60, 100, 174}, nullptr},
        {"60", "100", "100", "400", true, {60, 0, 100, 100}, nullptr},
        {nullptr, "7", nullptr, nullptr, true, {25, 7, 7, -1}, nullptr},
        {nullptr, nullptr, "0", nullptr, true, {25, 0, 0, 0}, nullptr},
        {"24", nullptr, nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FPS"},
        {"0", nullptr, nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FPS"},
        {"25fps", nullptr, nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FPS"},
        {nullptr, "-5", nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FIRST"},
        {nullptr, " 5", nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FIRST"},
        {nullptr, "1234567890", nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FIRST"},
        {nullptr, nullptr, "1.5", nullptr, false, {}, "VELOTRINE_CAPTURE_LAST"},
        {nullptr, "10", "9", nullptr, false, {}, "VELOTRINE_CAPTURE_LAST"},
        {nullptr, nullptr, nullptr, "x", false, {}, "VELOTRINE_CAPTURE_RUNUP"},
        // Frames whose position a 32-bit count of milliseconds still holds
        // (1400 + 40 x 53687056 = 2147483640 ms), and the next ones refused.
        {nullptr, "53687056", nullptr, "10", true, {25, 53687046, 53687056, -1}, nullptr},
        {nullptr, "53687057", nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FIRST"},
        {nullptr, nullptr, "999999999", nullptr, false, {}, "VELOTRINE_CAPTURE_LAST"},
        {"60", "128848934", nullptr, nullptr, true, {60, 128848934, 128848934, -1}, nullptr},
        {"60", "128848935", nullptr, nullptr, false, {}, "VELOTRINE_CAPTURE_FIRST"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fps ? c.fps : "-") << " " << (c.first ? c.first : "-") << " "
                                        << (c.last ? c.last : "-") << " " << (c.runUp ? c.runUp : "-"));
        CaptureRangeRecord range = {1, 2, 3, 4};
        char reason[256] = "";
        ASSERT_EQ(tarnParseCaptureRange(c.fps, c.first, c.last, c.runUp, &range, reason, sizeof reason), c.accepted)
            << reason;
        if (c.accepted) {
            EXPECT_EQ(range.framesPerSecond, c.expected.framesPerSecond);
            EXPECT_EQ(range.firstDrawn, c.expected.firstDrawn);
            EXPECT_EQ(range.firstWritten, c.expected.firstWritten);
            EXPECT_EQ(range.lastWritten, c.expected.lastWritten);
        } else {
            EXPECT_NE(std::string(reason).find(c.named), std::string::npos) << reason;
            EXPECT_EQ(range.framesPerSecond, 1) << "a refused range must leave the record alone";
            EXPECT_EQ(range.firstDrawn, 2);
        }
    }
}

// Where frames lie: the last one inside a soundtrack (its position, 1400 ms
// + n x 1000 / fps truncated, comes before the end) and the last whose
// position a signed 32-bit count of milliseconds holds, worked out by hand.
TEST(CaptureFrames, LastFrameOfASoundtrackAndOfTheMillisecondCount) {
    const struct {
        int32_t soundtrackMs, fps, last;
    } inside[] = {
        {5000, 25, 89},     // frame 89 at 4960 ms; frame 90 would be at 5000, the end
        {5000, 30, 107},    // 4966 ms; frame 108 at 5000
        {5000, 60, 215},    // 4983 ms; frame 216 at 5000
        {5001, 25, 90},     // 5000 ms, just before the end
        {1441, 25, 1},      // 1440 ms
        {1440, 25, 0},      // frame 0 alone
        {1401, 60, 0},
        {1400, 25, -1},     // ends where frame 0 would be
        {1000, 25, -1},     // shorter than the lead-in
        {0, 50, -1},
        {2147483647, 25, 53687056},   // as far as the count goes
    };
    for (const auto& c : inside) {
        SCOPED_TRACE(testing::Message() << c.soundtrackMs << " ms at " << c.fps << " fps");
        EXPECT_EQ(captureLastFrameIn(c.soundtrackMs, c.fps), c.last);
    }
    const struct {
        int32_t fps, last, lastMs;
    } fits[] = {{25, 53687056, 2147482240}, {30, 64424467, 2147482233}, {50, 107374112, 2147482240},
                {60, 128848934, 2147482233}};
    for (const auto& c : fits) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps");
        EXPECT_EQ(captureLastFrameThatFits(c.fps), c.last);
        EXPECT_EQ(captureFrameMsAt(c.last, c.fps), c.lastMs);
    }
}

// A first frame past the end of the soundtrack is refused, naming the
// setting and the soundtrack's last frame; so is any first frame of a
// soundtrack that ends before frame 0.
TEST(CaptureFrames, AFirstFramePastTheSoundtracksEndIsRefused) {
    const struct {
        CaptureRangeRecord range;
        int32_t soundtrackMs;
        const char* said;   // null: accepted
    } cases[] = {
        {{25, 0, 0, -1}, 5000, nullptr},
        {{25, 29, 89, -1}, 5000, nullptr},
        {{25, 90, 90, -1}, 5000, "VELOTRINE_CAPTURE_FIRST is 90, past the soundtrack's end: its last frame at 25 "
                                 "frames per second is 89"},
        {{25, 0, 3000000, -1}, 5000, "VELOTRINE_CAPTURE_FIRST is 3000000, past the soundtrack's end: its last "
                                     "frame at 25 frames per second is 89"},
        {{60, 216, 216, 300}, 5000, "VELOTRINE_CAPTURE_FIRST is 216, past the soundtrack's end: its last frame at "
                                    "60 frames per second is 215"},
        {{60, 0, 215, 300}, 5000, nullptr},
        {{25, 0, 0, -1}, 1000, "VELOTRINE_CAPTURE_FIRST is 0, past the soundtrack's end: the soundtrack (1000 ms) "
                               "ends before frame 0 at 1400 ms, so it has no frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.range.firstWritten << ", " << c.soundtrackMs << " ms");
        char reason[256] = "";
        EXPECT_EQ(tarnCaptureRangeInSoundtrack(c.range, c.soundtrackMs, reason, sizeof reason), c.said == nullptr);
        if (c.said) {
            EXPECT_STREQ(reason, c.said);
        }
    }
}
