// Particle sets drawn on a real context: order on screen, batches and
// counters, orientation of the sprite, and the state around a draw.
#include "engine/particles/particles.h"

#include <string>
#include <vector>

#include "engine/geometry/math.h"
#include "engine/texture/generated.h"
#include "gl_test_helpers.h"

class Particles : public GlTest {
protected:
    static constexpr int kSize = 64;
    RenderTarget* target = nullptr;
    Camera camera{};

    void SetUp() override {
        GlTest::SetUp();
        tarnBuildParticleAngleTables();   // as the program's start-up does
        target = tarnCreateRenderTarget(kSize, kSize, RF_NO_MIPMAP);
        tarnPushTarget(target);
        tarnResetState(&tarnBlack);
        // Flat view: the camera below only gives the depth keys.
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglOrtho(-1, 1, -1, 1, -10, 10);
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        camera.eye = Vec3{0, 0, 5};
        camera.target = Vec3{0, 0, 0};
        AppState.framePolygonCount = 0;
        AppState.frameVertexCount = 0;
    }
    void TearDown() override {
        tarnPopTarget();
        EXPECT_TRUE(recordedReports().empty());
        GlTest::TearDown();
    }
    static Texture* white() { return tarnSolidTexture(4, 4, 255, 255, 255, 255, 1, 1, 1, RF_NO_MIPMAP); }
};

