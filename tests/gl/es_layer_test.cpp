// The GL layer on an OpenGL ES 3.0 context: the engine's own calls (matrix
// stacks and GLU, immediate mode, client arrays, display lists, texture
// bookkeeping, the fixed-function state and its generated programs, the
// attribute stack, errors) reach the ES backend, and a program of the show's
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

// A square of the given colour from (x, y), 8 pixels a side, with the
// program in use (0: the fixed-function state's).
void square(float x, float y) {
    tglBegin(GL_QUADS);
    tglTexCoord2f(0.0f, 0.0f);
    tglVertex2f(x, y);
    tglTexCoord2f(1.0f, 0.0f);
    tglVertex2f(x + 8.0f, y);
    tglTexCoord2f(1.0f, 1.0f);
    tglVertex2f(x + 8.0f, y + 8.0f);
    tglTexCoord2f(0.0f, 1.0f);
    tglVertex2f(x, y + 8.0f);
    tglEnd();
}

TEST_F(EsLayer, TheFixedFunctionStateDrawsThroughItsGeneratedProgram) {
    tglUseProgramObjectARB(0);
    // Untextured, in the current colour.
    tglColor3f(1.0f, 1.0f, 0.0f);
    square(0.0f, 0.0f);
    // Textured with a red texture, modulated by a half grey.
    const uint8_t red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    GLuint texture = 0;
    tglGenTextures(1, &texture);
    tglBindTexture(GL_TEXTURE_2D, texture);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    tglEnable(GL_TEXTURE_2D);
    tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    tglColor3f(0.5f, 0.5f, 0.5f);
    square(16.0f, 0.0f);
    // The alpha test drops what is not above its reference.
    tglDisable(GL_TEXTURE_2D);
    tglEnable(GL_ALPHA_TEST);
    tglAlphaFunc(GL_GREATER, 0.5f);
    tglColor4f(0.0f, 1.0f, 1.0f, 0.25f);
    square(0.0f, 16.0f);
    tglColor4f(0.0f, 1.0f, 1.0f, 1.0f);
    square(16.0f, 16.0f);
    tglDisable(GL_ALPHA_TEST);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    int yellow = 0, darkRed = 0, cyan = 0, black = 0;
    count(255, 255, 0, &yellow, &black);
    count(128, 0, 0, &darkRed, &black);
    count(0, 255, 255, &cyan, &black);
    EXPECT_EQ(yellow, 64);
    EXPECT_EQ(darkRed, 64);
    EXPECT_EQ(cyan, 64) << "the square under the reference is dropped";
    EXPECT_EQ(black, kSize * kSize - 3 * 64);
    EXPECT_TRUE(at(2, 18, 0, 0, 0));
    tglBindTexture(GL_TEXTURE_2D, 0);
    tglDeleteTextures(1, &texture);
}

TEST_F(EsLayer, APoppedAttributeStackPutsBackWhatItsGroupsHold) {
    tglUseProgramObjectARB(0);
    tglColor3f(0.0f, 0.0f, 1.0f);
    tglDisable(GL_BLEND);
    tglDisable(GL_DEPTH_TEST);
    tglDepthFunc(GL_LESS);
    tglPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_FOG_BIT |
                  GL_TEXTURE_BIT);
    tglColor3f(1.0f, 0.0f, 0.0f);
    tglEnable(GL_BLEND);
    tglEnable(GL_DEPTH_TEST);
    tglDepthFunc(GL_GREATER);
    tglViewport(0, 0, 4, 4);
    tglEnable(GL_FOG);
    tglFogi(GL_FOG_MODE, GL_LINEAR);
    tglEnable(GL_TEXTURE_2D);
    tglPopAttrib();
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));

    GLint depthFunc = 0, viewport[4] = {};
    tglGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    tglGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(viewport[2], kSize);
    EXPECT_EQ(viewport[3], kSize);
    // The colour, the enables (no fog, no texture, no blend, no depth test)
    // are as before the push: the square is the blue set then.
    square(8.0f, 8.0f);
    int blue = 0, black = 0;
    count(0, 0, 255, &blue, &black);
    EXPECT_EQ(blue, 64);
    EXPECT_EQ(black, kSize * kSize - 64);
    // The switches ES lacks whose state is ES's own, and those it does as
    // near as a viewer tells, are no errors.
    for (GLenum capability : {GL_LINE_STIPPLE, GL_POLYGON_STIPPLE, GL_LOGIC_OP, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH,
                              GL_LINE_SMOOTH, GL_MULTISAMPLE_ARB})
        tglDisable(capability);
    tglEnable(GL_LINE_SMOOTH);
    tglEnable(GL_MULTISAMPLE_ARB);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    // One pop too many is GL's underflow.
    tglPopAttrib();
    EXPECT_EQ(tglGetError(), GLenum(GL_STACK_UNDERFLOW));
}

}  // namespace
