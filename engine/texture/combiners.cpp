// Multi-texture bindings on the fixed-function combiner (up to four units).
#include "app/errors.h"
#include "app/extensions.h"
#include "engine/render/view.h"
#include "engine/texture/binding.h"
#include "app/gl/layer.h"

namespace {

// How one unit combines: function, up to three (source, operand) pairs.
struct Combine {
    // Also decides how many of the pairs below applyCombine sends; the zeros that fill the
    // remaining slots never reach GL.
    GLint function;
    GLint source[3];
    GLint operand[3];
};

// Colour function of a unit that reads the previous unit (argument 0) and its
// own texture (argument 1); first matching bit of the word wins.
Combine colorCombine(RenderFlags word) {
    // The order of the tests is the priority: a word with both RF_BLEND_ADD and RF_BLEND_ALPHA
    // adds.
    if (word & RF_BLEND_ADD) return {GL_ADD, {GL_PREVIOUS, GL_TEXTURE, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
    if (word & RF_BLEND_MUL) return {GL_MODULATE, {GL_PREVIOUS, GL_TEXTURE, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
    // GL_ADD_SIGNED subtracts a half from the sum: 0.7 and 0.4 give 0.6, so a mid-grey texture
    // leaves the previous colour unchanged.
    if (word & RF_COMBINE_ADD_SIGNED)
        return {GL_ADD_SIGNED, {GL_PREVIOUS, GL_TEXTURE, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
    if (word & RF_BLEND_ALPHA)
        // previous x a + texture x (1 - a), a the vertex alpha.
        return {GL_INTERPOLATE, {GL_PREVIOUS, GL_TEXTURE, GL_PRIMARY_COLOR}, {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA}};
    // GL_REPLACE takes one argument, so only GL_PREVIOUS is sent: a word without a combine bit
    // passes the previous unit's colour through and this unit's texture does not show.
    return {GL_REPLACE, {GL_PREVIOUS, GL_TEXTURE, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
}

// Alpha function of the single-word binding: the colour choices, on alpha.
Combine alphaCombineSingle(RenderFlags word) {
    constexpr GLint a = GL_SRC_ALPHA;
    if (word & RF_BLEND_ADD) return {GL_ADD, {GL_PREVIOUS, GL_TEXTURE, 0}, {a, a, 0}};
    if (word & RF_BLEND_MUL) return {GL_MODULATE, {GL_PREVIOUS, GL_TEXTURE, 0}, {a, a, 0}};
    if (word & RF_COMBINE_ADD_SIGNED) return {GL_ADD_SIGNED, {GL_PREVIOUS, GL_TEXTURE, 0}, {a, a, 0}};
    // The vertex alpha weights the two alphas as well: previous 0.8 and texture 0.4 at vertex
    // alpha 0.25 give 0.2 + 0.3 = 0.5.
    if (word & RF_BLEND_ALPHA) return {GL_INTERPOLATE, {GL_PREVIOUS, GL_TEXTURE, GL_PRIMARY_COLOR}, {a, a, a}};
    return {GL_REPLACE, {GL_PREVIOUS, GL_TEXTURE, 0}, {a, a, 0}};
}

// Alpha function from a separate alpha word: the same choices, except that
// RF_BLEND_ALPHA replaces.
Combine alphaCombineSplit(RenderFlags word) { return alphaCombineSingle(word & ~RF_BLEND_ALPHA); }

// The four constants below are for the first unit of a chain. They read the texture and at most
// the vertex colour, never GL_PREVIOUS.
const Combine modulateTextureColor{GL_MODULATE, {GL_TEXTURE, GL_PRIMARY_COLOR, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
const Combine modulateTextureAlpha{GL_MODULATE, {GL_TEXTURE, GL_PRIMARY_COLOR, 0}, {GL_SRC_ALPHA, GL_SRC_ALPHA, 0}};
// The replace pair leaves the vertex colour and alpha out of unit 0, for set-ups in which a later
// unit uses the vertex alpha as a mixing weight.
const Combine replaceTextureColor{GL_REPLACE, {GL_TEXTURE, 0, 0}, {GL_SRC_COLOR, 0, 0}};
const Combine replaceTextureAlpha{GL_REPLACE, {GL_TEXTURE, 0, 0}, {GL_SRC_ALPHA, 0, 0}};

// Must agree with the functions used in the Combine values above: a new function with another
// argument count needs a case here, or applyCombine sends too few or too many pairs.
int argumentCount(GLint function) {
    if (function == GL_REPLACE) return 1;
    if (function == GL_INTERPOLATE) return 3;
    return 2;
}

void applyCombine(const Combine& color, const Combine& alpha) {
    static constexpr GLenum rgbSource[] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    static constexpr GLenum rgbOperand[] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static constexpr GLenum alphaSource[] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    static constexpr GLenum alphaOperand[] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    tglTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, color.function);
    for (int i = 0; i < argumentCount(color.function); ++i) {
        tglTexEnvi(GL_TEXTURE_ENV, rgbSource[i], color.source[i]);
        tglTexEnvi(GL_TEXTURE_ENV, rgbOperand[i], color.operand[i]);
    }
    tglTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alpha.function);
    for (int i = 0; i < argumentCount(alpha.function); ++i) {
        tglTexEnvi(GL_TEXTURE_ENV, alphaSource[i], alpha.source[i]);
        tglTexEnvi(GL_TEXTURE_ENV, alphaOperand[i], alpha.operand[i]);
    }
}

void loadTextureScale(const Texture* texture) {
    tglMatrixMode(GL_TEXTURE);
    tglLoadIdentity();
    tglScalef(texture->scaleS, texture->scaleT, texture->scaleR);
    tglMatrixMode(GL_MODELVIEW);
}

// One unit of a chain, on the active unit: texture, flags, combiner, matrix.
void setUpUnit(const Texture* texture, RenderFlags flags, const Combine& color, const Combine& alpha) {
    tglEnable(GL_TEXTURE_2D);
    tglBindTexture(GL_TEXTURE_2D, texture->glName);
    tarnApplyTextureFlags(flags | texture->flags);
    tglTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &tarnWhite.r);
    tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    applyCombine(color, alpha);
    loadTextureScale(texture);
}

void disableUnit2D(GLenum unit) {
    tglActiveTextureARB(unit);
    tglDisable(GL_TEXTURE_2D);
}

}  // namespace

void tarnBindTextureCrossfade(const Texture* texture, RenderFlags flags) {
    if (!texture || !tarnWhiteTexture) {
        fatalError("error: NULL texture");
        return;
    }
    auto prepare = [](GLenum unit, const Texture* t, RenderFlags f, const Combine& color, const Combine& alpha) {
        tglActiveTextureARB(unit);
        tglDisable(GL_TEXTURE_1D);
        tglEnable(GL_TEXTURE_2D);
        tglBindTexture(GL_TEXTURE_2D, t->glName);
        tarnApplyTextureFlags(f);
        tglTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &tarnWhite.r);
        tglTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        applyCombine(color, alpha);
        // Identity only: the two samples are placed by the caller's coordinates.
        tglMatrixMode(GL_TEXTURE);
        tglLoadIdentity();
        tglMatrixMode(GL_MODELVIEW);
    };
    RenderFlags f = flags | texture->flags;
    prepare(GL_TEXTURE0_ARB, texture, f, replaceTextureColor, replaceTextureAlpha);
    prepare(GL_TEXTURE1_ARB, texture, f, colorCombine(RF_BLEND_ALPHA), alphaCombineSingle(RF_BLEND_ALPHA));
    const Combine tint{GL_MODULATE, {GL_PREVIOUS, GL_PRIMARY_COLOR, 0}, {GL_SRC_COLOR, GL_SRC_COLOR, 0}};
    const Combine keepAlpha{GL_REPLACE, {GL_PREVIOUS, 0, 0}, {GL_SRC_ALPHA, 0, 0}};
    prepare(GL_TEXTURE2_ARB, tarnWhiteTexture, tarnWhiteTexture->flags, tint, keepAlpha);
    tglActiveTextureARB(GL_TEXTURE3_ARB);
    tglDisable(GL_TEXTURE_1D);
    tglDisable(GL_TEXTURE_2D);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
}

void tarnBindTexture2(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      RenderFlags combine) {
    if (!texture0 || !texture1) {
        fatalError("error: NULL texture");
        return;
    }
    disableUnit2D(GL_TEXTURE3_ARB);
    disableUnit2D(GL_TEXTURE2_ARB);
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    setUpUnit(texture1, flags1, colorCombine(combine), alphaCombineSingle(combine));
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    if (combine & RF_BLEND_ALPHA)
        setUpUnit(texture0, flags0, replaceTextureColor, replaceTextureAlpha);
    else
        setUpUnit(texture0, flags0, modulateTextureColor, modulateTextureAlpha);
}

void tarnBindTexture2Split(const Texture* texture0, RenderFlags flags0, const Texture* texture1,
                           RenderFlags flags1, RenderFlags colorWord, RenderFlags alphaWord) {
    if (!texture0 || !texture1) {
        fatalError("error: NULL texture");
        return;
    }
    disableUnit2D(GL_TEXTURE3_ARB);
    disableUnit2D(GL_TEXTURE2_ARB);
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    setUpUnit(texture1, flags1, colorCombine(colorWord), alphaCombineSplit(alphaWord));
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    setUpUnit(texture0, flags0, modulateTextureColor, modulateTextureAlpha);
}

void tarnBindTextureStage(GLenum unit, const Texture* texture, RenderFlags flags, RenderFlags colorWord,
                          RenderFlags alphaWord) {
    tglActiveTextureARB(unit);
    if (!texture) {
        tglDisable(GL_TEXTURE_2D);
        tglDisable(GL_TEXTURE_1D);
        return;
    }
    setUpUnit(texture, flags, colorCombine(colorWord), alphaCombineSplit(alphaWord));
}

void tarnBindTexture4Split(const Texture* texture0, RenderFlags flags0, const Texture* texture1,
                           RenderFlags flags1, const Texture* texture2, RenderFlags flags2,
                           const Texture* texture3, RenderFlags flags3, RenderFlags colorCombine1,
                           RenderFlags alphaCombine1, RenderFlags colorCombine2, RenderFlags alphaCombine2,
                           RenderFlags colorCombine3, RenderFlags alphaCombine3) {
    if (!texture0) {
        fatalError("error: NULL texture");
        return;
    }
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    setUpUnit(texture0, flags0, modulateTextureColor, modulateTextureAlpha);
    tarnBindTextureStage(GL_TEXTURE1_ARB, texture1, flags1, colorCombine1, alphaCombine1);
    tarnBindTextureStage(GL_TEXTURE2_ARB, texture2, flags2, colorCombine2, alphaCombine2);
    tarnBindTextureStage(GL_TEXTURE3_ARB, texture3, flags3, colorCombine3, alphaCombine3);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
}

void tarnBindTexture4(const Texture* texture0, RenderFlags flags0, const Texture* texture1, RenderFlags flags1,
                      const Texture* texture2, RenderFlags flags2, const Texture* texture3, RenderFlags flags3,
                      RenderFlags combine1, RenderFlags combine2, RenderFlags combine3) {
    // Each word serves as both colour and alpha word. Because the split path is used,
    // RF_BLEND_ALPHA mixes the colours but keeps the previous alpha, whereas tarnBindTexture2
    // mixes both.
    tarnBindTexture4Split(texture0, flags0, texture1, flags1, texture2, flags2, texture3, flags3, combine1,
                          combine1, combine2, combine2, combine3, combine3);
}
