// The full-screen mode switch on a stand-in display over the real X server:
// a window the window system keeps at another size is drawn and captured at
// the size it really has, a refused switch fails the window, the restore is
// asked while its window still exists, and a window that cannot be made at
// all is warned about before its caller reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/capture.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "app/gl/layer.h"
#include "app/input.h"
#include "app/window.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"
#include "platform/messages.h"
#include "support/gl_context.h"

namespace {

class StandInDisplay : public testing::Test {
protected:
    void SetUp() override {
        recordReports();
        recordedReports().clear();
        display.modes = &mode;
        display.modeCount = 1;
        platformUseScriptedDisplay(&display);
        DemoConfig.modeIndex = 0;
        DemoConfig.fullscreen = 1;
        DemoConfig.antiAlias = 0;
        DemoConfig.aspect = float(16.0 / 9.0);
        DemoConfig.aspectFactor = 1.0f;
        // The windows are the engine's own, made for the run's backend.
        tglLayer.choice = testGlBackend();
    }
    void TearDown() override {
        if (mainWindow.window || bootstrapWindow.window) tarnCloseWindow();
        if (bootstrapWindow.window) {
            platformDestroyWindow(bootstrapWindow.window);
            bootstrapWindow.window = nullptr;
        }
        DemoConfig.fullscreen = 0;
        platformUseScriptedDisplay(nullptr);
        PlatformMessage message;
        while (platformPeekMessage(&message)) {
        }
    }
    PlatformDisplayMode mode{"stand-in", 320, 240, 32, 60};
    PlatformDisplayMode huge{"stand-in", 20000, 20000, 32, 60};
    PlatformScriptedDisplay display;
};

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int32_t field32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

}  // namespace

// The window system accepts the switch but gives the window a size of its
// own (a compositor that never changes modes gives it the whole output).
TEST_F(StandInDisplay, AFullScreenWindowKeptAtAnotherSizeIsDrawnAndCapturedAtItsSize) {
    display.grantedWidth = 400;
    display.grantedHeight = 300;
    testing::internal::CaptureStderr();
    ASSERT_NE(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    tarnInitExtensions();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(mainWindow.window, nullptr);
    EXPECT_EQ(tglLayer.es, testGlIsEs() ? 1 : 0);
    int width = 0, height = 0;
    platformDrawableSize(mainWindow.window, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(DemoConfig.width, width);
    EXPECT_EQ(DemoConfig.height, height);
    // Said once, for the bootstrap and the main window together, naming the
    // mode asked and the size got.
    const std::string asked = std::to_string(mode.width) + " x " + std::to_string(mode.height);
    const std::string got = std::to_string(width) + " x " + std::to_string(height);
    EXPECT_EQ(countOf(said, "was asked"), 1u) << said;
    EXPECT_NE(said.find("full screen at " + asked), std::string::npos) << said;
    EXPECT_NE(said.find("the window has " + got), std::string::npos) << said;

    // The 16:9 band spans the window's real width, centred in its height.
    DemoConfig.aspectFactor = 0.75f;
    tarnInitRenderTargets();
    tarnSetViewport();
    GLint viewport[4] = {};
    tglGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 37);   // 300 x 0.25 / 2
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 225);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    // The capture reads the whole drawable: its far corner is in the picture.
    std::string dir = std::string(testing::TempDir()) + "display-mode-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    tglDisable(GL_SCISSOR_TEST);
    tglViewport(0, 0, width, height);
    tglClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT);
    tarnCaptureCounter = 0;
    tarnCaptureFrame();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    std::vector<unsigned char> bmp = readAll(dir + "/pim00000.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(field32(bmp, 18), width);
    EXPECT_EQ(field32(bmp, 22), height);
    const std::size_t row = (std::size_t(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54 + row * std::size_t(height));
    const std::size_t corner = 54 + row * std::size_t(height - 1) + std::size_t(width - 1) * 3;
    EXPECT_EQ(bmp[corner], 255) << "blue of the top-right pixel";
    EXPECT_EQ(bmp[corner + 2], 0) << "red of the top-right pixel";
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(StandInDisplay, ARefusedSwitchFailsTheWindowWithoutAWindowWarning) {
    display.fullscreenResult = DISPLAY_CHANGE_FAILED;
    EXPECT_EQ(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    EXPECT_EQ(bootstrapWindow.window, nullptr);
    EXPECT_EQ(display.switchCalls, 1);
    // The caller's fatal report is all the viewer gets: the window itself
    // could be made.
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(StandInDisplay, TheRestoreIsAskedWhileTheWindowExistsAndAFailureIsAWarning) {
    ASSERT_NE(tarnOpenWindow(1, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    tarnInitExtensions();
    ASSERT_NE(mainWindow.window, nullptr);
    display.restoreResult = DISPLAY_CHANGE_FAILED;
    tarnCloseWindow();
    EXPECT_EQ(mainWindow.window, nullptr);
    EXPECT_EQ(display.restoreCalls, 1);
    EXPECT_EQ(display.windowsAtRestore, 1) << "the restore must come before the window goes";
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "Error restoring display mode: DISP_CHANGE_FAILED");
    EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);
}

// SDL makes no window above 16384 pixels a side: a window that cannot be made.
TEST_F(StandInDisplay, AWindowThatCannotBeMadeIsWarnedAbout) {
    display.modes = &huge;
    for (int fullscreen : {0, 1}) {
        SCOPED_TRACE(fullscreen);
        recordedReports().clear();
        DemoConfig.fullscreen = fullscreen;
        EXPECT_EQ(tarnOpenWindow(fullscreen, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].text, "RegisterClass failed");
        EXPECT_EQ(recordedReports()[0].icon, ICON_WARNING);
        // The main window's creation warns the same way, and fails with 0.
        recordedReports().clear();
        EXPECT_EQ(tarnReopenWindow(fullscreen, 16, "TARN", 0, 0, tarnWindowProc, 0), 0);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].text, "RegisterClass failed");
    }
}

// The warning's text stays the show's own; the window system's reason goes
// to standard error on the line before it, and is forgotten once a window is
// made.
TEST_F(StandInDisplay, TheWindowSystemsReasonIsOnStandardErrorBesideTheWarning) {
    display.modes = &huge;
    DemoConfig.fullscreen = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    const std::string reason = platformWindowFailure();
    ASSERT_FALSE(reason.empty()) << "SDL gave no reason for a window it refused";
    EXPECT_NE(said.find("TARN: the window system could not make the window: " + reason +
                        "\nTARN warning: RegisterClass failed\n"),
              std::string::npos)
        << said;
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "RegisterClass failed");

    display.modes = &mode;
    ASSERT_NE(tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc), nullptr);
    EXPECT_STREQ(platformWindowFailure(), "");
}