struct OrderCase {
    const char* name;
    float z[3];   // depth of particles 0 (red), 1 (green), 2 (blue); keys 1 - z / 5
    int flags;
    int last, middle, first;   // colour channel drawn last, in the middle, first
};
static void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ParticleOrder : public Particles, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ParticleOrder, HalfTransparentSpritesShowTheDrawingOrder) {
    const OrderCase& c = GetParam();
    const Vec3 positions[3] = {{0, 0, c.z[0]}, {0, 0, c.z[1]}, {0, 0, c.z[2]}};
    const float colours[12] = {1, 0, 0, 0.5f, 0, 1, 0, 0.5f, 0, 0, 1, 0.5f};
    tarnDrawParticles(white(), positions, nullptr, nullptr, nullptr, colours, 3, &camera, 0.5f, 1.0f, c.flags,
                      RF_BLEND_ALPHA | RF_NO_DEPTH_TEST);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    // Over black, each later sprite halves what was there: 1/2, 1/4, 1/8.
    Rgba8 pixel = readPixel(kSize / 2, kSize / 2);
    const uint8_t channels[3] = {pixel.r, pixel.g, pixel.b};
    EXPECT_NEAR(channels[c.last], 128, 2) << c.name;
    EXPECT_NEAR(channels[c.middle], 64, 2) << c.name;
    EXPECT_NEAR(channels[c.first], 32, 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ParticleOrder,
    ::testing::Values(
        // Green at the target's depth, blue behind it, red in front.
        OrderCase{"unsortedReverseIndexOrder", {1, -1, 0}, 0, 0, 1, 2},
        OrderCase{"sortedBackToFront", {0, -1, 1}, PARTICLE_SORT, 2, 0, 1},
        OrderCase{"sortedFromScrambledIndices", {1, 0, -1}, PARTICLE_SORT, 0, 1, 2},
        OrderCase{"reverseFrontToBack", {1, 0, -1}, PARTICLE_REVERSE, 2, 1, 0},
        OrderCase{"equalKeysReverseIndexOrder", {0, 0, 0}, PARTICLE_SORT, 0, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, FifteenHundredParticlesGoInTwoBatches) {
    std::vector<Vec3> positions(1500);
    for (int i = 0; i < 1500; ++i) positions[i] = Vec3{(i % 40) / 20.0f - 1.0f, (i / 40) / 20.0f - 1.0f, 0};
    EXPECT_EQ(particleQuadIndexCapacity, 0);
    AppState.framePolygonCount = 7;
    AppState.frameVertexCount = 11;
    tarnDrawParticles(white(), positions.data(), nullptr, nullptr, nullptr, nullptr, 1500, &camera, 0.02f, 1.0f,
                      PARTICLE_SORT, 0);
    EXPECT_EQ(AppState.framePolygonCount, 7 + 3000);
    EXPECT_EQ(AppState.frameVertexCount, 11 + 6000);
    // The shared index array serves the largest run: 1024 quads, not 1500.
    EXPECT_EQ(particleQuadIndexCapacity, 4096);
    ASSERT_NE(particleQuadIndices, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(particleQuadIndices[i], uint32_t(i));
    // The last of them is drawn too (the second run).
    Rgba8 pixel = readPixel(int((positions[1499].x + 1) * 32), int((positions[1499].y + 1) * 32));
    EXPECT_EQ(pixel.r, 255);
}

TEST_F(Particles, ParticlesInTheEyesPlaneAreDroppedUnlessKept) {
    const Vec3 positions[2] = {{0.5f, 0.5f, 5.0f}, {-0.5f, -0.5f, 0.0f}};   // keys 0 and 1
    const struct {
        int flags;
        int polygons;
    } cases[] = {{0, 2}, {PARTICLE_SORT, 2}, {PARTICLE_KEEP_ALL, 4}, {PARTICLE_REVERSE, 4}};
    for (const auto& c : cases) {
        AppState.framePolygonCount = 0;
        tarnResetState(&tarnBlack);
        tarnDrawParticles(white(), positions, nullptr, nullptr, nullptr, nullptr, 2, &camera, 0.3f, 1.0f, c.flags,
                          RF_NO_DEPTH_TEST);
        EXPECT_EQ(AppState.framePolygonCount, c.polygons) << c.flags;
        EXPECT_EQ(readPixel(48, 48).r, c.polygons == 4 ? 255 : 0) << c.flags;
        EXPECT_EQ(readPixel(16, 16).r, 255) << c.flags;
    }
}

TEST_F(Particles, CountZeroDrawsNothingAndLeavesTheStateAsItWas) {
    tglEnable(GL_CULL_FACE);
    tglEnable(GL_LIGHTING);
    tglDisable(GL_BLEND);
    const Vec3 position{0, 0, 0};
    // Earlier draws in the same process may have grown the index buffer.
    const int capacityBefore = particleQuadIndexCapacity;
    tarnDrawParticles(white(), &position, nullptr, nullptr, nullptr, nullptr, 0, &camera, 1.0f, 1.0f, PARTICLE_SORT,
                      RF_BLEND_ADD);
    EXPECT_EQ(AppState.framePolygonCount, 0);
    EXPECT_EQ(AppState.frameVertexCount, 0);
    EXPECT_EQ(particleQuadIndexCapacity, capacityBefore);
    std::vector<Rgba8> pixels = readPixels(0, 0, kSize, kSize);
    for (const Rgba8& p : pixels) ASSERT_EQ(p.r + p.g + p.b, 0);
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_TRUE(glOn(GL_LIGHTING));
    EXPECT_FALSE(glOn(GL_BLEND));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    tglDisable(GL_LIGHTING);
}

// The tables are the start-up's to build: a draw before that builds none
// (which would take 1024 numbers from the shared generator at whatever
// moment the first sprite happens to be drawn), draws nothing and says so.
TEST_F(Particles, ADrawBeforeTheStartUpBuiltTheTablesIsRefused) {
    ScopedEnv goOn("FUCK_TARN", "1");
    particleAngleTablesBuilt = 0;
    const Vec3 position{0, 0, 0};
    const float rotation = 0.1f;
    const uint32_t seed = tarnRandomSeed;
    tarnDrawParticles(white(), &position, nullptr, &rotation, nullptr, nullptr, 1, &camera, 0.5f, 1.0f,
                      PARTICLE_ROTATE, 0);
    EXPECT_EQ(tarnRandomSeed, seed);
    EXPECT_EQ(particleAngleTablesBuilt, 0);
    EXPECT_EQ(AppState.framePolygonCount, 0);
    EXPECT_EQ(readPixel(kSize / 2, kSize / 2).r, 0);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
    EXPECT_NE(recordedReports()[0].text.find("angle tables"), std::string::npos) << recordedReports()[0].text;
    recordedReports().clear();
    // Built, the same draw shows the sprite.
    tarnBuildParticleAngleTables();
    tarnDrawParticles(white(), &position, nullptr, &rotation, nullptr, nullptr, 1, &camera, 0.5f, 1.0f,
                      PARTICLE_ROTATE, 0);
    EXPECT_EQ(AppState.framePolygonCount, 2);
    EXPECT_EQ(readPixel(kSize / 2, kSize / 2).r, 255);
}

TEST_F(Particles, DrawRestoresStateAndClientArrays) {
    tglEnable(GL_CULL_FACE);
    tglEnable(GL_DEPTH_TEST);
    const Vec3 position{0, 0, 0};
    tarnDrawParticles(white(), &position, nullptr, nullptr, nullptr, nullptr, 1, &camera, 0.5f, 1.0f, 0,
                      RF_BLEND_ALPHA | RF_NO_DEPTH_WRITE);
    EXPECT_EQ(AppState.framePolygonCount, 2);
    EXPECT_EQ(AppState.frameVertexCount, 4);
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));
    EXPECT_FALSE(tglIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(tglIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(tglIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(readPixel(kSize / 2, kSize / 2).g, 255);
}

TEST_F(Particles, UprightSpriteShowsTheTexturesFirstTexelTopLeft) {
    // 2 x 2 texels, top row first: red, green / blue, white.
    unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Texture* texture = tarnPixelTexture(texels, 2, 2, 1, 1, 1, RF_NO_MIPMAP);
    const Vec3 position{0, 0, 0};
    // Corner distance 1.2: the quad spans about +-0.85 of the view.
    tarnDrawParticles(texture, &position, nullptr, nullptr, nullptr, nullptr, 1, &camera, 1.2f, 1.0f, 0,
                      RF_NEAREST | RF_NO_DEPTH_TEST);
    const struct {
        int x, y;
        Rgba8 want;
    } probes[] = {
        {16, 48, {255, 0, 0, 255}},     // top left: texel (0, 0)
        {48, 48, {0, 255, 0, 255}},     // top right
        {16, 16, {0, 0, 255, 255}},     // bottom left
        {48, 16, {255, 255, 255, 255}}, // bottom right
        {2, 2, {0, 0, 0, 0}},           // outside the sprite
    };
    for (const auto& p : probes) {
        Rgba8 got = readPixel(p.x, p.y);
        EXPECT_EQ(got.r, p.want.r) << p.x << "," << p.y;
        EXPECT_EQ(got.g, p.want.g) << p.x << "," << p.y;
        EXPECT_EQ(got.b, p.want.b) << p.x << "," << p.y;
    }
}

TEST_F(Particles, QuarterRotationTurnsTheSpriteByTableEntry255) {
    // Entry 255 turns the upright square by 255/1024 of a turn (just under a
    // quarter), clockwise on screen: the first texel moves from the top left
    // to the top right and the square stays nearly axis-aligned.
    unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Texture* texture = tarnPixelTexture(texels, 2, 2, 1, 1, 1, RF_NO_MIPMAP);
    const Vec3 position{0, 0, 0};
    const float rotation = 0.25f;
    tarnDrawParticles(texture, &position, nullptr, &rotation, nullptr, nullptr, 1, &camera, 1.2f, 1.0f,
                      PARTICLE_ROTATE, RF_NEAREST | RF_NO_DEPTH_TEST);
    const struct {
        int x, y;
        Rgba8 want;
    } probes[] = {
        {48, 48, {255, 0, 0, 255}},     // top right: texel (0, 0)
        {48, 16, {0, 255, 0, 255}},     // bottom right: texel (1, 0)
        {16, 16, {255, 255, 255, 255}}, // bottom left: texel (1, 1)
        {16, 48, {0, 0, 255, 255}},     // top left: texel (0, 1)
    };
    for (const auto& p : probes) {
        Rgba8 got = readPixel(p.x, p.y);
        EXPECT_EQ(got.r, p.want.r) << p.x << "," << p.y;
        EXPECT_EQ(got.g, p.want.g) << p.x << "," << p.y;
        EXPECT_EQ(got.b, p.want.b) << p.x << "," << p.y;
    }
}
