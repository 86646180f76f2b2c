#include "demo/cut_sprites.h"

#include "demo/content.h"

SpriteTrim cloudSpriteTrim = {};

void makeCloudSpriteTrim(int sides, float fineFromPixels, float cutFromPixels) {
    tarnSpriteTrimFromTexels(cloudTexture, cloudTexels, sides, &cloudSpriteTrim);
    cloudSpriteTrim.fineFromPixels = fineFromPixels;
    cloudSpriteTrim.cutFromPixels = cutFromPixels;
}

void makeShowCloudSpriteTrim() { makeCloudSpriteTrim(kCloudSpriteSides, 0.0f); }

void drawCutSprites(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                    const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                    float colourScale, int particleFlags, RenderFlags renderFlags) {
    tarnDrawTrimmedParticles(texture, &cloudSpriteTrim, positions, normals, rotations, sizes, colours, count, camera,
                             sizeScale, colourScale, particleFlags, renderFlags);
}
