// The table of fixed-function states the ES backend's generated programs
// are tested with, drawn by desktop GL's own fixed-function pipeline: the
// colours worked out from GL's formulas are the ones desktop GL draws, so
// the ES programs that match them match desktop GL.
#include <gtest/gtest.h>

#include "fixed_function_drawing.h"
#include "support/gl_context.h"

namespace {

using namespace fixed_cases;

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
        drawOnDesktop(entries, multiTexCoord4fv, c);
        expectPixels(c);
    }
}

}  // namespace
