#pragma once
// The show's cloud sprites cut to trim shapes of their picture
// (engine/particles/sprite_trim.h): the sprite draw of the show's paths
// (kShowPaths). The tests and the benchmark make the shapes again with other
// side counts to weigh them against whole quads.
#include "engine/particles/sprite_trim.h"

// The side count the show cuts every sprite to: the fewest of those the
// scene benchmark weighs that saves most of the sprites' fill (more corners
// are more triangles to set up than they save in fill; bench/
// scene_paths_bench.cpp, rows "sidesN").
constexpr int kCloudSpriteSides = 8;

// The cloud sprite's trim shapes, made from cloudTexture (as loaded by
// createContent, which makes the show's) by makeCloudSpriteTrim.
extern SpriteTrim cloudSpriteTrim;
// Fine shapes of `sides` for sprites from `fineFromPixels` across, the
// rectangle below that, and whole quads below `cutFromPixels`.
void makeCloudSpriteTrim(int sides, float fineFromPixels, float cutFromPixels = 0.0f);
// The show's shapes: kCloudSpriteSides for every sprite.
void makeShowCloudSpriteTrim();
// A SpriteDraw: tarnDrawTrimmedParticles with cloudSpriteTrim.
void drawCutSprites(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                    const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                    float colourScale, int particleFlags, RenderFlags renderFlags);
