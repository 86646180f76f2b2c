// The ES backend's matrix record on its own: the errors of the stacks and
// of the units without texture coordinates, and what it derives for the
// shaders (the modelview-projection product and the normal matrix) on
// values worked out by hand.
#include "app/gl/es_matrix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

EsMatrices fresh() {
    EsMatrices s{};
    esMatricesReset(&s);
    return s;
}

void expectMatrix(const float* actual, const float* expected, int n, float tolerance = 1e-6f) {
    for (int i = 0; i < n; i++) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

const float* currentTop(const EsMatrices& s) {
    static float m[16];
    const GLenum name = s.mode == GL_MODELVIEW    ? GL_MODELVIEW_MATRIX
                        : s.mode == GL_PROJECTION ? GL_PROJECTION_MATRIX
                                                  : GL_TEXTURE_MATRIX;
    EXPECT_TRUE(esMatricesGetFloatv(&s, name, m));
    return m;
}

GLint integer(const EsMatrices& s, GLenum name) {
    GLint value = -1;
    EXPECT_TRUE(esMatricesGetIntegerv(&s, name, &value));
    return value;
}

}  // namespace

TEST(EsMatrixRecord, StartsAsGlDoes) {
    EsMatrices s = fresh();
    EXPECT_EQ(integer(s, GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(s, GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(s, GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(s, GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(integer(s, GL_TEXTURE_STACK_DEPTH), 1);
    expectMatrix(esModelviewMatrix(&s), kIdentity, 16, 0.0f);
    expectMatrix(esProjectionMatrix(&s), kIdentity, 16, 0.0f);
    for (int unit = 0; unit < kEsTextureUnits; unit++) expectMatrix(esTextureMatrix(&s, unit), kIdentity, 16, 0.0f);
    EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));
    // Names that are not about matrices are left to the caller.
    GLint value = 1234;
    float f = 5.0f;
    EXPECT_FALSE(esMatricesGetIntegerv(&s, GL_VIEWPORT, &value));
    EXPECT_FALSE(esMatricesGetFloatv(&s, GL_DEPTH_RANGE, &f));
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(f, 5.0f);
}

// Each stack takes pushes up to its depth; the next push and a pop at the
// bottom record their error and change nothing, and the first error waits
// until it is read, later ones dropped.
TEST(EsMatrixRecord, PushPastTheTopAndPopPastTheBottomChangeNothing) {
    struct Case {
        GLenum mode;
        int unit;
        int capacity;
        GLenum depthName;
    };
    const Case cases[] = {
        {GL_MODELVIEW, 0, 32, GL_MODELVIEW_STACK_DEPTH},
        {GL_PROJECTION, 0, 32, GL_PROJECTION_STACK_DEPTH},
        {GL_TEXTURE, 0, 10, GL_TEXTURE_STACK_DEPTH},
        {GL_TEXTURE, 3, 10, GL_TEXTURE_STACK_DEPTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode << " unit " << std::dec << c.unit);
        EsMatrices s = fresh();
        esActiveTexture(&s, GL_TEXTURE0 + c.unit);
        esMatrixMode(&s, c.mode);
        ASSERT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));

        // Pop at the bottom.
        esTranslatef(&s, 1, 2, 3);
        esPopMatrix(&s);
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_STACK_UNDERFLOW));
        EXPECT_EQ(integer(s, c.depthName), 1);
        EXPECT_EQ(currentTop(s)[12], 1.0f);
        EXPECT_EQ(currentTop(s)[14], 3.0f);

        // Fill it, each level one more translation than the last.
        for (int level = 2; level <= c.capacity; level++) {
            esPushMatrix(&s);
            esTranslatef(&s, 1, 0, 0);
        }
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(s, c.depthName), c.capacity);
        EXPECT_EQ(currentTop(s)[12], float(c.capacity));

        esPushMatrix(&s);
        esPopMatrix(&s);   // pops the top the push did not make
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_STACK_OVERFLOW));
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(s, c.depthName), c.capacity - 1);
        EXPECT_EQ(currentTop(s)[12], float(c.capacity - 1));

        esPushMatrix(&s);
        esPushMatrix(&s);
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_STACK_OVERFLOW));
        EXPECT_EQ(integer(s, c.depthName), c.capacity);
        // Back down to the bottom, the saved levels as they were.
        for (int level = c.capacity; level > 1; level--) esPopMatrix(&s);
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));
        EXPECT_EQ(currentTop(s)[12], 1.0f);
        esPopMatrix(&s);
        esPushMatrix(&s);   // succeeds; the underflow is the error kept
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_STACK_UNDERFLOW));
        EXPECT_EQ(integer(s, c.depthName), 2);

        // The other stacks never moved.
        EXPECT_EQ(s.modelview.depth, c.mode == GL_MODELVIEW ? 2 : 1);
        EXPECT_EQ(s.projection.depth, c.mode == GL_PROJECTION ? 2 : 1);
        for (int unit = 0; unit < kEsTextureUnits; unit++)
            EXPECT_EQ(s.texture[unit].depth, c.mode == GL_TEXTURE && unit == c.unit ? 2 : 1) << "unit " << unit;
    }
}

