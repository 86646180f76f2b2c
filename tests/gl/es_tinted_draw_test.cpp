// The engine's tinted draw of a target (how the window adds its glow
// levels, how a target is faded over another) through OpenGL ES 3.0 against
// desktop GL's own fixed function: a picture holding every level once per
// channel, drawn twice as large (filtered) under the tints and blends the
// show uses, gives the same bytes on both backends. A quarter tint puts the
// product of one texel value in four on a half level, and the two sides of
// a half show any difference of precision between the paths: byte for byte
// is what lets six glows added one over another stay the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/gl/layer.h"
#include "engine/render/render_target.h"
#include "support/gl_context.h"

namespace {

// 256 texels (every level in red, in blue backwards, in green shuffled),
// drawn over a target twice as wide and high.
constexpr int kSourceWidth = 64, kSourceHeight = 4;
constexpr int kWidth = 2 * kSourceWidth, kHeight = 2 * kSourceHeight;
constexpr float kBackground[4] = {0.2f, 0.4f, 0.6f, 1.0f};

std::vector<uint8_t> sourceTexels() {
    std::vector<uint8_t> texels(std::size_t(kSourceWidth) * kSourceHeight * 4);
    for (int i = 0; i < kSourceWidth * kSourceHeight; ++i) {
        texels[4 * i + 0] = uint8_t(i);
        texels[4 * i + 1] = uint8_t((i * 37 + 11) & 255);
        texels[4 * i + 2] = uint8_t(255 - i);
        texels[4 * i + 3] = 255;
    }
    return texels;
}

struct Tint {
    const char* what;
    ColorRGBA color;
    RenderFlags blend;   // 0: the draw replaces the background
};

const Tint kTints[] = {
    {"the glow's quarter, added", {0.25f, 0.25f, 0.25f, 1.0f}, RF_BLEND_ADD},
    {"the glow's quarter, darkening (level 5)", {0.25f, 0.25f, 0.25f, 1.0f}, RF_BLEND_INV_MUL},
    {"half faded over", {1.0f, 1.0f, 1.0f, 0.5f}, RF_BLEND_ALPHA},
    {"three quarters, replacing", {0.75f, 0.75f, 0.75f, 1.0f}, 0},
    {"a third, replacing", {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f}, 0},
};
constexpr int kTintCount = int(sizeof kTints / sizeof kTints[0]);

struct Drawn {
    bool opened = false;
    std::vector<std::vector<uint8_t>> pictures;   // per tint, RGBA, bottom row first
    std::vector<GLenum> errors;                    // glGetError after each draw
};

// Opens the engine's window on backend `gl` and draws every tint.
Drawn drawEveryTint(TglBackendChoice gl) {
    Drawn drawn;
    drawn.opened = openTestGlContext(kWidth, kHeight, 0, gl);
    if (!drawn.opened) return drawn;
    DemoConfig.width = kWidth;
    DemoConfig.height = kHeight;
    AppState.startupDone = 1;
    tarnInitRenderTargets();
    RenderTarget* source = tarnCreateRenderTarget(kSourceWidth, kSourceHeight, RF_NO_MIPMAP);
    RenderTarget* target = tarnCreateRenderTarget(kWidth, kHeight, RF_NO_MIPMAP);
    const std::vector<uint8_t> texels = sourceTexels();
    tglPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    tglBindTexture(GL_TEXTURE_2D, source->colorTexture);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSourceWidth, kSourceHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texels.data());
    for (const Tint& tint : kTints) {
        tarnPushTarget(target);
        tglClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tarnDrawTargetTinted(source, &tint.color, RF_NO_DEPTH_TEST | tint.blend);
        drawn.errors.push_back(tglGetError());
        std::vector<uint8_t> picture(std::size_t(kWidth) * kHeight * 4);
        tglPixelStorei(GL_PACK_ALIGNMENT, 1);
        tglReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        drawn.pictures.push_back(picture);
        tarnPopTarget();
    }
    closeTestGlContext();
    tglLayer.choice = TGL_BACKEND_AUTOMATIC;
    return drawn;
}

// GL's formula for pixel (x, y), channel c: the texture filtered linearly
// at the pixel's centre (clamped to the edge), times the tint, blended.
double formula(const std::vector<uint8_t>& texels, const Tint& tint, int x, int y, int c) {
    const double u = (x + 0.5) / 2.0 - 0.5, v = (y + 0.5) / 2.0 - 0.5;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, kSourceWidth - 1);
        ty = std::clamp(ty, 0, kSourceHeight - 1);
        return texels[(std::size_t(ty) * kSourceWidth + tx) * 4 + c] / 255.0;
    };
    const double s = (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
                     (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
    const float* tintValues = &tint.color.r;
    const double src = s * tintValues[c];
    const double srcAlpha = tint.color.a;   // the texture's alpha is 1
    const double dst = double(std::lround(kBackground[c] * 255.0f)) / 255.0;
    double out = src;
    if (tint.blend == RF_BLEND_ADD) out = src + dst;
    if (tint.blend == RF_BLEND_INV_MUL) out = dst * (1.0 - src);
    if (tint.blend == RF_BLEND_ALPHA) out = src * srcAlpha + dst * (1.0 - srcAlpha);
    return std::clamp(out, 0.0, 1.0) * 255.0;
}

TEST(EsTintedDraw, GivesDesktopGlsBytesForEveryTintTheShowUses) {
    const Drawn desktop = drawEveryTint(TGL_BACKEND_DESKTOP);
    ASSERT_TRUE(desktop.opened) << "no desktop GL window";
    const Drawn es = drawEveryTint(TGL_BACKEND_ES);
    ASSERT_TRUE(es.opened) << "no OpenGL ES 3.0 window";
    ASSERT_EQ(desktop.pictures.size(), std::size_t(kTintCount));
    ASSERT_EQ(es.pictures.size(), std::size_t(kTintCount));
    const std::vector<uint8_t> texels = sourceTexels();
    for (int t = 0; t < kTintCount; ++t) {
        const Tint& tint = kTints[t];
        SCOPED_TRACE(tint.what);
        EXPECT_EQ(desktop.errors[t], GLenum(GL_NO_ERROR));
        EXPECT_EQ(es.errors[t], GLenum(GL_NO_ERROR));
        // Both draw the picture GL's formula gives, to a level...
        int offFormula = 0, differ = 0, firstDiffer = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const std::size_t i = (std::size_t(y) * kWidth + x) * 4 + c;
                    const double want = formula(texels, tint, x, y, c);
                    if (std::abs(desktop.pictures[t][i] - want) > 1.0 || std::abs(es.pictures[t][i] - want) > 1.0)
                        ++offFormula;
                    // ... and the same level as each other.
                    if (desktop.pictures[t][i] != es.pictures[t][i] && differ++ == 0) firstDiffer = int(i);
                }
        EXPECT_EQ(offFormula, 0) << "values more than a level from GL's formula";
        EXPECT_EQ(differ, 0) << "of " << kWidth * kHeight * 3 << " values differ; the first at pixel "
                             << firstDiffer / 4 % kWidth << "," << firstDiffer / 4 / kWidth << " channel "
                             << firstDiffer % 4 << ": desktop "
                             << (firstDiffer >= 0 ? int(desktop.pictures[t][std::size_t(firstDiffer)]) : -1)
                             << ", ES " << (firstDiffer >= 0 ? int(es.pictures[t][std::size_t(firstDiffer)]) : -1);
    }
}

}  // namespace
