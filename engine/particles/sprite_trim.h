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

// A trim shape: corners in the quad's texture coordinates (0 ... 1), in
// order round the shape; the quad itself where nothing can be cut.
struct SpriteShape {
    int cornerCount;
    float corners[kSpriteTrimMaxCorners][2];
};

struct SpriteTrim {
    int levels;          // shapes made (the texture's mip levels); 0: nothing to trim with
    int textureSize;     // texels along a side of level 0
    // Sprites at least this many pixels across take the octagon, smaller
    // ones the rectangle: each corner more is a triangle more to set up,
    // which a small sprite does not win back in fill.
    float octagonFromPixels;
    SpriteShape rectangle[kSpriteTrimLevels];   // the bounding rectangle
    SpriteShape octagon[kSpriteTrimLevels];     // the rectangle with its corners cut at 45 degrees
};

// Shapes from the alpha of each mip level (levels[k]: (size >> k)^2 bytes,
// rows first; the texture repeats). `margin` widens every shape by that
// many level-0 texels.
void tarnSpriteTrimFromLevels(const uint8_t* const* levels, int size, int levelCount, float margin,
                              SpriteTrim* trim);
// The same from a square power-of-two texture's alpha, read back from GL.
// Leaves trim->levels 0 (sprites drawn whole) for any other texture.
void tarnSpriteTrimFromTexture(const Texture* texture, SpriteTrim* trim);

// tarnDrawParticles (same arguments and order, same state, colours and
// texture coordinates) with each quad cut to its trim shape, and the quads
// wholly outside the clip volume left out.
void tarnDrawTrimmedParticles(const Texture* texture, const SpriteTrim* trim, const Vec3* positions,
                              const Vec3* normals, const float* rotations, const float* sizes, const float* colours,
                              int count, const Camera* camera, float sizeScale, float colourScale,
                              int particleFlags, RenderFlags renderFlags);

// tarnDrawParticles without the quads that lie wholly outside the clip
// volume: the others are built and drawn exactly as there, so the picture
// is the same to the bit.
void tarnDrawVisibleParticles(const Texture* texture, const Vec3* positions, const Vec3* normals,
                              const float* rotations, const float* sizes, const float* colours, int count,
                              const Camera* camera, float sizeScale, float colourScale, int particleFlags,
                              RenderFlags renderFlags);
