#pragma once
#include "engine/render/render_state.h"
#include "engine/texture/texture.h"

// Textured quads in the unit square, each a self-contained drawing: the GL
// state and the three matrix stacks are saved before and restored after.

// The picture upright over the whole viewport (its padding never shows),
// modulated by the brightness in all four channels.
void tarnDrawPicture(const Texture* texture, float brightness, RenderFlags flags);
// Panned, zoomed (zoomX / zoom, zoomY / zoom) and rotated about the centre.
void tarnDrawPictureView(const Texture* texture, float panX, float panY, float zoom, float zoomX, float zoomY,
                         float angle, float alpha, RenderFlags flags);
// Two textures through tarnBindTexture2, the quad scaled by (x, y, z).
void tarnDrawPicture2(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      RenderFlags combine, float brightness, float scaleX, float scaleY, float scaleZ,
                      RenderFlags flags);
// Two textures, each zoomed about the centre of its texture space.
void tarnDrawPicture2Zoom(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                          RenderFlags combine, float brightness, float zoom0X, float zoom0Y, float zoom0Z,
                          float zoom1X, float zoom1Y, float zoom1Z, RenderFlags flags);
// tarnDrawPicture keeping texels whose alpha is above (greater != 0) or at
// most (greater == 0) the threshold.
void tarnDrawPictureCutout(const Texture* texture, float threshold, float brightness, int greater,
                           RenderFlags flags);
// tarnDrawPicture scaled by (x, y, z), t not flipped.
void tarnDrawPictureScaled(const Texture* texture, float alpha, float scaleX, float scaleY, float scaleZ,
                           RenderFlags flags);
// A quad of the whole texture, scaled then moved by the offset.
void tarnDrawQuad(const Texture* texture, float alpha, float scaleX, float scaleY, float scaleZ, float offsetX,
                  float offsetY, float offsetZ, RenderFlags flags);
void tarnDrawQuadPlain(const Texture* texture, float scaleX, float scaleY, float scaleZ, float offsetX,
                       float offsetY, float offsetZ, RenderFlags flags);
void tarnDrawQuadRotated(const Texture* texture, float scaleX, float scaleY, float scaleZ, float offsetX,
                         float offsetY, float offsetZ, float angle, float axisX, float axisY, float axisZ,
                         RenderFlags flags);
// tarnDrawPictureScaled's quad with the texture shifted.
void tarnDrawPictureScrolled(const Texture* texture, float alpha, float shiftX, float shiftY, float shiftZ,
                             RenderFlags flags);
// The middle of the picture (margin .. 1 - margin) over the whole viewport.
void tarnDrawPictureInset(const Texture* texture, float alpha, float margin, RenderFlags flags);
// Clears, then adds texture 0 at (1 - mix)^power and texture 1 at mix^power.
void tarnCrossfadePictures(const Texture* texture0, const Texture* texture1, float mix, float power,
                           RenderFlags flags);
