#pragma once
// Proportional text from a font picture: 8 x 8 equal cells, each holding one
// glyph, named row by row by a 64-character cell map. Glyph widths are
// measured from the picture's ink (red above 8) when the font is loaded.
#include "engine/render/render_state.h"
#include "engine/texture/texture.h"

struct Font {
    Texture* texture;
    float advance[256];     // glyph width as a fraction of the cell width; 0 when not in the font
    float cells[256][2];    // (u, v) of the cell's top-left corner, in eighths of the picture
};

constexpr int kFontCellMapLength = 64;
constexpr int kFontTextBufferSize = 8000;   // one formatted text, terminator included

// Measures the cells of an RGB picture (3 bytes a pixel, top row first) into
// the font's advance and cells. A cell with no ink, or ink in one column
// only, is a fatal report naming the character; when the report returns the
// character keeps advance 0. A cell map shorter than 64 characters leaves the
// remaining cells unnamed.
void tarnMeasureFont(Font* font, const unsigned char* rgb, int width, int height, const char* cellMap);

// New font (never freed) from a colour picture, an optional alpha picture
// and an optional texel filter. Null when the picture cannot be read and the
// report returns.
Font* tarnLoadFont(const char* colorPath, const char* alphaPath, PixelFilter filter, const char* cellMap);

// Draws the text in the current coordinate system: glyph quads 2 units wide
// and high, the pen moving along x. Alignment 0 starts at the pen, 1 centres
// on it, 2 ends there. `colors` (4 floats a character) and `offsets` (3
// floats a character, x and y used) may be null. Leaves the colour white.
void tarnDrawText(const Font* font, float spacing, int alignment, const float* colors, const float* offsets,
                  const char* text);
// Total advance of a text for the alignment: 0.5 a space, spacing x
// (advance + 0.05) any other character.
float tarnTextWidth(const Font* font, float spacing, const char* text);

// Formatted text on the screen at (x, y) of the unit square, turned by the
// angle (degrees) and, with a non-zero quarter turn, by 90 more degrees;
// size is the glyph height, widths follow the picture's aspect. Texts longer
// than 7999 characters are cut.
void tarnPrintf(const Font* font, float x, float y, int quarterTurn, float angle, float size, float spacing,
                int alignment, const float* colors, const float* offsets, RenderFlags flags, const char* format, ...)
    __attribute__((format(printf, 12, 13)));
// As tarnPrintf with separate x and y sizes and no offsets.
void tarnPrintfScaled(const Font* font, float x, float y, int quarterTurn, float angle, float sizeX, float sizeY,
                      float spacing, int alignment, const float* colors, RenderFlags flags, const char* format, ...)
    __attribute__((format(printf, 12, 13)));
