// Desktop GL's own glBegin/glEnd pictures of the shapes the ES backend's
// test draws as triangles (immediate_shapes.h): lit pixels, flat colours and
// culled faces as GL's rules give them. The ES test holds its pictures to
// the same expectation, so both draw the same pixels.
#include "gl_test_helpers.h"
#include "immediate_shapes.h"

#include "app/gl/layer.h"

using namespace immediate_shapes;

namespace {

class ImmediatePicture : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (GLenum cap : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST,
                           GL_POLYGON_SMOOTH, GL_MULTISAMPLE})
            glDisable(cap);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glFrontFace(GL_CCW);
        glShadeModel(GL_FLAT);
    }
    void TearDown() override {
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        GlTest::TearDown();
    }
};

TEST_F(ImmediatePicture, GlBeginDrawsThePixelsAndFlatColoursGlsRulesGive) {
    for (const Shape& shape : shapes()) {
        for (const Culling& culling : kCullings) {
            SCOPED_TRACE(std::string(shape.name) + ", " + culling.name);
            if (culling.enabled)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            glCullFace(culling.face);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            tglBegin(shape.mode);
            for (std::size_t i = 0; i < shape.corners.size(); ++i) {
                tglColor3f(kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f);
                tglVertex2f(clipX(shape.corners[i]), clipY(shape.corners[i]));
            }
            tglEnd();
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            expectSamePicture(readPicture(), expectedPicture(shape, culling.facing), shape.name);
        }
    }
}

}  // namespace
