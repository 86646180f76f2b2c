#include "demo/passes.h"

#include <cmath>

#include "app/extensions.h"
#include "demo/programs.h"
#include "engine/geometry/math.h"
#include "engine/texture/binding.h"
#include "app/gl/layer.h"

// Relies on GL numbering its units consecutively: 3 gives GL_TEXTURE3, while 8 or -1 gives
// GL_TEXTURE0.
static GLenum textureUnit(int index) { return index >= 1 && index <= 7 ? GLenum(GL_TEXTURE0 + index) : GL_TEXTURE0; }

void bindTexture(GLuint name, int index, GLenum target, RenderFlags flags) {
    GLenum unit = textureUnit(index);
    tglClientActiveTextureARB(unit);
    tglActiveTextureARB(unit);
    tglEnable(target);
    tglBindTexture(target, name);
    tarnApplyTextureFlags(flags);
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
}

void bindCubeTexture(GLuint name, int index, RenderFlags flags) {
    GLenum unit = textureUnit(index);
    tglClientActiveTextureARB(unit);
    tglActiveTextureARB(unit);
    tglEnable(GL_TEXTURE_CUBE_MAP);
    tglBindTexture(GL_TEXTURE_CUBE_MAP, name);
    GLint filter = (flags & RF_NEAREST) ? GL_NEAREST : GL_LINEAR;
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, filter);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, filter);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    tglTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
}

void unbindTextures() {
    tglUseProgramObjectARB(0);
    // Units the driver does not have are skipped rather than touched: a GL
    // error left pending here would be blamed on whatever checks next.
    GLint units = 0;
    tglGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    for (int unit = 1; unit <= 8 && unit < units; ++unit) {
        tglActiveTextureARB(GL_TEXTURE0 + unit);
        tglDisable(GL_TEXTURE_2D);
    }
    tglActiveTextureARB(GL_TEXTURE0);
}

// The frame every pass shares: matrices saved, the short state reset, a 2D
// set-up over the current target, and the program current.
static void beginPass(ShaderProgram program, bool clear, RenderFlags flags) {
    tglMatrixMode(GL_PROJECTION);
    tglPushMatrix();
    tglMatrixMode(GL_MODELVIEW);
    tglPushMatrix();
    tarnResetStateQuick(nullptr);
    if (clear) tglClear(GL_COLOR_BUFFER_BIT);
    tarnBegin2D(flags);
    tglUseProgramObjectARB(program);
}

static void endPass() {
    tglUseProgramObjectARB(0);
    tglMatrixMode(GL_PROJECTION);
    tglPopMatrix();
    tglMatrixMode(GL_MODELVIEW);
    tglPopMatrix();
}

// Linear filtering clamped to the edges, without mipmaps.
constexpr RenderFlags kLinearClamped = RF_NO_MIPMAP | RF_CLAMP;   // 0x22
// Nearest texels, repeating: the noise is looked up as single values.
constexpr RenderFlags kNearestRepeat = RF_NO_MIPMAP | RF_NEAREST;   // 0x21

void blurPass(const RenderTarget* source, float alpha, float radius) {
    // Not cleared: the blur is faded over what the target already holds.
    beginPass(blurProgram, false, RF_NO_DEPTH_TEST | RF_BLEND_ALPHA);
    uniform1i(blurProgram, "colortex", 0);
    bindTexture(source->colorTexture, 0, GL_TEXTURE_2D, kLinearClamped);
    uniform1f(blurProgram, "alpha", alpha);
    // Converts source pixels to texture coordinates: radius 2 on a source 640 wide gives 0.003125.
    uniform1f(blurProgram, "radiusx", radius / float(source->width));
    uniform1f(blurProgram, "radiusy", radius / float(source->height));
    tarnDrawScreenQuad();
    endPass();
}

static void mirrorVertex(float s, float t, float x, float y) {
    tglMultiTexCoord2fARB(GL_TEXTURE0, s, t);
    tglMultiTexCoord2fARB(GL_TEXTURE1, s, t);
    tglVertex2f(x, y);
}

void reflectorPass(const RenderTarget* source, float time, float mix, int mirror, RenderFlags flags,
                   float radiusOffset) {
    beginPass(reflectorProgram, true, RF_NO_DEPTH_TEST);
    uniform1i(reflectorProgram, "colortex", 0);
    bindTexture(source->colorTexture, 0, GL_TEXTURE_2D, flags);
    double a = kPi * double(time);
    // The light circles once every 20 units of time.
    uniform2f(reflectorProgram, "lightDir", float(std::sin(0.1 * a)), float(std::cos(0.1 * a)));
    uniform1f(reflectorProgram, "radius", float(std::sin(0.25 * a) * 1.85 + 2.0 + double(radiusOffset)));
    uniform1f(reflectorProgram, "xresm", float(source->width));
    uniform1f(reflectorProgram, "yresm", float(source->height));
    uniform1f(reflectorProgram, "specangle", 64.0f);
    uniform1f(reflectorProgram, "lightbri", 1.0f);
    uniform1f(reflectorProgram, "mixorig", mix);
    if (!mirror) {
        tarnDrawScreenQuad();
    } else {
        // Left half of the source on the left, the same half mirrored on
        // the right.
        tglBegin(GL_QUADS);
        mirrorVertex(0.0f, 0.0f, -1.0f, -1.0f);
        mirrorVertex(0.5f, 0.0f, 0.0f, -1.0f);
        mirrorVertex(0.5f, 1.0f, 0.0f, 1.0f);
        mirrorVertex(0.0f, 1.0f, -1.0f, 1.0f);
        tglEnd();
        tglBegin(GL_QUADS);
        mirrorVertex(0.5f, 0.0f, 0.0f, -1.0f);
        mirrorVertex(0.0f, 0.0f, 1.0f, -1.0f);
        mirrorVertex(0.0f, 1.0f, 1.0f, 1.0f);
        mirrorVertex(0.5f, 1.0f, 0.0f, 1.0f);
        tglEnd();
    }
    endPass();
}

void downsamplePass(const RenderTarget* source, const ColorRGBA* tint) {
    beginPass(downsampleProgram, true, RF_NO_DEPTH_TEST);
    uniform1i(downsampleProgram, "colortex", 0);
    bindTexture(source->colorTexture, 0, GL_TEXTURE_2D, kLinearClamped);
    // The tint's alpha is not used.
    uniform3f(downsampleProgram, "coleur", tint->r, tint->g, tint->b);
    uniform1f(downsampleProgram, "radiusx", 1.0f / float(source->width));
    uniform1f(downsampleProgram, "radiusy", 1.0f / float(source->height));
    tarnDrawScreenQuad();
    endPass();
}

void distortPass(const RenderTarget* source, const Texture* noise, float vaaka, float blokki, float placeX,
                 float placeY) {
    beginPass(distortProgram, true, RF_NO_DEPTH_TEST);
    uniform1i(distortProgram, "colortex", 0);
    bindTexture(source->colorTexture, 0, GL_TEXTURE_2D, kLinearClamped);
    // Each sampler uniform must hold the same index that bindTexture gets; the two textures need
    // different units to be read together.
    uniform1i(distortProgram, "noisetex", 1);
    bindTexture(noise->glName, 1, GL_TEXTURE_2D, kNearestRepeat);
    uniform1f(distortProgram, "vaaka", vaaka);
    uniform1f(distortProgram, "blokki", blokki);
    uniform2f(distortProgram, "randpos", placeX, placeY);
    tarnDrawScreenQuad();
    endPass();
}

void contrastPass(const RenderTarget* source, float k, float apex, RenderFlags flags) {
    beginPass(contrastProgram, true, RF_NO_DEPTH_TEST);
    uniform1i(contrastProgram, "colortex", 0);
    // The caller's flags can add to these two bits but cannot switch them off.
    bindTexture(source->colorTexture, 0, GL_TEXTURE_2D, flags | RF_NO_MIPMAP | RF_CLAMP);
    uniform1f(contrastProgram, "k", k);
    uniform1f(contrastProgram, "apex", apex);
    tarnDrawScreenQuad();
    endPass();
}
