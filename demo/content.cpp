#include "demo/content.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "demo/cut_sprites.h"
#include "demo/programs.h"
#include "demo/relief_march.h"
#include "demo/shader_loader.h"
#include "demo/shader_prelude.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh_generators.h"
#include "engine/geometry/noise.h"
#include "engine/particles/particles.h"
#include "engine/render/view.h"

Mesh* skySphere = nullptr;
Mesh* seamlessSphere = nullptr;
Mesh* reliefBox = nullptr;
Mesh* gridMesh = nullptr;
Mesh* tubeMesh = nullptr;

RenderTarget* sceneTarget = nullptr;
RenderTarget* trailTarget = nullptr;
RenderTarget* glowChain[kGlowLevels] = {};

Texture* creditsTexture = nullptr;
Texture* reliefColorTexture = nullptr;
Texture* reliefNormalTexture = nullptr;
Texture* reliefHeightTexture = nullptr;
Texture* starsTexture = nullptr;
Texture* cloudTexture = nullptr;
std::vector<uint8_t> cloudTexels;
Texture* noiseTexture = nullptr;

Vec3* cloudPoints = nullptr;
// Entries of cloudPoints from this index on hold no point, so readers stop here and not at
// kCloudPoints.
int32_t cloudPointCount = 0;

int32_t atLeastOne(int32_t x) { return x > 0 ? x : 1; }

void glowChainSizes(int32_t width, int32_t height, int32_t widths[kGlowLevels], int32_t heights[kGlowLevels]) {
    widths[0] = width;
    heights[0] = height;
    // Each level halves the stored previous size, so truncation carries down: 640 x 360 ends at 5
    // x 2. With a height of 64, level 6 reaches 1 and level 7 is held there.
    for (int k = 1; k < kGlowLevels; k++) {
        widths[k] = atLeastOne(widths[k - 1] / 2);
        heights[k] = atLeastOne(heights[k - 1] / 2);
    }
}

void createPointCloud(int band) {
    cloudPointCount = 0;
    // Allocated once at full size; a repeated call overwrites the points in place.
    if (!cloudPoints) cloudPoints = static_cast<Vec3*>(std::malloc(sizeof(Vec3) * kCloudPoints));
    if (!cloudPoints) {
        // When the report returns, the show goes on with an empty cloud.
        fatalError("out of memory");
        return;
    }
    int attempts = 0;
    const double low = 1000.0 * band;
    // Both ends are excluded and neighbouring bands overlap by half: band 12 accepts 12000 to
    // 14000, band 13 accepts 13000 to 15000.
    const double high = 1000.0 * (band + 2);
    while (cloudPointCount < kCloudPoints) {
        attempts++;
        if (attempts > kCloudAttemptLimit) {
            // Only a developer run (fatal reports returning) gets here more
            // than once; it keeps searching as the message promises nothing else.
            if (attempts == kCloudAttemptLimit + 1) fatalError("killing");
        }
        const int X = tarnRandom() % 32;
        const int Y = tarnRandom() % 32;
        const int Z = tarnRandom() % 32;
        const int dx = X - 16, dy = Y - 16, dz = Z - 16;
        const double dist = std::sqrt(double(dx * dx + dy * dy + dz * dz));
        // F falls from 1024 at the grid's centre to 0 at 16 cells and is negative beyond, in the
        // corners.
        const float F = static_cast<float>((1.0 - dist * 0.0625) * 1024.0);
        const int s1 = tarnNoise3(334 * X + 105, 144 * Y - 471, 94 * Z + 171);
        const int s2 = tarnNoise3(282 * X + 573, 562 * Y - 489, 320 * Z - 181);
        const int s3 = tarnNoise3(312 * X - 417, 96 * Y + 182, 396 * Z + 212);
        const int s4 = tarnNoise3(162 * X + 187, 316 * Y - 712, 222 * Z - 192);
        // Written out, V is 1024 * dist - 384 plus four times the noise sum, so distance sets the
        // shell and noise bends it. A cell 5 away starts at 4736 and passes for band 12 when its
        // noise sum lies between 1816 and 2316.
        const double V = 4.0 * (s1 + s2 + s3 + s4) + 16000.0 - 16.0 * double(F);
        if (low < V && V < high) {
            // Only an accepted cell takes these three draws; the named variables fix their order.
            const float rx = tarnRandomFloat();
            const float ry = tarnRandomFloat();
            const float rz = tarnRandomFloat();
            Vec3& p = cloudPoints[cloudPointCount++];
            // A cell is 4 units wide: dx = 5 with rx = 0.5 lands at x = 22.
            p.x = static_cast<float>(4.0 * (dx + double(rx)));
            p.y = static_cast<float>(4.0 * (dy + double(ry)));
            p.z = static_cast<float>(4.0 * (dz + double(rz)));
        }
    }
}

// Called with the window current: a defined black start for the trail, which
// every frame blends over its previous content.
static void clearToBlack(RenderTarget* target) {
    tarnPushTarget(target);
    tarnClearTarget(&tarnBlack);
    tarnPopTarget();
}

void createContent() {
    if (AppState.startupDone == 0) {
        skySphere = tarnNewSphere(64, 64, 0);
        seamlessSphere = tarnNewSeamlessSphere(24, 24, 0);
        reliefBox = tarnNewBox(1.0f, MESH_TANGENTS);
        gridMesh = tarnNewGrid(8, 8, 10.0f, 1.0f, 10.0f, 0);
        tubeMesh = tarnNewTube(32, 4, 0);

        int32_t widths[kGlowLevels], heights[kGlowLevels];
        glowChainSizes(DemoConfig.width, DemoConfig.height, widths, heights);
        sceneTarget = tarnCreateRenderTarget(DemoConfig.width, DemoConfig.height, 0);
        trailTarget = tarnCreateRenderTarget(DemoConfig.width, DemoConfig.height, 0);
        clearToBlack(trailTarget);
        for (int k = 0; k < kGlowLevels; k++) glowChain[k] = tarnCreateRenderTarget(widths[k], heights[k], 0);
    }

    creditsTexture = tarnLoadTexture("data/credits.jpg", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    reliefColorTexture = tarnLoadTexture("data/spyke_COLOR.jpg", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    reliefNormalTexture = tarnLoadTexture("data/spyke_NRM.jpg", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    // Its texels stay here for the march's pyramid of maxima, made below.
    std::vector<uint8_t> reliefHeights;
    reliefHeightTexture = tarnLoadTextureKeepingTexels("data/spyke_DISP.jpg", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0,
                                                       &reliefHeights);
    starsTexture = tarnLoadTexture("data/stars4.jpg", nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    // Its texels stay for the sprite trim's shapes, made from its mip levels.
    cloudTexture = tarnLoadTextureKeepingTexels(nullptr, "data/cloudsprite.jpg", nullptr, 1.0f, 1.0f, 1.0f, 0,
                                                &cloudTexels);
    makeShowCloudSpriteTrim();
    noiseTexture = tarnNoiseTexture(256, 256, 0, 256, 1.0f, 1.0f, 1.0f, 0);

    initShaderEntryPoints(contextShaders());
    createPrograms(contextShaders());
    if (reliefHeightTexture)
        createReliefMaxPyramid(reliefHeights.data(), reliefHeightTexture->width, reliefHeightTexture->height);

    createPointCloud(kCloudBand);
    // The last numbers the start-up takes from the shared generator. From
    // here on only frames take any, each through takeFrameRandom, so frame
    // n's numbers do not depend on which frames were drawn before it.
    tarnBuildParticleAngleTables();
}
