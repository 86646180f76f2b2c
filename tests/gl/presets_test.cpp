// Fog and light presets, seen on pixels.
#include "engine/render/presets.h"

#include <cmath>

#include "engine/render/render_state.h"
#include "gl_test_helpers.h"

class Presets : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        tarnResetState(&tarnBlack);
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglFrustum(-1, 1, -1, 1, 1, 100);
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        tglViewport(0, 0, kWidth, kHeight);
    }
    void TearDown() override {
        tglDisable(GL_FOG);
        tglDisable(GL_LIGHTING);
        GlTest::TearDown();
    }
    // A square facing the viewer at eye depth `depth`, tilted about y by
    // `tilt` degrees; `size` 1 fills the view. Lighting is per vertex, so a
    // positional light is measured on a small square.
    static void square(float depth, float tilt = 0.0f, float size = 1.0f) {
        tglPushMatrix();
        tglTranslatef(0, 0, -depth);
        tglRotatef(tilt, 0, 1, 0);
        tglNormal3f(0, 0, 1);
        const float s = depth * size;
        tglBegin(GL_QUADS);
        tglVertex3f(-s, -s, 0);
        tglVertex3f(s, -s, 0);
        tglVertex3f(s, s, 0);
        tglVertex3f(-s, s, 0);
        tglEnd();
        tglPopMatrix();
        EXPECT_TRUE(noGlError()) << "after the square under the preset";
    }
    static Rgba8 centre() { return readPixel(kWidth / 2, kHeight / 2); }
};

TEST_F(Presets, LinearFogFromStartToEnd) {
    const ColorRGBA red = {1, 0, 0, 1};
    struct Case {
        float depth;
        int green;   // a white square: green fades with the fog
    };
    const Case cases[] = {{10, 255}, {16, 255}, {24, 128}, {32, 0}, {50, 0}};
    for (const Case& c : cases) {
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tarnFogLinear(&red, 16.0f, 32.0f);
        tglColor4f(1, 1, 1, 1);
        square(c.depth);
        Rgba8 p = centre();
        EXPECT_EQ(p.r, 255) << "depth " << c.depth;
        EXPECT_NEAR(p.g, c.green, 2) << "depth " << c.depth;
    }
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_LINEAR);
    EXPECT_EQ(glInt(GL_FOG_HINT), GL_DONT_CARE);
    tarnFogLinearNicest(&red, 1, 2);
    EXPECT_EQ(glInt(GL_FOG_HINT), GL_NICEST);
}

TEST_F(Presets, ExponentialFog) {
    const ColorRGBA black = {0, 0, 0, 1};
    tarnFogExp(&black, 0.1f, 3.0f, 4.0f);
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_EXP);
    float start = 0, end = 0;
    tglGetFloatv(GL_FOG_START, &start);
    tglGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(start, 3.0f);
    EXPECT_EQ(end, 4.0f);
    tglColor4f(1, 1, 1, 1);
    square(10);
    EXPECT_NEAR(centre().g, int(std::exp(-1.0) * 255), 3);   // e^-(0.1 x 10)
}

TEST_F(Presets, MatteHasNoHighlightShinyHasATightOne) {
    const ColorRGBA grey = {0.5f, 0.5f, 0.5f, 1};
    const Vec3 towardViewer = {0, 0, 1};
    auto lit = [&](bool shiny, float tilt) {
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (shiny)
            tarnLightShiny(&towardViewer, &grey);
        else
            tarnLightMatte(&towardViewer, &grey);
        square(5, tilt);
        return int(centre().g);
    };
    // Diffuse alone: 0.5 x 0.5 x cos(tilt).
    EXPECT_NEAR(lit(false, 0), 64, 2);
    EXPECT_NEAR(lit(false, 10), int(0.25 * std::cos(10 * M_PI / 180) * 255), 2);
    // Shiny: the highlight adds 0.5 x 0.5 face on and falls to cos^128 10 degrees off.
    EXPECT_NEAR(lit(true, 0), 128, 2);
    const double off = 0.25 * std::cos(10 * M_PI / 180) + 0.25 * std::pow(std::cos(10 * M_PI / 180), 128);
    EXPECT_NEAR(lit(true, 10), int(off * 255), 3);
    float shininess = -1;
    tglGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 128.0f);
}

TEST_F(Presets, PointLightFallsOffWithRangeOverDistance) {
    const ColorRGBA grey = {0.5f, 0.5f, 0.5f, 1};
    const Vec3 position = {0, 0, -1};   // 4 in front of a square at depth 5
    auto brightness = [&](float range) {
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tarnLightPoint(&position, &grey, range);
        square(5, 0.0f, 0.01f);
        return int(centre().g);
    };
    const int near = brightness(4.0f);   // attenuation 1
    const int far = brightness(2.0f);    // range / distance = 0.5
    EXPECT_NEAR(near, 128, 2);           // diffuse 0.25 + specular 0.25 (shininess 0)
    EXPECT_NEAR(far, 64, 2);
    float position4[4];
    tglGetLightfv(GL_LIGHT0, GL_POSITION, position4);
    EXPECT_EQ(position4[3], 1.0f);
    float linear = 0;
    tglGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &linear);
    EXPECT_FLOAT_EQ(linear, 0.5f);
}
