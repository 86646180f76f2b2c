#pragma once
// Sprites cut down to the part of their picture that is not fully
// transparent. A texel of alpha 0 blends to exactly what the target held,
// so the fragments outside that part change nothing; drawing a convex
// polygon around it instead of the whole quad (and nothing at all for
// sprites wholly off the screen) gives the same picture for less fill.
//
// The polygon is worked out per mip level: a bilinear sample of level m at
// a point reads the 2 x 2 level-m texels around it, so the part a level can
// colour is its non-zero texels widened by one level-m texel. Each shape k
// covers what levels 0 ... k can colour; a sprite takes the shape of the
// coarsest level its size on the screen could sample, with a level to spare.
#include <cstdint>

#include "engine/geometry/vec3.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

constexpr int kSpriteTrimLevels = 16;
constexpr int kSpriteTrimMaxCorners = 8;

struct SpriteTrim {
    int levels;          // shapes made (the texture's mip levels); 0: nothing to trim with
    int textureSize;     // texels along a side of level 0
    int cornerCount[kSpriteTrimLevels];
    // Corners in the quad's texture coordinates (0 ... 1), counter-clockwise
    // in (s, t); the quad itself where nothing can be cut.
    float corners[kSpriteTrimLevels][kSpriteTrimMaxCorners][2];
};

// Shapes from the alpha of each mip level (levels[k]: (size >> k)^2 bytes,
// rows first; the texture repeats): with maxCorners 4 the bounding
// rectangle, with 8 the octagon of the rectangle and its two diagonal
// pairs of cuts. `margin` widens every shape by that many level-0 texels.
void tarnSpriteTrimFromLevels(const uint8_t* const* levels, int size, int levelCount, int maxCorners, float margin,
                              SpriteTrim* trim);
// The same from a square power-of-two texture's alpha, read back from GL.
// Leaves trim->levels 0 (sprites drawn whole) for any other texture.
void tarnSpriteTrimFromTexture(const Texture* texture, int maxCorners, SpriteTrim* trim);

// tarnDrawParticles (same arguments and order, same state, colours and
// texture coordinates) with each quad cut to its trim shape, and the quads
// wholly outside the clip volume left out.
void tarnDrawTrimmedParticles(const Texture* texture, const SpriteTrim* trim, const Vec3* positions,
                              const Vec3* normals, const float* rotations, const float* sizes, const float* colours,
                              int count, const Camera* camera, float sizeScale, float colourScale,
                              int particleFlags, RenderFlags renderFlags);
