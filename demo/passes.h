#pragma once
// Full-screen shader passes from one render target into the current one,
// and the texture-binding helpers they share. Each pass covers the whole
// viewport of the current target and reads the source's colour texture; a
// pass never reads the target it writes.
#include "app/gl.h"
#include "engine/render/render_state.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

// Binds a texture for sampling on unit `index` (1..7; anything else is unit
// 0, client-active too) with the filters and wrap of `flags`, and an
// identity texture matrix. The modelview matrix is current afterwards.
void bindTexture(GLuint name, int index, GLenum target, RenderFlags flags);
// The same for a cube map: nearest filters with bit 0x1, else linear;
// s, t and r clamped to the edge.
void bindCubeTexture(GLuint name, int index, RenderFlags flags);
// No program; 2D texturing off on units 1 to 8 (those the driver has);
// unit 0 active.
void unbindTextures();

// Blends the blurred source (gain 2) over the current target:
// new = blur * alpha + old * (1 - alpha). Radius in source pixels.
void blurPass(const RenderTarget* source, float alpha, float radius);
// Replaces the current target by the embossed source, lit by a light that
// circles with `time`; `mix` 1 gives the source back. A non-zero `mirror`
// shows the source's left half on both halves, mirrored about the centre.
void reflectorPass(const RenderTarget* source, float time, float mix, int mirror, RenderFlags flags,
                   float radiusOffset);
// Replaces the current target by the 3 x 3 filtered source times the tint's
// red, green and blue (one source texel per tap).
void downsamplePass(const RenderTarget* source, const ColorRGBA* tint);
// Replaces the current target by the source shifted by noise: `vaaka` per
// row, `blokki` in coarse blocks, the noise read from (placeX, placeY) on
// (in texture coordinates; the frame draws them from the shared generator).
void distortPass(const RenderTarget* source, const Texture* noise, float vaaka, float blokki, float placeX,
                 float placeY);
// Replaces the current target by the contrast-changed source.
void contrastPass(const RenderTarget* source, float k, float apex, RenderFlags flags);
