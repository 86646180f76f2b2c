// The table of fixed-function states the ES backend's generated programs
// are tested with, drawn by desktop GL's own fixed-function pipeline: the
// colours worked out from GL's formulas are the ones desktop GL draws, so
// the ES programs that match them match desktop GL.
#include <gtest/gtest.h>

#include "app/gl/entry_points.h"
#include "fixed_function_cases.h"
#include "support/gl_context.h"

namespace {

using namespace fixed_cases;

void apply(const TestEntries& e, const Call& c) {
    switch (c.op) {
        case Op::enable: glEnable(c.a); break;
        case Op::disable: glDisable(c.a); break;
        case Op::activeTexture: e.activeTexture(c.a); break;
        case Op::texEnvMode: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.a)); break;
        case Op::texEnvColor: glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.v); break;
        case Op::fogMode: glFogi(GL_FOG_MODE, GLint(c.a)); break;
        case Op::fogf: glFogf(c.a, c.v[0]); break;
        case Op::fogColor: glFogfv(GL_FOG_COLOR, c.v); break;
        case Op::alphaFunc: glAlphaFunc(c.a, c.v[0]); break;
        case Op::lightf: glLightf(c.a, c.b, c.v[0]); break;
        case Op::lightfv: glLightfv(c.a, c.b, c.v); break;   // the model-view is the identity here
        case Op::materialf: glMaterialf(c.a, c.b, c.v[0]); break;
        case Op::materialfv: glMaterialfv(c.a, c.b, c.v); break;
        case Op::shadeModel: glShadeModel(c.a); break;
    }
}

class FixedFunctionDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestGlContext(64, 64));
        ASSERT_TRUE(fetchTestEntries(&entries));
        tarnFetchProc(multiTexCoord4fv, "glMultiTexCoord4fvARB");
        ASSERT_NE(multiTexCoord4fv, nullptr);
        ASSERT_TRUE(makeTarget(entries, &target));
    }
    static void TearDownTestSuite() {
        dropTarget(entries, &target);
        closeTestGlContext();
    }
    void SetUp() override {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    static TestEntries entries;
    static PFNGLMULTITEXCOORD4FVARBPROC multiTexCoord4fv;
    static Target target;
};
TestEntries FixedFunctionDesktop::entries;
PFNGLMULTITEXCOORD4FVARBPROC FixedFunctionDesktop::multiTexCoord4fv;
Target FixedFunctionDesktop::target;

TEST_F(FixedFunctionDesktop, DrawsEachStateOfTheTableAsGlsFormulasGiveIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        const std::vector<GLuint> textures = makeTextures(entries, c);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_DITHER);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (const Call& call : c.calls) apply(entries, call);

        const Matrices m = matricesOf(c);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(m.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m.modelview);
        glMatrixMode(GL_TEXTURE);
        for (int u = 0; u < 4; ++u) {
            entries.activeTexture(GLenum(GL_TEXTURE0 + u));
            glLoadMatrixf(m.texture);
        }
        entries.activeTexture(GL_TEXTURE0);
        glMatrixMode(GL_MODELVIEW);

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLE_STRIP);
        for (const Corner& k : cornersOf(c)) {
            glColor4fv(k.color);
            glNormal3fv(k.normal);
            for (int u = 0; u < 4; ++u) multiTexCoord4fv(GLenum(GL_TEXTURE0 + u), k.texCoord);
            glVertex4fv(k.position);
        }
        glEnd();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        expectPixels(c);

        glMatrixMode(GL_TEXTURE);
        for (int u = 0; u < 4; ++u) {
            entries.activeTexture(GLenum(GL_TEXTURE0 + u));
            glLoadIdentity();
        }
        entries.activeTexture(GL_TEXTURE0);
        glMatrixMode(GL_MODELVIEW);
        glDeleteTextures(GLsizei(textures.size()), textures.data());
        glPopAttrib();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace
