// Fills, strobe and debug drawings in screen space.
#include "engine/render/screen_primitives.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/texture/generated.h"
#include "engine/texture/picture_quads.h"

// While either size is 0, tarnShowDepthBuffer returns without drawing.
int depthViewWidth = 0;
int depthViewHeight = 0;

namespace {

void unitQuad() {
    tglBegin(GL_QUADS);
    tglVertex2f(-1.0f, -1.0f);
    tglVertex2f(1.0f, -1.0f);
    tglVertex2f(1.0f, 1.0f);
    tglVertex2f(-1.0f, 1.0f);
    tglEnd();
}

}  // namespace

void tarnFillScreen(const ColorRGBA* color, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnDisableTextureUnits();
    tglColor4f(color->r, color->g, color->b, color->a);
    tglBegin(GL_POLYGON);
    tglVertex2f(-1.0f, 1.0f);
    tglVertex2f(1.0f, 1.0f);
    tglVertex2f(1.0f, -1.0f);
    tglVertex2f(-1.0f, -1.0f);
    tglEnd();
    tarnPopState();
}

void tarnFillScreenRGBA(float red, float green, float blue, float alpha, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnDisableTextureUnits();
    tarnSetRenderState(flags);
    tglColor4f(red, green, blue, alpha);
    unitQuad();
    tarnPopState();
}

void tarnFillColor(const ColorRGBA* color, RenderFlags flags) {
    tarnBegin2D(flags);
    tglDisable(GL_TEXTURE_2D);
    tglColor4f(color->r, color->g, color->b, color->a);
    unitQuad();
}

void tarnFillAlpha(float alpha, RenderFlags flags) {
    tarnBegin2D(flags);
    tglDisable(GL_TEXTURE_2D);
    tglDisable(GL_BLEND);
    tglColor4f(1.0f, 1.0f, 1.0f, alpha);
    tglColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    unitQuad();
    tglColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void tarnMultiplyByDstAlpha() {
    tarnBegin2D(0);
    tarnDisableTextureUnits();
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tglEnable(GL_BLEND);
    // The target's colour times its alpha. (GL_DST_ALPHA, GL_ZERO) would
    // scale the white quad instead and leave the alpha as grey, losing the
    // target's colour.
    tglBlendFunc(GL_ZERO, GL_DST_ALPHA);
    tarnDrawScreenQuad();
}

void tarnDrawScreenQuadFlipped() { tarnDrawScreenQuadT(1.0f, 0.0f); }

// With level 1, frequency 2 and decay 4, time 0.55 lies 0.05 into a period of 0.5, so f = 1 - 4 *
// 2 * 0.05 = 0.6. The value reaches 0 at a phase of 0.125.
float tarnStrobeLevel(float time, float level, float frequency, float decay) {
    const double phase = std::fmod(double(time), 1.0 / frequency);
    const double f = 1.0 - double(decay) * frequency * phase;
    if (f < 0.0) return 0.0f;
    if (f <= 1.0) return float(level * f);
    // Reached when f exceeds 1, as for a negative time, where fmod returns a negative phase. The
    // result is capped at `level`.
    return level;
}

void tarnStrobe(float time, float level, float frequency, float decay) {
    const float v = tarnStrobeLevel(time, level, frequency, decay);
    tarnOrtho2D();
    tglDisable(GL_FOG);
    tarnDisableTextureUnits();
    tglDisable(GL_CULL_FACE);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_LIGHTING);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ONE);
    tglColor4f(v, v, v, 1.0f);
    tglBegin(GL_POLYGON);
    tglVertex2f(-1.0f, -1.0f);
    tglVertex2f(1.0f, -1.0f);
    tglVertex2f(1.0f, 1.0f);
    tglVertex2f(-1.0f, 1.0f);
    tglEnd();
}

void tarnDrawAxes(float length) {
    tarnPushState();
    tglDisable(GL_TEXTURE_2D);
    tglDisable(GL_FOG);
    tglBegin(GL_LINES);
    tglColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    tglVertex3f(0.0f, 0.0f, 0.0f);
    tglVertex3f(length, 0.0f, 0.0f);
    tglColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    tglVertex3f(0.0f, 0.0f, 0.0f);
    tglVertex3f(0.0f, length, 0.0f);
    tglColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    tglVertex3f(0.0f, 0.0f, 0.0f);
    tglVertex3f(0.0f, 0.0f, length);
    tglEnd();
    tarnPopState();
}

