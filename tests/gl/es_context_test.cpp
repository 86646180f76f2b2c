// The OpenGL ES 3.0 context the platform layer makes when asked: what the
// driver says it is, and that it draws (a cleared window read back).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/gl.h"
#include "support/gl_context.h"

TEST(EsContext, IsOpenGlEs3AndClearsWhatItIsTold) {
    ASSERT_TRUE(openTestEsContext(64, 32)) << "no OpenGL ES 3.0 context from the driver";
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* language = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;
    EXPECT_NE(std::strstr(language, "OpenGL ES GLSL ES 3."), nullptr) << language;

    glViewport(0, 0, 64, 32);
    glClearColor(0.25f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // ES reads back RGBA bytes in any framebuffer.
    unsigned char pixel[4] = {};
    glReadPixels(10, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    closeTestEsContext();
}
