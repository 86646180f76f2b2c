// tarnCaptureFrame on a real window: what reaches the file is the frame as
// drawn (bottom row first, blue-green-red), the counter numbers the files,
// and a file that cannot be written is a fatal report naming it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/capture.h"
#include "app/demo_config.h"
#include "app/gl.h"
#include "app/gl/layer.h"
#include "support/gl_context.h"

namespace {

// Draws known frames in a 70 x 40 window, captures them, and checks the bytes, names or failure
// report that result. The suite shares one GL context, while each test gets its own temporary
// folder as working directory, because the captured files are looked up by bare name. SetUp also
// zeroes the counter that numbers the files and empties the shared list of reports, so a test does
// not depend on what ran before it.
std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openTestGlContext(70, 40)); }
    static void TearDownTestSuite() { closeTestGlContext(); }
    void SetUp() override {
        dir_ = std::string(testing::TempDir()) + "capture-XXXXXX";
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        recordedReports().clear();
        tarnCaptureCounter = 0;
    }
    void TearDown() override {
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(chdir("/"), 0);
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string dir_;
};

// Bottom half red, top half blue, one green pixel at (3, 1) from the bottom left.
void drawKnownFrame() {
    tglViewport(0, 0, DemoConfig.width, DemoConfig.height);
    tglDisable(GL_SCISSOR_TEST);
    tglClearColor(0, 0, 1, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    tglEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, DemoConfig.width, DemoConfig.height / 2);
    tglClearColor(1, 0, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    glScissor(3, 1, 1, 1);
    tglClearColor(0, 1, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
    tglDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST_F(CaptureTest, WritesTheFrameBottomRowFirstInBlueGreenRed) {
    ASSERT_EQ(DemoConfig.width, 70);
    ASSERT_EQ(DemoConfig.height, 40);
    drawKnownFrame();
    tglPixelStorei(GL_PACK_ALIGNMENT, 1);   // whatever another routine left set
    tarnCaptureFrame();
    EXPECT_EQ(tarnCaptureCounter, 1);
    const std::vector<unsigned char> file = readAll("pim00000.bmp");
    const int rowSize = 212;   // 70 x 3 = 210, padded to 212
    ASSERT_EQ(file.size(), 54u + rowSize * 40u);
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &file[54 + y * rowSize + x * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 255})) << "bottom row is red, stored B, G, R";
    EXPECT_EQ(pixel(3, 1), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixel(69, 39), (std::vector<int>{255, 0, 0})) << "top row is blue";
    for (int y = 0; y < 40; y++) {
        EXPECT_EQ(file[54 + y * rowSize + 210], 0);
        EXPECT_EQ(file[54 + y * rowSize + 211], 0);
    }
}

TEST_F(CaptureTest, CounterNumbersTheFilesInOrder) {
    // Numbers 0 to 12 are used, so the last name also shows that the counter is written in
    // decimal, and 13 is the next number, with no file yet.
    for (int i = 0; i < 13; i++) {
        drawKnownFrame();
        tarnCaptureFrame();
    }
    EXPECT_EQ(tarnCaptureCounter, 13);
    struct stat info {};
    EXPECT_EQ(stat("pim00000.bmp", &info), 0);
    EXPECT_EQ(stat("pim00012.bmp", &info), 0);
    EXPECT_NE(stat("pim00013.bmp", &info), 0);
}

TEST_F(CaptureTest, AFileThatCannotBeWrittenIsAFatalReportNamingIt) {
    ScopedEnv keepGoing("FUCK_TARN", "1");
    tarnCaptureCounter = 7;
    // Opening a folder for writing fails even for root, which removing write permission would not
    // guarantee.
    ASSERT_EQ(mkdir("pim00007.bmp", 0755), 0);   // a folder stands where the file goes
    drawKnownFrame();
    tarnCaptureFrame();
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_NE(recordedReports()[0].text.find("pim00007.bmp"), std::string::npos) << recordedReports()[0].text;
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
}
