// The ES backend's immediate mode and display lists on a real OpenGL ES 3.0
// context: the shapes of immediate_shapes.h given as glBegin/glEnd (or the
// client arrays) would give them, made triangles on the CPU, streamed or
// compiled into a list and drawn, read back. They must light exactly the
// pixels desktop GL's glBegin lights (immediate_picture_test holds desktop
// GL to the same pictures), with GL_FLAT's colours and the same faces culled.
#include <gtest/gtest.h>

#include <string>

#include "app/gl.h"
#include "app/gl/entry_points.h"
#include "app/gl/es_drawing.h"
#include "app/gl/es_immediate.h"
#include "app/gl/es_lists.h"
#include "app/gl/es_stream.h"
#include "app/gl/shader_objects_es.h"
#include "immediate_shapes.h"
#include "support/gl_context.h"

using namespace immediate_shapes;

namespace {

// A flat colour from tgl_Color, the position as given (clip coordinates).
const char* kVertexShader = R"(#version 300 es
in vec4 tgl_Vertex;
in vec4 tgl_Color;
flat out vec4 colour;
void main() { colour = tgl_Color; gl_Position = tgl_Vertex; }
)";
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
flat in vec4 colour;
out vec4 fragColour;
void main() { fragColour = colour; }
)";

class EsImmediatePicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestEsContext(kSize, kSize)) << "no OpenGL ES 3.0 context from the driver";
        ASSERT_TRUE(esStreamOpen(stream));
        buildProgram();
    }
    static void TearDownTestSuite() {
        if (program) tgl::glDeleteObjectARB(program);
        esStreamClose(stream);
        closeTestEsContext();
    }

    static GLuint compile(GLenum kind, const char* source) {
        const GLuint shader = tgl::glCreateShaderObjectARB(kind);
        tgl::glShaderSourceARB(shader, 1, &source, nullptr);
        tgl::glCompileShaderARB(shader);
        GLint ok = 0;
        tgl::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
        char log[1024] = {};
        tgl::glGetInfoLogARB(shader, sizeof log, nullptr, log);
        EXPECT_TRUE(ok) << log;
        return shader;
    }

    static void buildProgram() {
        // The engine's shader-object table, as the ES backend fills it.
        std::string missing;
        ASSERT_TRUE(tglFetchEsShaderObjects(&missing)) << missing;
        const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program = tgl::glCreateProgramObjectARB();
        tgl::glAttachObjectARB(program, vertex);
        tgl::glAttachObjectARB(program, fragment);
        for (int a = 0; a < kEsAttribCount; ++a) tgl::glBindAttribLocationARB(program, GLuint(a), kEsAttribNames[a]);
        tgl::glLinkProgramARB(program);
        GLint linked = 0;
        tgl::glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        ASSERT_TRUE(linked);
        tgl::glDeleteObjectARB(vertex);
        tgl::glDeleteObjectARB(fragment);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void SetUp() override {
        while (glGetError() != GL_NO_ERROR) {
        }
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glFrontFace(GL_CCW);
        tgl::glUseProgramObjectARB(program);
    }
    void TearDown() override {
        glDisable(GL_CULL_FACE);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static inline GLuint program = 0;
    static inline EsStream stream;
};

// The way the engine gives its screen quads, glyphs and polygons.
TEST_F(EsImmediatePicture, GlBeginShapesDrawGlsPixelsAndFlatColours) {
    EsImmediate im;
    esShadeModel(im, GL_FLAT);
    for (const Shape& shape : shapes()) {
        for (const Culling& culling : kCullings) {
            SCOPED_TRACE(std::string(shape.name) + ", " + culling.name);
            startPicture(culling);
            esBegin(im, shape.mode);
            for (std::size_t i = 0; i < shape.corners.size(); ++i) {
                esColor3f(im, kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
                esVertex2f(im, clipX(shape.corners[i]), clipY(shape.corners[i]));
            }
            const EsPrimitive primitive = esEnd(im);
            ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
            esStreamDraw(stream, im.vertices.data(), int(im.vertices.size()), primitive);
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            expectSamePicture(readPicture(), expectedPicture(shape, culling.facing), shape.name);
        }
    }
}

// The way the particles give their quads: client arrays and
// glDrawElements(GL_QUADS), here with the quad's corners in another order
// and an index list that does not start at 0.
TEST_F(EsImmediatePicture, ClientArrayQuadsDrawGlsPixelsAndFlatColours) {
    const Shape& quad = shapes()[0];
    ASSERT_EQ(quad.mode, GLenum(GL_QUADS));
    // Array slot 2 + k holds corner k; slots 0 and 1 are never drawn.
    std::vector<float> positions(3 * 6, 99.0f), colours(4 * 6, 0.0f);
    for (int k = 0; k < 4; ++k) {
        positions[3 * (2 + k)] = clipX(quad.corners[k]);
        positions[3 * (2 + k) + 1] = clipY(quad.corners[k]);
        positions[3 * (2 + k) + 2] = 0.0f;
        for (int c = 0; c < 3; ++c) colours[4 * (2 + k) + c] = kPalette[k][c] / 255.0f;
        colours[4 * (2 + k) + 3] = 1.0f;
    }
    const uint32_t indices[] = {2, 3, 4, 5};
    EsImmediate im;
    esShadeModel(im, GL_FLAT);
    EsClientArrays arrays;
    esEnableClientState(im, arrays, GL_VERTEX_ARRAY);
    esVertexPointer(im, arrays, 3, GL_FLOAT, 0, positions.data());
    esEnableClientState(im, arrays, GL_COLOR_ARRAY);
    esColorPointer(im, arrays, 4, GL_FLOAT, 0, colours.data());
    std::vector<EsVertex> vertices;
    for (const Culling& culling : kCullings) {
        SCOPED_TRACE(culling.name);
        startPicture(culling);
        const EsPrimitive primitive = esDrawElements(im, arrays, GL_QUADS, 4, GL_UNSIGNED_INT, indices, vertices);
        ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
        esStreamDraw(stream, vertices.data(), int(vertices.size()), primitive);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        expectSamePicture(readPicture(), expectedPicture(quad, culling.facing), "array quad");
    }
}

// Many draws in a row through the one orphaned buffer, larger than its
// first store: each picture is its own draw's, none an earlier one's.
TEST_F(EsImmediatePicture, StreamedDrawsInARowEachDrawTheirOwnVertices) {
    EsImmediate im;
    const Shape& polygon = shapes()[1];
    for (int round = 0; round < 3; ++round) {
        for (int repeat : {1, 200}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", copies " + std::to_string(repeat));
            startPicture(kCullings[0]);
            // Earlier draws of the other shapes, then `repeat` copies of the
            // polygon in one primitive batch (over 4 KiB of vertices at 200).
            for (const Shape& shape : shapes()) {
                esBegin(im, shape.mode);
                for (const Corner& c : shape.corners) esVertex2f(im, clipX(c) + 5.0f, clipY(c));   // off screen
                const EsPrimitive p = esEnd(im);
                esStreamDraw(stream, im.vertices.data(), int(im.vertices.size()), p);
            }
            std::vector<EsVertex> vertices;
            EsPrimitive all;
            for (int copy = 0; copy < repeat; ++copy) {
                esBegin(im, GL_POLYGON);
                for (std::size_t i = 0; i < polygon.corners.size(); ++i) {
                    esColor3f(im, kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
                    esVertex2f(im, clipX(polygon.corners[i]), clipY(polygon.corners[i]));
                }
                const EsPrimitive p = esEnd(im);
                for (uint32_t k : p.indices) all.indices.push_back(k + uint32_t(vertices.size()));
                vertices.insert(vertices.end(), im.vertices.begin(), im.vertices.end());
            }
            esStreamDraw(stream, vertices.data(), int(vertices.size()), all);
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            expectSamePicture(readPicture(), expectedPicture(polygon, 0), "polygon");
        }
    }
    EXPECT_GT(stream.vertexBytes, std::size_t(4096)) << "the store grew past its first size";
}

// The quad of the shapes as the engine's meshes are given: client arrays
// of positions (and colours) and a triangle index list, here the two
// triangles GL_FLAT colours with the quad's last corner, as the quad is.
struct MeshArrays {
    std::vector<float> positions, colours;
    std::vector<uint32_t> indices{0, 1, 3, 1, 2, 3};
    EsClientArrays arrays;

    MeshArrays(EsImmediate& im, bool withColours) {
        const Shape& quad = shapes()[0];
        for (int k = 0; k < 4; ++k) {
            positions.insert(positions.end(), {clipX(quad.corners[k]), clipY(quad.corners[k]), 0.0f});
            colours.insert(colours.end(), {kPalette[k][0] / 255.0f, kPalette[k][1] / 255.0f, kPalette[k][2] / 255.0f});
        }
        esEnableClientState(im, arrays, GL_VERTEX_ARRAY);
        esVertexPointer(im, arrays, 3, GL_FLOAT, 0, positions.data());
        if (withColours) {
            esEnableClientState(im, arrays, GL_COLOR_ARRAY);
            esColorPointer(im, arrays, 3, GL_FLOAT, 0, colours.data());
        }
    }
    // What the engine may do to its arrays after compiling: nothing of it
    // reaches the list.
    void scribble() {
        for (float& p : positions) p = -p * 0.5f;
        for (float& c : colours) c = 1.0f - c;
    }
};

std::vector<Rgb> inColour(std::vector<Rgb> picture, Rgb colour) {
    for (Rgb& p : picture)
        if (!(p == Rgb{0, 0, 0})) p = colour;
    return picture;
}

class EsListPicture : public EsImmediatePicture {
protected:
    void TearDown() override {
        esFreeLists(lists);
        EsImmediatePicture::TearDown();
    }
    EsImmediate im;
    EsLists lists;
};

// tarnCompileMesh and tarnDrawMesh: compiling draws nothing, the list keeps
// the vertices as they were when compiled, and plays them on every call.
TEST_F(EsListPicture, MeshListDrawsTheArraysAsCompiled) {
    MeshArrays mesh(im, true);
    const GLuint list = esGenLists(lists, im, 1);
    ASSERT_NE(list, 0u);
    startPicture(kCullings[0]);
    esNewList(lists, im, list, GL_COMPILE);
    esListDrawElements(lists, im, mesh.arrays, GL_TRIANGLES, 6, GL_UNSIGNED_INT, mesh.indices.data());
    esEndList(lists, im);
    ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), std::vector<Rgb>(kSize * kSize, Rgb{0, 0, 0}), "compiling");
    mesh.scribble();
    for (const Culling& culling : kCullings) {
        SCOPED_TRACE(culling.name);
        startPicture(culling);
        esCallList(lists, im, list);
        ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        expectSamePicture(readPicture(), expectedPicture(shapes()[0], culling.facing), "list");
    }
}

