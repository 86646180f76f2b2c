#pragma once
#include "app/gl.h"
#include "engine/render/render_state.h"
#include "engine/texture/texture.h"

// The only bits tarnApplyTextureFlags looks at.
constexpr RenderFlags textureBindMask =
    RF_NEAREST | RF_CLAMP | RF_SPHERE_MAP | RF_EYE_LINEAR | RF_OBJECT_LINEAR | RF_NO_MIPMAP | RF_TRILINEAR |
    RF_REFLECTION_MAP;
static_assert(textureBindMask == 0x0C00003Fu, "texture binding mask");

// Filters, wrap and coordinate generation of the texture bound to
// GL_TEXTURE_2D on the active unit.
void tarnApplyTextureFlags(RenderFlags flags);

// Units 1..3 off; the texture current on unit 0, modulated by the vertex
// colour, with its scale as the texture matrix. A null texture is fatal
// ("error: NULL texture").
void tarnBindTexture(const Texture* texture, RenderFlags flags);

// Multiply the texture matrix of unit 1, 2 or 3 (any other number: unit 0);
// the previous matrix mode is kept and unit 0 is active afterwards.
void tarnTexScale(int unit, float x, float y, float z);
void tarnTexTranslate(int unit, float x, float y, float z);
void tarnTexRotate(int unit, float angle, float x, float y, float z);

// Multi-texture combiner set-ups.
// Units 0 and 1 sample the same texture and mix by vertex alpha; unit 2
// tints with the vertex colour through the white texture.
void tarnBindTextureCrossfade(const Texture* texture, RenderFlags flags);
void tarnBindTexture2(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      RenderFlags combine);
void tarnBindTexture2Split(const Texture* texture0, RenderFlags flags0, const Texture* texture1,
                           RenderFlags flags1, RenderFlags colorCombine, RenderFlags alphaCombine);
// One further unit of a chain (unit as GL_TEXTURE1 and up); a null texture
// switches the unit off. Leaves that unit active.
void tarnBindTextureStage(GLenum unit, const Texture* texture, RenderFlags flags, RenderFlags colorCombine,
                          RenderFlags alphaCombine);
void tarnBindTexture4(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      const Texture* texture2, RenderFlags flags2, const Texture* texture3, RenderFlags flags3,
                      RenderFlags combine1, RenderFlags combine2, RenderFlags combine3);
void tarnBindTexture4Split(const Texture* texture0, RenderFlags flags0, const Texture* texture1,
                           RenderFlags flags1, const Texture* texture2, RenderFlags flags2,
                           const Texture* texture3, RenderFlags flags3, RenderFlags colorCombine1,
                           RenderFlags alphaCombine1, RenderFlags colorCombine2, RenderFlags alphaCombine2,
                           RenderFlags colorCombine3, RenderFlags alphaCombine3);