TEST(EsMatrixRecord, RefusedArgumentsRecordTheirErrorAndChangeNothing) {
    struct Case {
        const char* what;
        void (*call)(EsMatrices*);
        GLenum error;
    };
    const Case cases[] = {
        {"an unknown matrix mode", [](EsMatrices* s) { esMatrixMode(s, GL_COLOR); }, GL_INVALID_ENUM},
        {"a unit past those there are", [](EsMatrices* s) { esActiveTexture(s, GL_TEXTURE0 + kEsActiveTextureUnits); },
         GL_INVALID_ENUM},
        {"a unit below the first", [](EsMatrices* s) { esActiveTexture(s, GL_TEXTURE0 - 1); }, GL_INVALID_ENUM},
        {"an empty ortho box", [](EsMatrices* s) { esOrtho(s, 1, 1, -1, 1, -1, 1); }, GL_INVALID_VALUE},
        {"an ortho box of no height", [](EsMatrices* s) { esOrtho2D(s, -1, 1, 2, 2); }, GL_INVALID_VALUE},
        {"a frustum from the eye", [](EsMatrices* s) { esFrustum(s, -1, 1, -1, 1, 0, 10); }, GL_INVALID_VALUE},
        {"a frustum behind the eye", [](EsMatrices* s) { esFrustum(s, -1, 1, -1, 1, 1, -10); }, GL_INVALID_VALUE},
        // The texture stacks of a unit with no coordinates: GL refuses the
        // mode, and every matrix call while the mode is already set.
        {"texture mode on a unit without coordinates",
         [](EsMatrices* s) {
             esActiveTexture(s, GL_TEXTURE0 + kEsTextureUnits);
             esMatrixMode(s, GL_TEXTURE);
         },
         GL_INVALID_OPERATION},
        {"a push on a unit without coordinates",
         [](EsMatrices* s) {
             esMatrixMode(s, GL_TEXTURE);
             esActiveTexture(s, GL_TEXTURE0 + kEsTextureUnits + 1);
             esPushMatrix(s);
         },
         GL_INVALID_OPERATION},
        {"a rotation on a unit without coordinates",
         [](EsMatrices* s) {
             esMatrixMode(s, GL_TEXTURE);
             esActiveTexture(s, GL_TEXTURE0 + kEsTextureUnits);
             esRotatef(s, 30, 0, 0, 1);
             esLoadIdentity(s);
         },
         GL_INVALID_OPERATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EsMatrices s = fresh();
        esMatrixMode(&s, GL_PROJECTION);
        esScalef(&s, 2, 3, 4);
        esMatrixMode(&s, GL_MODELVIEW);
        esTranslatef(&s, 5, 6, 7);
        EsMatrices before = s;
        c.call(&s);
        EXPECT_EQ(esMatricesTakeError(&s), c.error);
        EXPECT_EQ(std::memcmp(&s.modelview, &before.modelview, sizeof s.modelview), 0);
        EXPECT_EQ(std::memcmp(&s.projection, &before.projection, sizeof s.projection), 0);
        EXPECT_EQ(std::memcmp(s.texture, before.texture, sizeof s.texture), 0);
    }
    // The mode GL refused stays what it was.
    EsMatrices s = fresh();
    esActiveTexture(&s, GL_TEXTURE5);
    esMatrixMode(&s, GL_TEXTURE);
    EXPECT_EQ(integer(s, GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(s, GL_ACTIVE_TEXTURE), GL_TEXTURE5);
    expectMatrix(esTextureMatrix(&s, 5), kIdentity, 16, 0.0f);
}

TEST(EsMatrixRecord, TheActiveUnitChoosesTheTextureStack) {
    EsMatrices s = fresh();
    esMatrixMode(&s, GL_TEXTURE);
    esActiveTexture(&s, GL_TEXTURE2);
    esScalef(&s, 2, 4, 1);
    esActiveTexture(&s, GL_TEXTURE1);
    esTranslatef(&s, 0.5f, 0.25f, 0);
    esPushMatrix(&s);
    EXPECT_EQ(integer(s, GL_TEXTURE_STACK_DEPTH), 2);
    esActiveTexture(&s, GL_TEXTURE3);
    EXPECT_EQ(integer(s, GL_TEXTURE_STACK_DEPTH), 1);
    EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));

    const float two[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float one[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1};
    expectMatrix(esTextureMatrix(&s, 0), kIdentity, 16, 0.0f);
    expectMatrix(esTextureMatrix(&s, 1), one, 16, 0.0f);
    expectMatrix(esTextureMatrix(&s, 2), two, 16, 0.0f);
    expectMatrix(esTextureMatrix(&s, 3), kIdentity, 16, 0.0f);
    expectMatrix(esModelviewMatrix(&s), kIdentity, 16, 0.0f);
    esActiveTexture(&s, GL_TEXTURE2);
    expectMatrix(currentTop(s), two, 16, 0.0f);
}

// The modelview-projection product is projection times modelview: a point
// goes through the modelview first.
TEST(EsMatrixRecord, ModelviewProjectionIsProjectionTimesModelview) {
    struct Case {
        const char* what;
        void (*set)(EsMatrices*);
        float expected[16];
    };
    const Case cases[] = {
        // Ortho over x 0..4, y 0..2 after a scale by 2 and a move by
        // (1, 1, 0.5): x -> (2x + 1) / 2 - 1, y -> 2y + 1 - 1, z -> -(2z + 0.5).
        {"an ortho box over a moved, scaled model",
         [](EsMatrices* s) {
             esMatrixMode(s, GL_PROJECTION);
             esOrtho(s, 0, 4, 0, 2, -1, 1);
             esMatrixMode(s, GL_MODELVIEW);
             esTranslatef(s, 1, 1, 0.5f);
             esScalef(s, 2, 2, 2);
         },
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, -0.5f, 0, -0.5f, 1}},
        // gluPerspective(90, 1, 1, 3): cot 45 = 1, -(3 + 1) / 2 = -2,
        // -2 * 1 * 3 / 2 = -3; the model 2 in front: column 3 is
        // P * (0, 0, -2, 1) = (0, 0, 4 - 3, 2).
        {"a perspective of 90 degrees over a model 2 in front",
         [](EsMatrices* s) {
             esMatrixMode(s, GL_PROJECTION);
             esPerspective(s, 90, 1, 1, 3);
             esMatrixMode(s, GL_MODELVIEW);
             esTranslatef(s, 0, 0, -2);
         },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, 1, 2}},
        // Looking from (3, 0, 0) at the origin, up y: the eye's x is the
        // world's -z, its z the world's x, and the origin 3 in front.
        // Under a frustum of near 1, far 2, 2 wide and high: x, y pass,
        // z -> -3z - 4, w = -z.
        {"lookAt from the side under a frustum",
         [](EsMatrices* s) {
             esMatrixMode(s, GL_PROJECTION);
             esFrustum(s, -1, 1, -1, 1, 1, 2);
             esMatrixMode(s, GL_MODELVIEW);
             esLookAt(s, 3, 0, 0, 0, 0, 0, 0, 1, 0);
         },
         {0, 0, -3, -1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 9 - 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EsMatrices s = fresh();
        c.set(&s);
        float mvp[16];
        esModelviewProjection(&s, mvp);
        expectMatrix(mvp, c.expected, 16);
        EXPECT_EQ(esMatricesTakeError(&s), GLenum(GL_NO_ERROR));
    }
}

TEST(EsMatrixRecord, LookAtAndRotationOnHandCheckedValues) {
    // From the side: rows side (0, 0, -1), up (0, 1, 0), back (1, 0, 0),
    // then the eye moved to the origin. The up vector's length does not
    // matter.
    EsMatrices s = fresh();
    esLookAt(&s, 3, 0, 0, 0, 0, 0, 0, 5, 0);
    const float side[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1};
    expectMatrix(esModelviewMatrix(&s), side, 16);

    // 120 degrees about (1, 1, 1), given at any length, turns x to y, y to
    // z and z to x.
    s = fresh();
    esRotatef(&s, 120, 2, 2, 2);
    const float cycle[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrix(esModelviewMatrix(&s), cycle, 16);

    // About -z the turn goes the other way; about an axis of no length
    // nothing turns.
    s = fresh();
    esRotatef(&s, 90, 0, 0, -3);
    const float clockwise[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrix(esModelviewMatrix(&s), clockwise, 16);
    EXPECT_EQ(esModelviewMatrix(&s)[10], 1.0f);   // the axis's own element, exactly
    esRotatef(&s, 45, 0, 0, 0);
    expectMatrix(esModelviewMatrix(&s), clockwise, 16);
}

// The normal matrix is the inverse transpose of the modelview's upper 3x3
// (column-major, 9 values); the translation never enters it.
TEST(EsMatrixRecord, NormalMatrixIsTheInverseTransposeOfTheUpperThreeByThree) {
    struct Case {
        const char* what;
        void (*set)(EsMatrices*);
        float expected[9];
    };
    const Case cases[] = {
        {"a translation only", [](EsMatrices* s) { esTranslatef(s, 5, -6, 7); }, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"a scale: the reciprocals",
         [](EsMatrices* s) { esScalef(s, 2, 4, 0.5f); }, {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 2}},
        {"a rotation: itself", [](EsMatrices* s) { esRotatef(s, 90, 0, 0, 1); }, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        // (R S)^-T = R S^-1: the rotation's columns over the scale.
        {"moved, turned, stretched along x",
         [](EsMatrices* s) {
             esTranslatef(s, 5, 6, 7);
             esRotatef(s, 90, 0, 0, 1);
             esScalef(s, 2, 1, 1);
         },
         {0, 0.5f, 0, -1, 0, 0, 0, 0, 1}},
        // A shear x += 2y: its inverse is x -= 2y, transposed so the -2
        // moves from row 0 column 1 to row 1 column 0.
        {"a shear, where a missing transpose shows",
         [](EsMatrices* s) {
             const float shear[16] = {1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1};
             esLoadMatrixf(s, shear);
         },
         {1, -2, 0, 0, 1, 0, 0, 0, 1}},
        // Flattened to a plane: no inverse, and Mesa's identity instead.
        {"a singular scale", [](EsMatrices* s) { esScalef(s, 3, 3, 0); }, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EsMatrices s = fresh();
        c.set(&s);
        float normal[9];
        esNormalMatrix(&s, normal);
        expectMatrix(normal, c.expected, 9);
    }
    // Only the modelview counts, whatever mode is current.
    EsMatrices s = fresh();
    esScalef(&s, 2, 2, 2);
    esMatrixMode(&s, GL_PROJECTION);
    esScalef(&s, 7, 7, 7);
    float normal[9];
    esNormalMatrix(&s, normal);
    const float half[9] = {0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f};
    expectMatrix(normal, half, 9);
}
