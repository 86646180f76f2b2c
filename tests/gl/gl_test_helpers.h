#pragma once
// Small helpers shared by the GL tests: a context per test program and
// reads of GL state and pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/gl.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/render/render_target.h"
#include "support/gl_context.h"
#include "support/picture_rule.h"

// A 16:9 window band of the whole test window unless a test changes DemoConfig.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 144;

    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(kWidth, kHeight));
        tarnInitRenderTargets();
    }
    static void TearDownTestSuite() { closeTestGlContext(); }

    void SetUp() override {
        DemoConfig.width = kWidth;
        DemoConfig.height = kHeight;
        DemoConfig.aspect = 16.0f / 9.0f;
        DemoConfig.aspectFactor = 1.0f;
        AppState.startupDone = 1;
        recordedReports().clear();
        while (tglGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)); }
};

inline GLint glInt(GLenum name) {
    GLint value[4] = {};
    tglGetIntegerv(name, value);
    return value[0];
}

inline bool glOn(GLenum capability) { return tglIsEnabled(capability) == GL_TRUE; }

// The GL error state after a drawing routine under test, read through the
// layer (on ES the backend keeps errors of its own beside the driver's):
// `EXPECT_TRUE(noGlError()) << "after tarnDrawX";`
inline ::testing::AssertionResult noGlError() {
    const GLenum error = tglGetError();
    if (error == GL_NO_ERROR) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "GL error 0x" << std::hex << error << std::dec;
}

// The engine's facilities the ES backend refuses, by the start of their
// report (what OpenGL ES 3.0 lacks).
inline constexpr const char* kEsLacksCombiners = "OpenGL ES 3.0 lacks texture combiners";
inline constexpr const char* kEsLacksTexGen = "OpenGL ES 3.0 lacks texture coordinate generation";
inline constexpr const char* kEsLacksEvaluators = "OpenGL ES 3.0 lacks evaluators";
inline constexpr const char* kEsLacksUnitsAbove3 = "OpenGL ES 3.0 lacks fixed-function texturing on a unit above 3";
inline constexpr const char* kEsLacksDepthView = "The depth view needs desktop OpenGL";

// Makes `call`. On ES it asks for a facility the backend refuses: the call
// stops with a report that starts with `lacks` (each report, when it makes
// several refused calls), and the first error waiting is `error`
// (GL_INVALID_ENUM, the fixed state's refusal; GL_NO_ERROR where the engine
// refuses before any GL call). What the refused calls leave waiting after
// it is theirs, not the routine's, and is cleared. True when it ran on ES.
template <class Call>
bool refusedOnEs(const char* lacks, Call call, GLenum error = GL_INVALID_ENUM) {
    if (!testGlIsEs()) {
        call();
        return false;
    }
    ScopedEnv goOn("FUCK_TARN", "1");
    recordedReports().clear();
    call();
    EXPECT_FALSE(recordedReports().empty()) << "ES did not refuse: " << lacks;
    for (const RecordedReport& report : recordedReports())
        EXPECT_EQ(report.text.rfind(lacks, 0), 0u) << report.text;
    EXPECT_EQ(tglGetError(), error) << lacks;
    while (tglGetError() != GL_NO_ERROR) {
    }
    recordedReports().clear();
    return true;
}

// Pixels of the current read buffer, bottom row first.
inline std::vector<Rgba8> readPixels(int x, int y, int w, int h) {
    std::vector<Rgba8> pixels(std::size_t(w) * h);
    tglPixelStorei(GL_PACK_ALIGNMENT, 1);
    tglReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline Rgba8 readPixel(int x, int y) { return readPixels(x, y, 1, 1)[0]; }

// Level `level` of the texture bound to `target` (GL_TEXTURE_2D or
// GL_TEXTURE_3D), w x h (x d) texels of `format` (GL_RGBA or GL_ALPHA),
// rows from the bottom, as desktop GL's glGetTexImage gives them. ES has no
// glGetTexImage: there the level (each layer of a 3D texture) is attached
// to a framebuffer of the test's own and read back, which the engine's
// textures allow (they are all RGBA8, a format ES draws into).
inline std::vector<uint8_t> textureLevel(GLenum target, int level, GLenum format = GL_RGBA) {
    GLint w = 0, h = 0, d = 1;
    tglGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    tglGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
    if (target == GL_TEXTURE_3D) tglGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &d);
    const std::size_t count = std::size_t(w) * h * d;
    const int components = format == GL_ALPHA ? 1 : 4;
    std::vector<uint8_t> texels(count * components);
    if (texels.empty()) return texels;
    tglPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!tglLayer.es) {
        glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
    static PFNGLFRAMEBUFFERTEXTURELAYERPROC framebufferTextureLayer = nullptr;
    if (!framebufferTextureLayer) tarnFetchProc(framebufferTextureLayer, "glFramebufferTextureLayer");
    const GLuint texture = GLuint(glInt(target == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D));
    const GLint before = glInt(GL_FRAMEBUFFER_BINDING);
    GLuint framebuffer = 0;
    tglGenFramebuffersEXT(1, &framebuffer);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    std::vector<uint8_t> rgba(count * 4);
    for (int layer = 0; layer < d; ++layer) {
        if (target == GL_TEXTURE_3D)
            framebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
        else
            tglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, level);
        EXPECT_EQ(tglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        tglReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() + std::size_t(layer) * w * h * 4);
    }
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(before));
    tgl::glDeleteFramebuffersEXT(1, &framebuffer);
    if (format == GL_RGBA) return rgba;
    for (std::size_t i = 0; i < count; ++i) texels[i] = rgba[i * 4 + 3];
    return texels;
}

inline void expectMatrix(GLenum which, const float expected[16], float tolerance = 1e-5f) {
    float m[16];
    tglGetFloatv(which, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], tolerance) << "element " << i;
}