void tarnGraphBarColor(int i, float rgb[3]) {
    // Bits 0, 1 and 2 of the band select red, green and blue. Bars 0-63 give band 1, red; bars
    // 128-191 give band 3, yellow; bars 448-511 give band 8, which has none of those bits and is
    // black.
    const int band = (i + 64) / 64;
    rgb[0] = (i & 64) ? 0.0f : 1.0f;
    rgb[1] = float(band & 2);
    rgb[2] = float(band & 4);
}

void tarnDrawGraph(const float* values, const float* divisors, float offset, float gain) {
    tarnOrtho2D();
    tglDisable(GL_FOG);
    tglDisable(GL_TEXTURE_2D);
    tglBegin(GL_LINES);
    for (int i = 0; i < 512; ++i) {
        const float x = float(i / 256.0 - 1.0);
        float rgb[3];
        tarnGraphBarColor(i, rgb);
        tglColor4f(rgb[0], rgb[1], rgb[2], 1.0f);
        const double d = (double(values[i]) / (divisors ? double(divisors[i]) : 1.0) - offset) * gain;
        const float top = d < 0.0 ? -0.9f : d > 1.0 ? 0.1f : float(d - 0.9);
        tglVertex2f(x, -0.9f);
        tglVertex2f(x, top);
        if (i % 16 == 0) {
            tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            tglVertex2f(x, -0.9f);
            tglVertex2f(x, -1.0f);
        }
        if (i % 4 == 0) {
            tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            tglVertex2f(x, -0.95f);
            tglVertex2f(x, -1.0f);
        }
    }
    tglEnd();
}

void tarnDrawGridYZ(float spacing) {
    const double s = spacing;
    tarnPushState();
    tglDisable(GL_TEXTURE_2D);
    tglDisable(GL_FOG);
    tglDisable(GL_DEPTH_TEST);
    tglBegin(GL_LINES);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            const float a = (i == 16 || j == 16) ? 0.0f : 1.0f;
            tglColor4f(1.0f, a, a, 1.0f);
            tglVertex3f(0.0f, float(s * (j - 16)), float(s * (i - 16)));
            tglVertex3f(0.0f, float(s * (j - 15)), float(s * (i - 16)));
            tglVertex3f(0.0f, float(s * (j - 16)), float(s * (i - 16)));
            tglVertex3f(0.0f, float(s * (j - 16)), float(s * (i - 15)));
        }
    tglEnd();
    tarnPopState();
}

void tarnDrawGridXZ(float spacing) {
    const double s = spacing;
    tarnPushState();
    tglDisable(GL_TEXTURE_2D);
    tglDisable(GL_FOG);
    tglDisable(GL_DEPTH_TEST);
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    tglBegin(GL_LINES);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            tglVertex3f(float(s * (j - 16)), 0.0f, float(s * (i - 16)));
            tglVertex3f(float(s * (j - 15)), 0.0f, float(s * (i - 16)));
            tglVertex3f(float(s * (j - 16)), 0.0f, float(s * (i - 16)));
            tglVertex3f(float(s * (j - 16)), 0.0f, float(s * (i - 15)));
        }
    tglEnd();
    tarnPopState();
}

void tarnWidenDepthBytes(unsigned char* buffer, int count) {
    // From the last byte down, so every source byte is read before the
    // widened bytes reach it.
    for (int i = 4 * count - 1; i >= 0; --i) buffer[i] = buffer[i / 4];
}

void tarnShowDepthBuffer(const Texture* texture, float scale) {
    const int w = depthViewWidth, h = depthViewHeight;
    if (!texture || w <= 0 || h <= 0) return;
    if (tglLayer.es) {
        fatalError("The depth view needs desktop OpenGL: OpenGL ES 3.0 has no pixel transfer of depth (scale and "
                   "bias) and cannot read the depth buffer back");
        return;
    }
    // Room for the texture's own size too: the upload reads width x height
    // texels of the texture, whatever was read back.
    const std::size_t texels = std::size_t(w) * h;
    const std::size_t textureTexels = std::size_t(texture->width) * texture->height;
    auto* buffer = static_cast<unsigned char*>(std::calloc(texels > textureTexels ? texels : textureTexels, 4));
    if (!buffer) return;

    tglPixelTransferf(GL_DEPTH_SCALE, scale);
    tglPixelTransferf(GL_DEPTH_BIAS, 1.0f - scale);
    tglPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tglPixelStorei(GL_PACK_ALIGNMENT, 1);   // rows of w bytes, as the widening expects
    tglReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, buffer);
    tglPopClientAttrib();
    tarnWidenDepthBytes(buffer, int(texels));
    tarnUpdateTexture(texture, buffer);

    tarnResetState(&tarnBlack);
    tarnDrawPicture(texture, 1.0f, RF_NO_CULL | RF_NO_DEPTH_TEST);
    std::free(buffer);
}
