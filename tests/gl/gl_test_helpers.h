#pragma once
// Small helpers shared by the GL tests: a context per test program and
// reads of GL state and pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/gl.h"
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

inline void expectMatrix(GLenum which, const float expected[16], float tolerance = 1e-5f) {
    float m[16];
    tglGetFloatv(which, m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], tolerance) << "element " << i;
}
