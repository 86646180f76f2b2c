// Textured 2D quads. Texture coordinates run with t = 0 at the top where the
// picture should appear upright (pictures are stored top row first).
#include "engine/texture/picture_quads.h"

#include <cmath>
#include <initializer_list>

#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/render/view.h"
#include "engine/texture/binding.h"

namespace {
struct Corner {
    float s, t, x, y;
};

void polygon(const Corner (&corners)[4]) {
    tglBegin(GL_POLYGON);
    for (const Corner& c : corners) {
        tglTexCoord2f(c.s, c.t);
        tglVertex2f(c.x, c.y);
    }
    tglEnd();
}

// Larger than the viewport: the visible part from -1 to 1 shows 0..1 exactly.
void uprightPolygon() {
    // The corners follow s = 0.5 + x / 2 and t = 0.5 - y / 2: x = -1.5 gives -0.25 and x = -1
    // gives 0.
    polygon({{-0.25f, 1.25f, -1.5f, -1.5f},
             {1.25f, 1.25f, 1.5f, -1.5f},
             {1.25f, -0.25f, 1.5f, 1.5f},
             {-0.25f, -0.25f, -1.5f, 1.5f}});
}

// Here t = 0.5 + y / 2, so the picture's top row lands at the bottom.
void unflippedPolygon() {
    polygon({{-0.25f, -0.25f, -1.5f, -1.5f},
             {1.25f, -0.25f, 1.5f, -1.5f},
             {1.25f, 1.25f, 1.5f, 1.5f},
             {-0.25f, 1.25f, -1.5f, 1.5f}});
}

// The coordinates end exactly at the corners, so nothing outside 0..1 shows however the quad is
// scaled, moved or turned.
void wholeTexturePolygon() {
    polygon({{0.0f, 0.0f, -1.0f, -1.0f}, {1.0f, 0.0f, 1.0f, -1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, -1.0f, 1.0f}});
}

// The slightly oversized quad of the two-texture drawings, coordinates on all four units.
void twoTexturePolygon() {
    const Corner corners[4] = {{-0.05f, 1.05f, -1.1f, -1.1f},
                               {1.05f, 1.05f, 1.1f, -1.1f},
                               {1.05f, -0.05f, 1.1f, 1.1f},
                               {-0.05f, -0.05f, -1.1f, 1.1f}};
    tglBegin(GL_POLYGON);
    for (const Corner& c : corners) {
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB})
            tglMultiTexCoord2fARB(unit, c.s, c.t);
        tglVertex2f(c.x, c.y);
    }
    tglEnd();
}

void grey(float value) { tglColor4f(value, value, value, value); }
}  // namespace

void tarnDrawPicture(const Texture* texture, float brightness, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    // RF_CLAMP is added whatever the caller passes, because the quad's coordinates run past 0..1
    // on every side.
    tarnBindTexture(texture, flags | RF_CLAMP);
    grey(brightness);
    uprightPolygon();
    tarnPopState();
}

void tarnDrawPictureView(const Texture* texture, float panX, float panY, float zoom, float zoomX, float zoomY,
                         float angle, float alpha, RenderFlags flags) {
    tarnPushState();
    tarnSetRenderState(flags);
    tarnBindTexture(texture, flags);
    tarnBegin2D(flags);
    if (angle != 0.0f) tglScalef(1.0f, float(double(DemoConfig.aspect) / double(DemoConfig.aspectFactor)), 1.0f);
    if (texture) {
        tglMatrixMode(GL_TEXTURE);
        tglLoadIdentity();
        tglScalef(texture->scaleS, texture->scaleT, 1.0f);
        tglTranslatef(panX, panY, 0.0f);
        tglTranslatef(0.5f, 0.5f, 0.0f);
        tglScalef(float(double(zoomX) / double(zoom)), float(double(zoomY) / double(zoom)), 1.0f);
        tglRotatef(angle, 0.0f, 0.0f, 1.0f);
        tglTranslatef(-0.5f, -0.5f, 0.0f);
        tglMatrixMode(GL_MODELVIEW);
    }
    if (flags & RF_BLEND_ALPHA)
        tglColor4f(1.0f, 1.0f, 1.0f, alpha);
    else
        grey(alpha);
    tarnDrawScreenQuad();
    tarnPopState();
}

void tarnDrawPicture2(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      RenderFlags combine, float brightness, float scaleX, float scaleY, float scaleZ,
                      RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture2(texture0, flags0, texture1, flags1, combine);
    grey(brightness);
    tglScalef(scaleX, scaleY, scaleZ);
    twoTexturePolygon();
    tarnPopState();
}

