// Proportional bitmap-font text: measuring a font picture and drawing with it.
#include "engine/text/font.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/errors.h"
#include "app/gl/layer.h"
#include "engine/render/view.h"
#include "engine/texture/binding.h"

namespace {

constexpr int kInkThreshold = 8;   // red above this is ink

// Does picture column x hold ink in rows y0 .. y0 + rows - 1?
bool columnHasInk(const unsigned char* rgb, int width, int x, int y0, int rows) {
    // Only the red byte of each 3-byte pixel is tested. The caller must keep x and the rows inside
    // the picture, as nothing is checked here.
    for (int y = 0; y < rows; ++y)
        if (rgb[(std::size_t(y0 + y) * width + x) * 3] > kInkThreshold) return true;
    return false;
}

char printfBuffer[kFontTextBufferSize];
char printfScaledBuffer[kFontTextBufferSize];

// The transforms both printf variants share, then the formatted text.
void printOnScreen(const Font* font, float x, float y, int quarterTurn, float angle, float sizeX, float sizeY,
                   float spacing, int alignment, const float* colors, const float* offsets, RenderFlags flags,
                   const char* text) {
    const Texture* texture = font->texture;
    const float aspect = texture && texture->width ? float(double(texture->height) / texture->width) : 1.0f;
    tarnPushState();
    tarnBegin2D(flags | RF_NO_CULL | RF_NO_DEPTH_TEST);
    tglRotatef(angle, 0.0f, 0.0f, 1.0f);
    tglTranslatef(x, y, 0.0f);
    tglScalef(sizeX, float(double(sizeY) * aspect), 1.0f);
    // Glyph cells are square in the picture; the unit square is 16:9.
    tglScalef(0.5625f, 1.0f, 1.0f);
    if (quarterTurn) tglRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    tarnBindTexture(texture, flags);
    tarnDrawText(font, spacing, alignment, colors, offsets, text);
    tarnPopState();
}

}  // namespace

// Walks the cells in map order. If a character is named twice, the later cell's corner replaces
// the earlier one.
void tarnMeasureFont(Font* font, const unsigned char* rgb, int width, int height, const char* cellMap) {
    std::memset(font->advance, 0, sizeof font->advance);
    std::memset(font->cells, 0, sizeof font->cells);
    const int cw = width / 8, ch = height / 8;
    bool mapEnded = false;
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            const int index = r * 8 + k;
            // Once the terminator is met the function returns, so a short map is never read past
            // its end; a full map of 64 characters needs no terminator.
            if (!mapEnded && cellMap[index] == '\0') mapEnded = true;
            if (mapEnded) return;
            // The unsigned cast keeps codes above 127 as indices 128..255 instead of negative
            // ones.
            const unsigned char c = static_cast<unsigned char>(cellMap[index]);
            font->cells[c][0] = float(k * 0.125);
            font->cells[c][1] = float(r * 0.125);

            // Multiplying before dividing stops the rounding from adding up: in a picture 100
            // wide, cell 7 starts at 700 / 8 = 87, while 7 x cw would give 84.
            const int x0 = (k * width) / 8, y0 = (r * height) / 8;
            int start = -1, end = -1;
            for (int x = 0; x < cw; ++x)
                if (columnHasInk(rgb, width, x0 + x, y0, ch)) {
                    start = x;
                    break;
                }
            for (int x = cw - 1; x >= 0; --x)
                if (columnHasInk(rgb, width, x0 + x, y0, ch)) {
                    end = x;
                    break;
                }
            // Start and end are both -1 for an empty cell; they are equal when a single column
            // holds ink, which would measure as width 0.
            if (start == -1 || end == -1 || start == end) {
                fatalErrorf("les erreurs du not finding le start/end of font no %i, start=%i, end=%i", int(c), start,
                            end);
                continue;
            }
            // Distance between the outermost ink columns over the cell width: in a picture 256
            // wide, ink from column 4 to 20 gives 16 / 32 = 0.5. The ink's position within the
            // cell is not kept.
            font->advance[c] = float((end - start) / (width * 0.125));
        }
}

