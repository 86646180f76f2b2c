// The tick table and the "ticks.inc" fragment it is written as.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_state.h"
#include "app/input.h"
#include "sound/ticks.h"
#include "support/gl_context.h"

namespace {

// Each test works in a fresh folder of its own.
class TicksTest : public testing::Test {
protected:
    // tarnWriteTicks takes no path and the tests find its output under the bare name "ticks.inc",
    // so the working folder is moved into the fresh one. The tick count and the recorded reports
    // outlive a test and are reset here.
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/tarn-ticks.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        tarnTickCount = 0;
        recordReports();
        recordedReports().clear();
    }
    // The process still stands inside the folder being removed; this works because dir_ is an
    // absolute path, and the next SetUp moves on to a new folder.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    // A missing file reads as an empty string, so a comparison fails with a clear difference
    // instead of stopping the test.
    static std::string readFile(const char* path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static bool fileExists(const char* path) {
        struct stat info;
        return stat(path, &info) == 0;
    }
    std::string dir_;
};

// Hands the message straight to the window procedure, so its effects can be checked as soon as
// this returns.
void pressKey(int key) {
    PlatformMessage message;
    message.type = MSG_KEY_DOWN;
    message.wParam = uint32_t(key);
    tarnWindowProc(nullptr, message);
}

}  // namespace

// The split keeps tick = 64 * whole + row with row in 0..63. For -65 that is 64 * -2 + 63, whereas
// plain C++ division would give -1 with remainder -1.
TEST_F(TicksTest, SplitRoundsTowardMinusInfinity) {
    struct Case { int32_t tick, whole, row; };
    for (Case c : {Case{0, 0, 0}, Case{63, 0, 63}, Case{64, 1, 0}, Case{130, 2, 2}, Case{-1, -1, 63},
                   Case{-64, -1, 0}, Case{-65, -2, 63}, Case{INT_MIN, INT_MIN / 64, 0},
                   Case{INT_MAX, INT_MAX / 64, 63}}) {
        // No case expects 99, so an output that is left unwritten shows up as a failure.
        int32_t whole = 99, row = 99;
        tarnSplitTick(c.tick, &whole, &row);
        EXPECT_EQ(whole, c.whole) << c.tick;
        EXPECT_EQ(row, c.row) << c.tick;
    }
}

TEST_F(TicksTest, WritesTheFragmentAndKeepsTheTable) {
    for (int32_t tick : {0, 63, 64, 130, -1}) ASSERT_TRUE(tarnAddTick(tick));
    // The temporary stream is destroyed at the end of this statement, so the old text is on disk
    // before the writer replaces it.
    std::ofstream("ticks.inc") << "an older file that is replaced\n";
    tarnWriteTicks();
    EXPECT_EQ(readFile("ticks.inc"),
              "static int ticktable[]={\n"
              " 64*0 + 0,\n"
              " 64*0 + 63,\n"
              " 64*1 + 0,\n"
              " 64*2 + 2,\n"
              " 64*-1 + 63,\n"
              "};\n");
    EXPECT_EQ(tarnTickCount, 5);
    EXPECT_EQ(tarnTickTable[3], 130);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(TicksTest, TheTableHoldsAtMost1024Ticks) {
    for (int i = 0; i < kTickCapacity; ++i) ASSERT_TRUE(tarnAddTick(i));
    EXPECT_FALSE(tarnAddTick(5000));
    EXPECT_EQ(tarnTickCount, kTickCapacity);
    EXPECT_EQ(tarnTickTable[kTickCapacity - 1], kTickCapacity - 1);
}

TEST_F(TicksTest, AnUnwritableFileIsAWarningAndLosesNothing) {
    // A folder cannot be opened for writing even by root, which permission bits alone would not
    // ensure.
    ASSERT_EQ(mkdir("ticks.inc", 0755), 0);   // a folder in the file's place
    ASSERT_TRUE(tarnAddTick(7));
    tarnWriteTicks();
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);
    EXPECT_NE(recordedReports()[0].text.find("ticks.inc"), std::string::npos);
    EXPECT_EQ(tarnTickCount, 1);
    EXPECT_EQ(tarnTickTable[0], 7);
}

TEST_F(TicksTest, EscapeWritesTheFileOnlyWhenThereAreTicks) {
    // SetUp does not reset this counter, so the test compares against its starting value.
    int quits = AppState.quitRequested;
    pressKey(KEY_ESCAPE);
    EXPECT_EQ(AppState.quitRequested, quits + 1);
    EXPECT_FALSE(fileExists("ticks.inc"));

    ASSERT_TRUE(tarnAddTick(65));
    pressKey(KEY_ESCAPE);
    EXPECT_EQ(AppState.quitRequested, quits + 2);
    EXPECT_EQ(readFile("ticks.inc"), "static int ticktable[]={\n 64*1 + 1,\n};\n");
}
