#pragma once
// The show's cloud sprites cut to trim shapes of their picture
// (engine/particles/sprite_trim.h): the sprite draw of the show's paths
// (kShowPaths). The tests and the benchmark make the shapes again with other
// side counts to weigh them against whole quads.
#include "engine/particles/sprite_trim.h"

// The side count the show cuts every sprite to: the rectangle. Every
// corner more is a triangle more to set up, which the fill it saves does
// not win back on the software rasteriser (scene_paths_bench, the sprites
// alone against whole quads, both sizes, t = 0.5 to 17.2, three runs: 4
// sides 1.39 - 1.57x, 6 sides 1.09 - 1.40x, 8 sides 1.11 - 1.48x, 16 sides
// 0.78 - 1.19x), and the rectangle's picture is as close to whole quads as
// the others' (sprite_picture_test).
constexpr int kCloudSpriteSides = 4;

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
