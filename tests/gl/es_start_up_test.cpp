// The engine's own start-up told to draw with OpenGL ES 3.0 (--gl es): the
// bootstrap and main windows, the extension step and the render targets
// make an ES 3 context with the layer's backend open on it and the
// engine's tables filled from ES's core names; the colour read-backs the
// engine makes in desktop layouts come back as ES's RGBA rewritten; the
// depth view, which ES cannot have, says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "app/window.h"
#include "demo/scene.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_primitives.h"
#include "engine/texture/generated.h"
#include "support/gl_context.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

class EsStartUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(kWidth, kHeight, 0, TGL_BACKEND_ES)) << "no OpenGL ES 3.0 main window";
        tarnInitRenderTargets();
        tarnCheckAlphaChannel();
    }
    static void TearDownTestSuite() {
        closeTestGlContext();
        tglLayer.choice = TGL_BACKEND_AUTOMATIC;
    }
    void SetUp() override {
        ASSERT_NE(mainWindow.window, nullptr);
        recordedReports().clear();
    }
};

std::string firstReport() { return recordedReports().empty() ? "" : recordedReports()[0].text; }

TEST_F(EsStartUp, MakesAnEs3ContextWithTheBackendAndTheTablesFilled) {
    EXPECT_EQ(tglLayer.es, 1);
    EXPECT_EQ(mainWindow.attributes.es, 1);
    EXPECT_EQ(bootstrapWindow.window, nullptr) << "the bootstrap window is gone";
    const char* version = reinterpret_cast<const char*>(tglGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;
    int width = 0, height = 0;
    platformDrawableSize(mainWindow.window, &width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    GLint alpha = 0;
    tglGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_EQ(alpha, 8);

    struct Entry {
        const char* name;
        const void* pointer;
    } const entries[] = {
        {"glActiveTexture", reinterpret_cast<const void*>(tgl::glActiveTextureARB)},
        {"glTexImage3D", reinterpret_cast<const void*>(tgl::glTexImage3D)},
        {"glGenFramebuffers", reinterpret_cast<const void*>(tgl::glGenFramebuffersEXT)},
        {"glBindFramebuffer", reinterpret_cast<const void*>(tgl::glBindFramebufferEXT)},
        {"glFramebufferTexture2D", reinterpret_cast<const void*>(tgl::glFramebufferTexture2DEXT)},
        {"glCheckFramebufferStatus", reinterpret_cast<const void*>(tgl::glCheckFramebufferStatusEXT)},
        {"glGenRenderbuffers", reinterpret_cast<const void*>(tgl::glGenRenderbuffersEXT)},
        {"glRenderbufferStorage", reinterpret_cast<const void*>(tgl::glRenderbufferStorageEXT)},
        {"glFramebufferRenderbuffer", reinterpret_cast<const void*>(tgl::glFramebufferRenderbufferEXT)},
        {"glGenerateMipmap", reinterpret_cast<const void*>(tgl::glGenerateMipmapEXT)},
        {"glCreateProgram", reinterpret_cast<const void*>(tgl::glCreateProgramObjectARB)},
        {"glUseProgram", reinterpret_cast<const void*>(tgl::glUseProgramObjectARB)},
        {"glUniformMatrix4fv", reinterpret_cast<const void*>(tgl::glUniformMatrix4fvARB)},
    };
    for (const Entry& e : entries) EXPECT_NE(e.pointer, nullptr) << e.name;
    // ES 3.0 has neither; nothing of the engine's may reach them.
    EXPECT_EQ(tgl::glFramebufferTexture1DEXT, nullptr);
    EXPECT_EQ(tgl::glFramebufferTexture3DEXT, nullptr);
    EXPECT_NE(tarnScreenTarget, nullptr);
    EXPECT_EQ(tarnScreenTarget->width, kWidth);
    EXPECT_TRUE(recordedReports().empty()) << firstReport();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EsStartUp, RenderTargetsAreCompleteAndTakeWhatIsDrawn) {
    RenderTarget* target = tarnCreateRenderTarget(64, 32, RF_NO_MIPMAP);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(recordedReports().empty()) << firstReport();
    // Making a target draws a step of the loading bar, whose glDisable of
    // GL_FOG, GL_LIGHTING and GL_TEXTURE_2D the fixed-function state on ES
    // is to take; until it does, ES's driver refuses them as unknown.
    for (GLenum error = tglGetError(); error != GL_NO_ERROR; error = tglGetError())
        EXPECT_EQ(error, GLenum(GL_INVALID_ENUM));
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->framebuffer);
    EXPECT_EQ(tglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    GLint depth = 0;
    tgl::glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_DEPTH_SIZE_EXT, &depth);
    EXPECT_EQ(depth, 24) << "desktop's unsized depth, as Mesa sizes it";
    tglViewport(0, 0, 64, 32);
    tglClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    uint8_t pixel[4] = {};
    tglReadPixels(63, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[3], 255);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
}

// The show's lines are 4 pixels wide per 640 of the window's width: ES
// draws them natively as long as its aliased range reaches that far.
TEST_F(EsStartUp, AliasedLineWidthsReachTheShowsLines) {
    GLfloat range[2] = {0, 0};
    tglGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    RecordProperty("aliased_line_width_max", std::to_string(range[1]));
    EXPECT_LE(range[0], 1.0f);
    EXPECT_GE(range[1], float(lineWidthFor(2560))) << "the widest window the set-up offers";
    tglLineWidth(float(lineWidthFor(1920)));
    GLfloat width = 0;
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, float(lineWidthFor(1920)));
    tglLineWidth(1.0f);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
}