// A list compiled without a colour array plays in the colour current when
// it is called; one with colours leaves the current colour as it was, as
// desktop GL's do (immediate_picture_test).
TEST_F(EsListPicture, ListsTakeAndLeaveTheCurrentColourAsGlDoes) {
    MeshArrays plain(im, false), coloured(im, true);
    const GLuint first = esGenLists(lists, im, 2);
    esNewList(lists, im, first, GL_COMPILE);
    esListDrawElements(lists, im, plain.arrays, GL_TRIANGLES, 6, GL_UNSIGNED_INT, plain.indices.data());
    esEndList(lists, im);
    esNewList(lists, im, first + 1, GL_COMPILE);
    esListDrawElements(lists, im, coloured.arrays, GL_TRIANGLES, 6, GL_UNSIGNED_INT, coloured.indices.data());
    esEndList(lists, im);
    ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    const std::vector<Rgb> quad = expectedPicture(shapes()[0], 0);

    for (Rgb colour : {Rgb{0xff, 0, 0}, Rgb{0, 0x33, 0xff}}) {
        esColor3f(im, colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f);
        startPicture(kCullings[0]);
        esCallList(lists, im, first);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        expectSamePicture(readPicture(), inColour(quad, colour), "list without colours");
    }
    esColor4f(im, 0.5f, 0x33 / 255.0f, 0.0f, 1.0f);
    startPicture(kCullings[0]);
    esCallList(lists, im, first + 1);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), quad, "list with colours");
    EXPECT_EQ(std::vector<float>(im.current.color, im.current.color + 4),
              (std::vector<float>{0.5f, 0x33 / 255.0f, 0.0f, 1.0f}));
    // and the plain list plays in it still (0.5 is 128 in 8 bits).
    startPicture(kCullings[0]);
    esCallList(lists, im, first);
    expectSamePicture(readPicture(), inColour(quad, Rgb{0x80, 0x33, 0}), "list without colours after one with");
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Compiling into a list again replaces what it plays only at glEndList;
// GL_COMPILE_AND_EXECUTE draws while it compiles; an empty or unknown list
// draws nothing.
TEST_F(EsListPicture, RecompilingReplacesAndCompileAndExecuteDraws) {
    MeshArrays plain(im, false);
    const GLuint list = esGenLists(lists, im, 1);
    esColor3f(im, 0, 1, 0);
    esNewList(lists, im, list, GL_COMPILE);
    esListDrawElements(lists, im, plain.arrays, GL_TRIANGLES, 6, GL_UNSIGNED_INT, plain.indices.data());
    esEndList(lists, im);
    const std::vector<Rgb> quad = inColour(expectedPicture(shapes()[0], 0), Rgb{0, 0xff, 0});
    const std::vector<Rgb> black(kSize * kSize, Rgb{0, 0, 0});

    // Recompiled with the first triangle only, executing as it compiles.
    startPicture(kCullings[0]);
    esNewList(lists, im, list, GL_COMPILE_AND_EXECUTE);
    esListDrawElements(lists, im, plain.arrays, GL_TRIANGLES, 3, GL_UNSIGNED_INT, plain.indices.data());
    const std::vector<Rgb> whileCompiling = readPicture();
    startPicture(kCullings[0]);
    esCallList(lists, im, list);
    expectSamePicture(readPicture(), quad, "the old list until glEndList");
    esEndList(lists, im);
    ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    startPicture(kCullings[0]);
    esCallList(lists, im, list);
    const std::vector<Rgb> replaced = readPicture();
    EXPECT_EQ(replaced, whileCompiling);
    int lit = 0, litBefore = 0;
    for (int i = 0; i < kSize * kSize; ++i) {
        lit += !(replaced[i] == Rgb{0, 0, 0});
        litBefore += !(quad[i] == Rgb{0, 0, 0});
        EXPECT_TRUE((replaced[i] == Rgb{0, 0, 0} || replaced[i] == quad[i])) << "pixel " << i;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, litBefore);

    for (GLuint other : {GLuint(0), list + 1, list + 100}) {
        startPicture(kCullings[0]);
        esCallList(lists, im, other);
        expectSamePicture(readPicture(), black, "unknown list");
    }
    ASSERT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The calls as the layer makes them, through one record: glBegin/glEnd
// draws at once, glDrawElements while a list compiles goes into the list,
// and immediate mode inside a list is refused, not drawn.
TEST_F(EsImmediatePicture, OneRecordDrawsNowOrCompilesAsTheCallsSay) {
    EsDrawing d;
    ASSERT_TRUE(esDrawingOpen(d));
    esShadeModel(d.im, GL_FLAT);
    const Shape& quad = shapes()[0];
    const std::vector<Rgb> black(kSize * kSize, Rgb{0, 0, 0});
    auto giveQuad = [&] {
        esBegin(d.im, GL_QUADS);
        for (std::size_t i = 0; i < quad.corners.size(); ++i) {
            esColor3f(d.im, kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
            esVertex2f(d.im, clipX(quad.corners[i]), clipY(quad.corners[i]));
        }
        esDrawingEnd(d);
    };
    startPicture(kCullings[0]);
    giveQuad();
    ASSERT_EQ(esTakeError(d.im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), expectedPicture(quad, 0), "glBegin quad");

    MeshArrays mesh(d.im, true);
    d.arrays = mesh.arrays;
    const GLuint list = esGenLists(d.lists, d.im, 1);
    startPicture(kCullings[0]);
    esNewList(d.lists, d.im, list, GL_COMPILE);
    esDrawingDrawElements(d, GL_TRIANGLES, 6, GL_UNSIGNED_INT, mesh.indices.data());
    giveQuad();
    EXPECT_EQ(esTakeError(d.im), GLenum(GL_INVALID_OPERATION)) << "immediate mode in a list";
    esEndList(d.lists, d.im);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), black, "compiling");
    ASSERT_EQ(d.lists.lists.at(list - 1).draws.size(), 1u) << "the array draw alone";
    esCallList(d.lists, d.im, list);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), expectedPicture(quad, 0), "the list");

    startPicture(kCullings[0]);
    esDrawingDrawElements(d, GL_TRIANGLES, 6, GL_UNSIGNED_INT, mesh.indices.data());
    ASSERT_EQ(esTakeError(d.im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectSamePicture(readPicture(), expectedPicture(quad, 0), "array draw");
    esDrawingClose(d);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
