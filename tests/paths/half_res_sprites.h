#pragma once
// The larger lever real-time engines use for soft particles, measured for
// the show's cloud sprites: the sprite layer drawn at half the resolution
// into a target of its own, over the scene's depth taken down to that size
// (so the box still hides the sprites behind it), then laid over the scene.
// Not drawn by the show: the tests and the benchmark weigh it.
#include "demo/scene.h"

// A SpriteDraw: tarnDrawParticles' sprites through the half-size layer.
void drawHalfResSprites(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                        const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                        float colourScale, int particleFlags, RenderFlags renderFlags);
constexpr ScenePaths kHalfResPaths = {ReliefMarch::Skipping, drawHalfResSprites};
