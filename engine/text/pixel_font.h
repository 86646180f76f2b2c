#pragma once
#include <cstdint>

// The overlay's built-in 4 x 8 pixel font: one 32-bit word per character
// code. Row r (0 = top) is the nibble at bits 31 - 4r .. 28 - 4r, its most
// significant bit the leftmost column; a word of 0 is a character without a
// glyph (blanks, punctuation and codes 128..255 draw as empty cells).
extern const uint32_t tarnPixelFont[256];

// 1 when pixel (row, column) of the glyph word is set.
inline int tarnPixelFontBit(uint32_t word, int row, int column) {
    return int((word >> (31 - 4 * row - column)) & 1u);
}

// 128 x 128 bytes, 16 x 16 cells of 8 x 8: the glyph of code ch has its
// top-left byte at row (ch / 16) * 8, column (ch % 16) * 8; bytes of set
// pixels are 255, all others (and columns 4..7 of every cell) 0.
constexpr int kGlyphAtlasSize = 128;
extern unsigned char glyphAtlas[kGlyphAtlasSize * kGlyphAtlasSize];

// Fills glyphAtlas from tarnPixelFont.
void tarnBuildGlyphAtlas();

// Atlas byte of glyph row r, column c (0..7 each) of character code ch.
inline unsigned char tarnGlyphAtlasByte(unsigned char ch, int r, int c) {
    return glyphAtlas[((ch / 16) * 8 + r) * kGlyphAtlasSize + (ch % 16) * 8 + c];
}
