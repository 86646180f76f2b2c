#pragma once
// The show's cloud sprites cut to trim shapes, as the tests and the
// benchmark draw them in the scene (ScenePaths::sprites) to weigh them
// against the whole quads the show draws.
#include "demo/scene.h"
#include "paths/sprite_trim.h"

// The cloud sprite's trim shapes, made from cloudTexture (as loaded by
// createContent) by makeCloudSpriteTrim.
extern SpriteTrim cloudSpriteTrim;
// Fine shapes of `sides` for sprites from `fineFromPixels` across, the
// rectangle below that, and whole quads below `cutFromPixels`.
void makeCloudSpriteTrim(int sides, float fineFromPixels, float cutFromPixels = 0.0f);
// A SpriteDraw: tarnDrawTrimmedParticles with cloudSpriteTrim.
void drawCutSprites(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                    const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                    float colourScale, int particleFlags, RenderFlags renderFlags);
// The scene's paths with the sprites cut.
constexpr ScenePaths kCutPaths = {ReliefMarch::Skipping, drawCutSprites};
