#pragma once
// Sprites cut down to the part of their picture that can change the
// target. A texel of alpha 0 blends to exactly what the target held, so the
// fragments outside that part change nothing; drawing a convex polygon
// around it instead of the whole quad (and nothing at all for sprites
// wholly off the screen) leaves out fill that shows nothing.
//
// The polygon is worked out per mip level: a bilinear sample of level m at
// a point reads the 2 x 2 level-m texels around it, so the part a level can
// colour is its non-zero texels widened by one level-m texel. Each shape k
// covers what levels 0 ... k can colour; a sprite takes the shape of the
// coarsest level its size on the screen could sample, with a level to spare.
//
// A cut polygon has corners of its own, and the rasteriser rounds the
// texture coordinates across it a little differently from those across the
// quad: the sprite layer is the whole-quad draw's to within a few levels
// here and there, not to the bit. The show's emboss pass turns those single
// levels into larger ones where the picture is flat, at places no viewer
// can tell in a moving, grainy picture: the show's frames are held to the
// whole-quad draw by local means and structure (tests/gl/
// sprite_picture_test.cpp), and the show draws its cloud sprites cut
// (demo/cut_sprites.h).
#include <cstdint>
#include <vector>

#include "engine/geometry/vec3.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

constexpr int kSpriteTrimLevels = 16;
constexpr int kSpriteTrimMaxSides = 32;

// A trim shape: corners in the quad's texture coordinates (0 ... 1), in
// order round the shape; the quad itself where nothing can be cut, no
// corners where nothing is visible.
struct SpriteShape {
    int cornerCount;
    float corners[kSpriteTrimMaxSides][2];
};

struct SpriteTrim {
    int levels;          // shapes made (the texture's mip levels); 0: nothing to trim with
    int textureSize;     // texels along a side of level 0
    int sides;           // the most sides of a fine shape
    // Sprites at least this many pixels across take the fine shape, smaller
    // ones the rectangle: each corner more is a triangle more to set up,
    // which a small sprite does not win back in fill.
    float fineFromPixels;
    // Sprites smaller than this on the screen are drawn as whole quads,
    // exactly as tarnDrawParticles draws them.
    float cutFromPixels;
    SpriteShape rectangle[kSpriteTrimLevels];   // the bounding rectangle
    SpriteShape fine[kSpriteTrimLevels];        // bounded along `sides` evenly turned directions
};

// Shapes from the alpha of each mip level (levels[k]: (size >> k)^2 bytes,
// rows first; the texture repeats). `margin` widens every shape by that
// many level-0 texels along x and y. The fine shapes are the quad cut by
// the tightest lines along `sides` directions (4 to kSpriteTrimMaxSides)
// evenly turned from the x axis, which close round the picture's convex
// hull as `sides` grows; sides 4 gives the rectangle. A count that is not a
// multiple of 4 (at most kSpriteTrimMaxSides - 4) is cut by the rectangle's
// sides too: up to `sides` + 4 corners, never past the rectangle.
void tarnSpriteTrimFromLevels(const uint8_t* const* levels, int size, int levelCount, float margin, int sides,
                              SpriteTrim* trim);
// The alpha of each mip level of a square power-of-two picture texture,
// from the level-0 texels its loader kept (`texels`: RGBA, rows tight, as
// tarnLoadTextureKeepingTexels gives them): the levels GLU uploaded, made
// again on the CPU the same way, so nothing is read back from GL (OpenGL ES
// cannot). Level 0 alone for RF_NO_MIPMAP; none for any other texture.
std::vector<std::vector<uint8_t>> tarnSpriteAlphaLevels(const Texture* texture, const std::vector<uint8_t>& texels);
// The shapes from those levels. Leaves trim->levels 0 (sprites drawn
// whole) for a texture that is not a square power of two the quad spans once.
void tarnSpriteTrimFromTexels(const Texture* texture, const std::vector<uint8_t>& texels, int sides,
                              SpriteTrim* trim);

// tarnDrawParticles (same arguments and order, same state, colours and
// texture coordinates) with each quad cut to its trim shape, and the quads
// wholly outside the clip volume left out.
void tarnDrawTrimmedParticles(const Texture* texture, const SpriteTrim* trim, const Vec3* positions,
                              const Vec3* normals, const float* rotations, const float* sizes, const float* colours,
                              int count, const Camera* camera, float sizeScale, float colourScale,
                              int particleFlags, RenderFlags renderFlags);