Font* tarnLoadFont(const char* colorPath, const char* alphaPath, PixelFilter filter, const char* cellMap) {
    Texture* texture = tarnLoadTexture(colorPath, alphaPath, filter, 1.0f, 1.0f, 1.0f, 0);
    if (!texture) return nullptr;   // already reported; reading it again would only repeat the report
    int width = 0, height = 0;
    // The colour picture is read a second time because measuring needs its pixels in memory; they
    // are released once the widths are known.
    unsigned char* rgb = tarnLoadJpeg(colorPath, &width, &height);
    if (!rgb) return nullptr;
    auto* font = static_cast<Font*>(std::calloc(1, sizeof(Font)));
    if (!font) {
        std::free(rgb);
        return nullptr;
    }
    font->texture = texture;
    tarnMeasureFont(font, rgb, width, height, cellMap);
    std::free(rgb);
    return font;
}

float tarnTextWidth(const Font* font, float spacing, const char* text) {
    float total = 0.0f;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // These are half pen units: tarnDrawText moves the pen by twice this amount for a glyph,
        // and by 1 for a space.
        total += c == ' ' ? 0.5f : spacing * (font->advance[c] + 0.05f);
    }
    return total;
}

void tarnDrawText(const Font* font, float spacing, int alignment, const float* colors, const float* offsets,
                  const char* text) {
    if (alignment != 0) tglTranslatef(-tarnTextWidth(font, spacing, text) * float(alignment), 0.0f, 0.0f);
    for (int i = 0; text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            tglTranslatef(1.0f, 0.0f, 0.0f);
            continue;
        }
        const float g = font->advance[c] + 0.05f;
        if (colors) tglColor4fv(colors + 4 * i);
        if (i == 0) tglTranslatef(1.0f, 0.0f, 0.0f);
        tglPushMatrix();
        if (offsets) tglTranslatef(offsets[3 * i], offsets[3 * i + 1], 0.0f);
        tglTranslatef(-(1.0f - g), 0.0f, 0.0f);
        const float u = font->cells[c][0], v = font->cells[c][1];
        tglBegin(GL_QUADS);
        tglTexCoord2f(u, v);
        tglVertex2f(-1.0f, 1.0f);
        tglTexCoord2f(u + 0.125f, v);
        tglVertex2f(1.0f, 1.0f);
        tglTexCoord2f(u + 0.125f, v + 0.125f);
        tglVertex2f(1.0f, -1.0f);
        tglTexCoord2f(u, v + 0.125f);
        tglVertex2f(-1.0f, -1.0f);
        tglEnd();
        tglPopMatrix();
        tglTranslatef(spacing * g * 2.0f, 0.0f, 0.0f);
    }
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void tarnPrintf(const Font* font, float x, float y, int quarterTurn, float angle, float size, float spacing,
                int alignment, const float* colors, const float* offsets, RenderFlags flags, const char* format, ...) {
    // A font that failed to load is null, and its text is skipped before the arguments are
    // touched.
    if (!font) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(printfBuffer, sizeof printfBuffer, format, args);
    va_end(args);
    printOnScreen(font, x, y, quarterTurn, angle, size, size, spacing, alignment, colors, offsets, flags,
                  printfBuffer);
}

void tarnPrintfScaled(const Font* font, float x, float y, int quarterTurn, float angle, float sizeX, float sizeY,
                      float spacing, int alignment, const float* colors, RenderFlags flags, const char* format, ...) {
    if (!font) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(printfScaledBuffer, sizeof printfScaledBuffer, format, args);
    va_end(args);
    printOnScreen(font, x, y, quarterTurn, angle, sizeX, sizeY, spacing, alignment, colors, nullptr, flags,
                  printfScaledBuffer);
}