void tarnDrawPicture2Zoom(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                          RenderFlags combine, float brightness, float zoom0X, float zoom0Y, float zoom0Z,
                          float zoom1X, float zoom1Y, float zoom1Z, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture2(texture0, flags0, texture1, flags1, combine);
    grey(brightness);
    const float zooms[2][3] = {{zoom0X, zoom0Y, zoom0Z}, {zoom1X, zoom1Y, zoom1Z}};
    for (int unit = 0; unit < 2; ++unit) {
        // The last call acts first again: centre on 0, scale, move back. A zoom of 2 turns 0..1
        // into -0.5..1.5, so the picture looks half as large.
        tarnTexTranslate(unit, 0.5f, 0.5f, 0.0f);
        tarnTexScale(unit, zooms[unit][0], zooms[unit][1], zooms[unit][2]);
        tarnTexTranslate(unit, -0.5f, -0.5f, 0.0f);
    }
    twoTexturePolygon();
    tarnPopState();
}

void tarnDrawPictureCutout(const Texture* texture, float threshold, float brightness, int greater,
                           RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags | RF_CLAMP);
    tglColor4f(brightness, brightness, brightness, 1.0f);
    tglEnable(GL_ALPHA_TEST);
    tglAlphaFunc(greater ? GL_GREATER : GL_LEQUAL, threshold);
    uprightPolygon();
    // The alpha function is not among the saved attributes.
    tglAlphaFunc(GL_ALWAYS, 0.0f);
    tarnPopState();
}

void tarnDrawPictureScaled(const Texture* texture, float alpha, float scaleX, float scaleY, float scaleZ,
                           RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags | RF_CLAMP);
    grey(alpha);
    tglScalef(scaleX, scaleY, scaleZ);
    unflippedPolygon();
    tarnPopState();
}

void tarnDrawQuad(const Texture* texture, float alpha, float scaleX, float scaleY, float scaleZ, float offsetX,
                  float offsetY, float offsetZ, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags);
    grey(alpha);
    tglTranslatef(offsetX, offsetY, offsetZ);
    tglScalef(scaleX, scaleY, scaleZ);
    wholeTexturePolygon();
    tarnPopState();
}

void tarnDrawQuadPlain(const Texture* texture, float scaleX, float scaleY, float scaleZ, float offsetX,
                       float offsetY, float offsetZ, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags);
    tglTranslatef(offsetX, offsetY, offsetZ);
    tglScalef(scaleX, scaleY, scaleZ);
    wholeTexturePolygon();
    tarnPopState();
}

void tarnDrawQuadRotated(const Texture* texture, float scaleX, float scaleY, float scaleZ, float offsetX,
                         float offsetY, float offsetZ, float angle, float axisX, float axisY, float axisZ,
                         RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags);
    tglRotatef(angle, axisX, axisY, axisZ);
    tglTranslatef(offsetX, offsetY, offsetZ);
    tglScalef(scaleX, scaleY, scaleZ);
    wholeTexturePolygon();
    tarnPopState();
}

void tarnDrawPictureScrolled(const Texture* texture, float alpha, float shiftX, float shiftY, float shiftZ,
                             RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags);
    tglMatrixMode(GL_TEXTURE);
    tglTranslatef(shiftX, shiftY, shiftZ);
    tglMatrixMode(GL_MODELVIEW);
    grey(alpha);
    unflippedPolygon();
    tarnPopState();
}

void tarnDrawPictureInset(const Texture* texture, float alpha, float margin, RenderFlags flags) {
    tarnPushState();
    tarnBegin2D(flags);
    tarnBindTexture(texture, flags);
    grey(alpha);
    // Not "near" and "far": Windows' headers define both as empty macros.
    const float low = margin;
    const float high = 1.0f - margin;
    polygon({{low, high, -1.0f, -1.0f}, {high, high, 1.0f, -1.0f}, {high, low, 1.0f, 1.0f}, {low, low, -1.0f, 1.0f}});
    tarnPopState();
}

void tarnCrossfadePictures(const Texture* texture0, const Texture* texture1, float mix, float power,
                           RenderFlags flags) {
    const float a = float(std::pow(1.0 - double(mix), double(power)));
    const float b = float(std::pow(double(mix), double(power)));
    tarnPushState();
    tglClear(GL_COLOR_BUFFER_BIT);
    tglDisable(GL_BLEND);
    tglDisable(GL_CULL_FACE);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_LIGHTING);
    tglDisable(GL_TEXTURE_GEN_S);
    tglDisable(GL_TEXTURE_GEN_T);
    tglDisable(GL_FOG);
    tglEnable(GL_TEXTURE_2D);
    tglColor4f(a, a, a, 1.0f);
    tarnOrtho2D();
    tarnBindTexture(texture0, flags);
    tarnDrawScreenQuad();
    tarnBindTexture(texture1, flags);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_ONE, GL_ONE);
    tglColor4f(b, b, b, 1.0f);
    tarnDrawScreenQuad();
    tarnPopState();
}