// Scissored clears lay a pattern whose every pixel differs in all four
// channels; each desktop layout, at each pack alignment, is the RGBA read
// laid out again. An odd width makes rows of three bytes need padding.
TEST_F(EsStartUp, DesktopColourLayoutsReadBackAsRgbaRewritten) {
    constexpr int w = 7, h = 5;
    tglViewport(0, 0, kWidth, kHeight);
    tglEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glScissor(x, y, 1, 1);
            tglClearColor(float(10 + 30 * x) / 255.0f, float(20 + 40 * y) / 255.0f, float(250 - 9 * x - 7 * y) / 255.0f,
                          float(5 + 11 * x + 17 * y) / 255.0f);
            tglClear(GL_COLOR_BUFFER_BIT);
        }
    tglDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> rgba(w * h * 4);
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
    tglReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(rgba[4 * (w * 2 + 3) + 0], 10 + 30 * 3);
    EXPECT_EQ(rgba[4 * (w * 2 + 3) + 3], 5 + 11 * 3 + 17 * 2);

    struct Case {
        GLenum format;
        int components;
        bool swapped;
        int alignment;
    } const cases[] = {
        {GL_BGRA, 4, true, 4}, {GL_BGRA, 4, true, 8}, {GL_RGB, 3, false, 1}, {GL_RGB, 3, false, 4},
        {GL_RGB, 3, false, 8}, {GL_BGR, 3, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << c.format << std::dec << " alignment "
                                        << c.alignment);
        const int stride = (w * c.components + c.alignment - 1) / c.alignment * c.alignment;
        std::vector<uint8_t> got(std::size_t(stride) * h + 16, 0xA5);
        tglPixelStorei(GL_PACK_ALIGNMENT, c.alignment);
        tglReadPixels(0, 0, w, h, c.format, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        GLint alignment = 0;
        tglGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << "the caller's pack state stays";
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* want = &rgba[4 * (y * w + x)];
                const uint8_t* have = &got[std::size_t(y) * stride + std::size_t(x) * c.components];
                const uint8_t expect[4] = {c.swapped ? want[2] : want[0], want[1], c.swapped ? want[0] : want[2],
                                           want[3]};
                if (std::memcmp(have, expect, std::size_t(c.components)) != 0) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(got[std::size_t(stride) * h], 0xA5) << "nothing written past the last row";
    }
    tglPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(EsStartUp, TheDepthViewSaysWhatEsLacks) {
    Texture* texture = tarnSolidTexture(64, 64, 0, 0, 0, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
    ASSERT_NE(texture, nullptr);
    depthViewWidth = 64;
    depthViewHeight = 64;
    // The texture's loading-bar step: see RenderTargetsAreCompleteAndTakeWhatIsDrawn.
    for (GLenum error = tglGetError(); error != GL_NO_ERROR; error = tglGetError())
        EXPECT_EQ(error, GLenum(GL_INVALID_ENUM));
    // A child of its own (with its own context and X connection) ends on the report.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(tarnShowDepthBuffer(texture, 1.0f), testing::ExitedWithCode(1),
                "OpenGL ES 3.0 has no pixel transfer of depth \\(scale and bias\\) and cannot read the depth "
                "buffer back");
}

}  // namespace
