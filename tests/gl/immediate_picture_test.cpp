// Desktop GL's own glBegin/glEnd pictures of the shapes the ES backend's
// test draws as triangles (immediate_shapes.h): lit pixels, flat colours and
// culled faces as GL's rules give them. The ES test holds its pictures to
// the same expectation, so both draw the same pixels.
#include "gl_test_helpers.h"
#include "immediate_shapes.h"

#include "app/gl/es_immediate.h"
#include "app/gl/layer.h"

using namespace immediate_shapes;

namespace {

class ImmediatePicture : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        tglViewport(0, 0, kSize, kSize);
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        for (GLenum cap : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST,
                           GL_POLYGON_SMOOTH, GL_MULTISAMPLE})
            tglDisable(cap);
        // ES draws filled polygons only: it has no polygon mode to reset.
        if (!tglLayer.es) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        tglFrontFace(GL_CCW);
        tglShadeModel(GL_FLAT);
    }
    void TearDown() override {
        tglDisable(GL_CULL_FACE);
        tglShadeModel(GL_SMOOTH);
        GlTest::TearDown();
    }
};

TEST_F(ImmediatePicture, GlBeginDrawsThePixelsAndFlatColoursGlsRulesGive) {
    for (const Shape& shape : shapes()) {
        for (const Culling& culling : kCullings) {
            SCOPED_TRACE(std::string(shape.name) + ", " + culling.name);
            startPicture(culling);
            tglBegin(shape.mode);
            for (std::size_t i = 0; i < shape.corners.size(); ++i) {
                tglColor3f(kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
                tglVertex2f(clipX(shape.corners[i]), clipY(shape.corners[i]));
            }
            tglEnd();
            ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
            expectSamePicture(readPicture(), expectedPicture(shape, culling.facing), shape.name);
        }
    }
}

// Smooth shading depends on which diagonal cuts a quad. The triangles the
// ES backend makes of each shape, drawn here as GL_TRIANGLES, give the very
// bytes desktop GL's own quads, quad strips and polygons give, so the ES
// path's gradients match the desktop's too.
TEST_F(ImmediatePicture, TheEsTrianglesShadeAsGlsOwnPrimitives) {
    tglShadeModel(GL_SMOOTH);
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        auto vertex = [&](std::size_t i) {
            tglColor3f(kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
            tglVertex2f(clipX(shape.corners[i]), clipY(shape.corners[i]));
        };
        startPicture(kCullings[0]);
        tglBegin(shape.mode);
        for (std::size_t i = 0; i < shape.corners.size(); ++i) vertex(i);
        tglEnd();
        const std::vector<Rgb> own = readPicture();
        startPicture(kCullings[0]);
        tglBegin(GL_TRIANGLES);
        for (uint32_t i : esTriangulate(shape.mode, int(shape.corners.size()), GL_SMOOTH).indices) vertex(i);
        tglEnd();
        ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
        expectSamePicture(readPicture(), own, shape.name);
    }
}

// What the ES backend's lists copy from desktop GL's: a list compiled from
// arrays without colours plays in the colour current at the call, and one
// with colours leaves the current colour as it was (Mesa's lists of array
// draws do not make their last vertex's colour current).
TEST_F(ImmediatePicture, ListsTakeAndLeaveTheCurrentColour) {
    const Shape& quad = shapes()[0];
    std::vector<float> positions, colours;
    for (int k = 0; k < 4; ++k) {
        positions.insert(positions.end(), {clipX(quad.corners[k]), clipY(quad.corners[k]), 0.0f});
        colours.insert(colours.end(), {kPalette[k][0] / 255.0f, kPalette[k][1] / 255.0f, kPalette[k][2] / 255.0f});
    }
    const GLuint indices[] = {0, 1, 3, 1, 2, 3};
    const GLuint first = tglGenLists(2);
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(3, GL_FLOAT, 0, positions.data());
    tglNewList(first, GL_COMPILE);
    tglDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
    tglEndList();
    tglEnableClientState(GL_COLOR_ARRAY);
    tglColorPointer(3, GL_FLOAT, 0, colours.data());
    tglNewList(first + 1, GL_COMPILE);
    tglDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
    tglEndList();
    tglPopClientAttrib();

    startPicture(kCullings[0]);
    tglColor3f(0.0f, 0x33 / 255.0f, 1.0f);
    tglCallList(first);
    std::vector<Rgb> want = expectedPicture(quad, 0);
    for (Rgb& p : want)
        if (!(p == Rgb{0, 0, 0})) p = Rgb{0, 0x33, 0xff};
    expectSamePicture(readPicture(), want, "list without colours");

    tglColor4f(0.5f, 0.5f, 0.5f, 0.25f);
    tglCallList(first + 1);
    float current[4] = {};
    tglGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_EQ(std::vector<float>(current, current + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.25f}));
    // The ES backend's lists go with the context (the engine deletes none).
    if (!tglLayer.es) glDeleteLists(first, 2);
}

}  // namespace
