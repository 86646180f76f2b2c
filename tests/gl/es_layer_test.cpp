// The GL layer on an OpenGL ES 3.0 context: the engine's own calls (matrix
// stacks and GLU, immediate mode, client arrays, display lists, texture
// bookkeeping, errors) reach the ES backend, and a program of the show's
// kind draws with the matrices fed to it, where the pixels say so.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/gl/es_names.h"
#include "app/gl/layer.h"
#include "support/gl_context.h"

namespace {

constexpr int kSize = 32;

const char* const kVertex =
    "#version 300 es\n"
    "uniform mat4 tgl_ModelViewProjectionMatrix;\n"
    "in vec4 tgl_Vertex;\nin vec4 tgl_Color;\nout vec4 color;\n"
    "void main() { color = tgl_Color; gl_Position = tgl_ModelViewProjectionMatrix * tgl_Vertex; }\n";
const char* const kFragment =
    "#version 300 es\nprecision mediump float;\nin vec4 color;\nout vec4 fragment;\n"
    "void main() { fragment = color; }\n";

class EsLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestEsContext(kSize, kSize));
        const char* missing = nullptr;
        ASSERT_TRUE(esBackendOpen(&missing)) << missing;
        tglLayer.es = 1;
    }
    static void TearDownTestSuite() {
        esBackendClose();
        tglLayer.es = 0;
        closeTestEsContext();
    }
    void SetUp() override {
        while (tglGetError() != GL_NO_ERROR) {
        }
        tglViewport(0, 0, kSize, kSize);
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tgluOrtho2D(0, kSize, 0, kSize);
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        tglClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        tglClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR)); }

    static GLhandleARB program() {
        static GLhandleARB linked = 0;
        if (linked) return linked;
        GLhandleARB p = tglCreateProgramObjectARB();
        for (const char* source : {kVertex, kFragment}) {
            GLhandleARB s = tglCreateShaderObjectARB(source == kVertex ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
            tglShaderSourceARB(s, 1, &source, nullptr);
            tglCompileShaderARB(s);
            tglAttachObjectARB(p, s);
        }
        for (int a = 0; a < kEsAttribCount; ++a) tglBindAttribLocationARB(p, GLuint(a), kEsAttribNames[a]);
        tglLinkProgramARB(p);
        GLint linkedOk = 0;
        tglGetObjectParameterivARB(p, GL_OBJECT_LINK_STATUS_ARB, &linkedOk);
        EXPECT_EQ(linkedOk, GL_TRUE);
        return linked = p;
    }

    // The pixels that are (r, g, b) and the rest black, as a count of each.
    static void count(uint8_t r, uint8_t g, uint8_t b, int* matching, int* black) {
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        tglReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        *matching = *black = 0;
        for (int i = 0; i < kSize * kSize; ++i) {
            const uint8_t* p = &pixels[std::size_t(i) * 4];
            if (p[0] == r && p[1] == g && p[2] == b) ++*matching;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++*black;
        }
    }
    // Whether the pixel at (x, y) is (r, g, b).
    static bool at(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t p[4] = {};
        tglReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0] == r && p[1] == g && p[2] == b;
    }
};

TEST_F(EsLayer, AQuadInImmediateModeIsPlacedByTheMatrixStacks) {
    tglUseProgramObjectARB(program());
    tglPushMatrix();
    tglTranslatef(8.0f, 4.0f, 0.0f);
    tglScalef(2.0f, 2.0f, 1.0f);
    tglColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    tglBegin(GL_QUADS);
    tglVertex2f(0.0f, 0.0f);
    tglVertex2f(8.0f, 0.0f);
    tglVertex2f(8.0f, 4.0f);
    tglVertex2f(0.0f, 4.0f);
    tglEnd();
    tglPopMatrix();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    // From (8, 4) to (24, 12): 16 x 8 pixels.
    int lit = 0, black = 0;
    count(255, 0, 255, &lit, &black);
    EXPECT_EQ(lit, 16 * 8);
    EXPECT_EQ(black, kSize * kSize - 16 * 8);
    EXPECT_TRUE(at(8, 4, 255, 0, 255));
    EXPECT_TRUE(at(23, 11, 255, 0, 255));
    EXPECT_TRUE(at(24, 11, 0, 0, 0));
    EXPECT_TRUE(at(8, 12, 0, 0, 0));
    // The push was undone: the modelview is the identity again.
    GLfloat m[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    tglUseProgramObjectARB(0);
}

TEST_F(EsLayer, ClientArraysAndADisplayListDrawWhatTheyHold) {
    const GLfloat corners[] = {0, 0, 4, 0, 4, 4, 0, 4};
    const GLushort quad[] = {0, 1, 2, 3};
    const GLuint triangles[] = {0, 1, 2, 0, 2, 3};
    tglUseProgramObjectARB(program());
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(2, GL_FLOAT, 0, corners);
    // An array draw now, at the origin, in green.
    tglColor3f(0.0f, 1.0f, 0.0f);
    tglDrawElements(GL_QUADS, 4, GL_UNSIGNED_SHORT, quad);
    // A list of the same square as triangles, played twice elsewhere in blue.
    GLuint list = tglGenLists(1);
    ASSERT_NE(list, 0u);
    tglNewList(list, GL_COMPILE);
    tglDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, triangles);
    tglEndList();
    tglPopClientAttrib();
    tglColor3f(0.0f, 0.0f, 1.0f);
    for (float x : {10.0f, 20.0f}) {
        tglPushMatrix();
        tglTranslatef(x, 20.0f, 0.0f);
        tglCallList(list);
        tglPopMatrix();
    }
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    int green = 0, blue = 0, black = 0;
    count(0, 255, 0, &green, &black);
    count(0, 0, 255, &blue, &black);
    EXPECT_EQ(green, 16);
    EXPECT_EQ(blue, 32);
    EXPECT_EQ(black, kSize * kSize - 48);
    EXPECT_TRUE(at(3, 3, 0, 255, 0));
    EXPECT_TRUE(at(10, 20, 0, 0, 255));
    EXPECT_TRUE(at(23, 23, 0, 0, 255));
    tglUseProgramObjectARB(0);
}

TEST_F(EsLayer, ErrorsOfTheBackendAreReadAsGlsAndMipmapSizesAreAnswered) {
    // A pop of a stack one deep and a matrix mode that is no mode: desktop
    // GL's errors, each read once, the first first.
    tglPopMatrix();
    tglMatrixMode(GL_TEXTURE_2D);
    EXPECT_EQ(tglGetError(), GLenum(GL_STACK_UNDERFLOW));
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    tglBegin(GL_QUADS);
    tglBegin(GL_QUADS);
    tglEnd();
    EXPECT_EQ(tglGetError(), GLenum(GL_INVALID_OPERATION));

    // gluBuild2DMipmaps' chain of 8x4, and its sizes, which ES cannot be
    // asked for, from the backend's table.
    std::vector<uint8_t> texels(8 * 4 * 4, 200);
    GLuint texture = 0;
    tglGenTextures(1, &texture);
    tglBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(tgluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()), 0);
    struct Level {
        int level, width, height;
    } const levels[] = {{0, 8, 4}, {1, 4, 2}, {2, 2, 1}, {3, 1, 1}};
    for (const Level& l : levels) {
        GLint width = 0, height = 0;
        tglGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_WIDTH, &width);
        tglGetTexLevelParameteriv(GL_TEXTURE_2D, l.level, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, l.width) << l.level;
        EXPECT_EQ(height, l.height) << l.level;
    }
    tglDeleteTextures(1, &texture);
}

}  // namespace
