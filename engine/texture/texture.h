#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/render_state.h"

// An engine texture: a GL texture name with the scale that binding loads
// into the texture matrix. Made once, never freed.
struct Texture {
    uint32_t glName;
    float scaleS;      // for pictures: picture width / texture width x the caller's scale
    float scaleT;
    float scaleR;
    int32_t width;     // level 0, in texels
    int32_t height;
    RenderFlags flags; // creation flags & textureCreateMask
};

// A texture with two integers passed through for its user (a sprite sheet
// reads them as columns and rows).
struct TextureRef {
    Texture* texture;
    int32_t columns;
    int32_t rows;
};

// Of all flags a texture keeps only RF_NO_MIPMAP and RF_REFLECTION_MAP.
constexpr RenderFlags textureCreateMask = RF_NO_MIPMAP | RF_REFLECTION_MAP;
static_assert(textureCreateMask == 0x08000020u, "texture creation mask");

// Texel filter: takes and returns one texel packed 0xAABBGGRR.
typedef uint32_t (*PixelFilter)(uint32_t texel);

// The 1 x 1 opaque white texture made at start-up.
extern Texture* tarnWhiteTexture;

// Smallest power of two not below n (1..65536); 0 for n <= 0.
int tarnNextPow2(int n);

// Decodes a JPEG file into a malloc'd RGB buffer (3 bytes a pixel, top row
// first) the caller frees. A file that cannot be opened or decoded is fatal;
// when the report returns, null.
unsigned char* tarnLoadJpeg(const char* path, int* width, int* height);
// The same, refusing (fatal) a picture with a side above maxSide (0: no
// bound) right after its header, before any buffer of its size exists.
unsigned char* tarnLoadJpegBounded(const char* path, int* width, int* height, int maxSide);

// Texture from a colour picture and/or an alpha picture (its red channel is
// the alpha). The texture is the picture's size rounded up to powers of two,
// the picture in its top-left corner, opaque white around it; the scales map
// 0..1 onto the picture. One loading-bar step.
Texture* tarnLoadTexture(const char* colorPath, const char* alphaPath, PixelFilter filter, float scaleS,
                         float scaleT, float scaleR, RenderFlags flags);
// The same, with level 0's texels (RGBA, rows tight, the padding included)
// copied into `texelsKept` when given: for a user that needs the picture
// again later, which is then never read back from GL (OpenGL ES cannot).
Texture* tarnLoadTextureKeepingTexels(const char* colorPath, const char* alphaPath, PixelFilter filter,
                                      float scaleS, float scaleT, float scaleR, RenderFlags flags,
                                      std::vector<uint8_t>* texelsKept);
TextureRef tarnLoadTextureRef(const char* colorPath, const char* alphaPath, PixelFilter filter, int32_t columns,
                              int32_t rows, RenderFlags flags);
// Grey texels low + (tarnRandom() mod (high - low)), alpha 255.
Texture* tarnNoiseTexture(int width, int height, int low, int high, float scaleS, float scaleT, float scaleR,
                          RenderFlags flags);

// Uploads an RGBA buffer to the bound GL_TEXTURE_2D: level 0 alone with
// RF_NO_MIPMAP, else the whole chain through GLU.
void tarnUploadPictureLevels(int width, int height, const unsigned char* texels, RenderFlags flags);
