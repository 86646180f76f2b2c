#pragma once
#include <cstdint>

#include "engine/texture/texture.h"

// Textures from pixel buffers in memory (RGBA, 8 bits a channel, top row
// first, power-of-two sizes) and the engine's own mipmap builders. Every
// creation routine takes one loading-bar step.

// One colour everywhere; the chain from tarnBuildMipmaps unless RF_NO_MIPMAP.
Texture* tarnSolidTexture(int width, int height, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                          float scaleS, float scaleT, float scaleR, RenderFlags flags);
// Replaces the texture's contents; mipmapped textures get the box chain,
// which overwrites `pixels`.
void tarnUpdateTexture(const Texture* texture, unsigned char* pixels);

// Upload the whole chain of a w x h buffer to the bound GL_TEXTURE_2D. Both
// overwrite the buffer: afterwards it holds the smallest level at its start.
// Windowed sinc on squared colour values (zeros outside the image):
void tarnBuildMipmaps(int width, int height, unsigned char* pixels);
// 2 x 2 averages, rounded, integer only (for per-frame re-uploads):
void tarnBuildMipmapsBox(int width, int height, unsigned char* pixels);
// The sixteen normalised weights of tarnBuildMipmaps (recomputed by each
// call; this fills the same array and returns it).
const float* tarnMipmapKernel();

// The caller's buffer, not copied (overwritten when mipmaps are built).
Texture* tarnPixelTexture(unsigned char* pixels, int width, int height, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags);
TextureRef tarnPixelTextureRef(unsigned char* pixels, int width, int height, int32_t columns, int32_t rows);
// Transparent black.
Texture* tarnBlankTexture(int width, int height, float scaleS, float scaleT, float scaleR, RenderFlags flags);
// Random grey with random alpha, from the shared generator.
Texture* tarnNoiseAlphaTexture(int width, int height, RenderFlags flags);
// A GL_TEXTURE_3D of random texels; one level with linear filtering and
// repeat (there is no 3D mipmap builder, so mipmaps are never made).
Texture* tarnNoise3DTexture(int width, int height, int depth, RenderFlags flags);

// In-place 2 x 2 reduction of a (2 x halfWidth) x (2 x halfHeight) image;
// clears the rest of the buffer and returns its size in bytes.
int tarnHalveImage(unsigned char* pixels, int halfWidth, int halfHeight);
// Pentagon-shaped lens blur of radius width x radiusFactor from source into
// destination (both width x height).
void tarnApertureBlur(const unsigned char* source, unsigned char* destination, float radiusFactor, int width,
                      int height);
