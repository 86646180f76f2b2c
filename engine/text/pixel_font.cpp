/*
 * Turns a short list of glyph words into a table indexed by character code at compile time, then
 * expands that table into a byte atlas at run time. Overlay text is copied from the atlas, not
 * from the words, so tarnBuildGlyphAtlas has to run before the first line is printed; until then
 * the atlas is all zeros and characters come out blank.
 */
#include "engine/text/pixel_font.h"

namespace {

// The table is written as (code, word) pairs so that it reads like the font
// it is; every code not listed has no glyph.
struct GlyphEntry {
    unsigned char code;
    // The word is a plain number, so a literal with five hex digits has three zero nibbles above
    // it and its top three rows are empty.
    uint32_t word;
};

constexpr GlyphEntry kGlyphs[] = {
    {'0', 0x6AAAC00}, {'1', 0x4C44400}, {'2', 0x4248E00}, {'3', 0xC242C00}, {'4', 0x8AE2200},
    {'5', 0xE8C2C00}, {'6', 0x48CA400}, {'7', 0xE244400}, {'8', 0x4A4A400}, {'9', 0x4A62400},
    {'@', 0x4AA8400},
    {'A', 0x4AEAA00}, {'B', 0xCACAC00}, {'C', 0x6888600}, {'D', 0xCAAAC00}, {'E', 0xE8C8E00},
    {'F', 0xE8C8800}, {'G', 0x68AA600}, {'H', 0xAAEAA00}, {'I', 0x4444400}, {'J', 0x2222C00},
    {'K', 0xAACAA00}, {'L', 0x8888E00}, {'M', 0xAEEAA00}, {'N', 0xAEEEA00}, {'O', 0x4AAA400},
    {'P', 0xCAC8800}, {'Q', 0x4AAA600}, {'R', 0xCACAA00}, {'S', 0xE8E2E00}, {'T', 0xE444400},
    {'U', 0xAAAA400}, {'V', 0xAAA4400}, {'W', 0xAAEEA00}, {'X', 0xAA4AA00}, {'Y', 0xAA44400},
    {'Z', 0xE248E00},
    {'a', 0x426A600}, {'b', 0x88CA400}, {'c', 0x68600},   {'d', 0x226A400}, {'e', 0x4E8600},
    {'f', 0x2464440}, {'g', 0x4A6C0},   {'h', 0x88CAA00}, {'i', 0x4044400}, {'j', 0x4044480},
    {'k', 0x88ACA00}, {'l', 0x4444200}, {'m', 0xCEA00},   {'n', 0xCAA00},   {'o', 0x4A400},
    {'p', 0x4AC80},   {'q', 0x4A620},   {'r', 0x68800},   {'s', 0x64C00},   {'t', 0x4644300},
    {'u', 0xAA600},   {'v', 0xAA400},   {'w', 0xAE600},   {'x', 0xA4A00},   {'y', 0xA4400},
    {'z', 0xC4600},
};
static_assert(sizeof kGlyphs / sizeof kGlyphs[0] == 63, "the pixel font has 63 glyphs");

struct FontTable {
    uint32_t words[256];
};

constexpr FontTable makeTable() {
    FontTable table{};
    // Value initialisation above leaves unlisted codes at 0. A code listed twice would silently
    // keep its last word.
    for (const GlyphEntry& g : kGlyphs) table.words[g.code] = g.word;
    return table;
}

constexpr FontTable kTable = makeTable();

}  // namespace

const uint32_t tarnPixelFont[256] = {
#define ROW(n) kTable.words[n], kTable.words[n + 1], kTable.words[n + 2], kTable.words[n + 3], \
               kTable.words[n + 4], kTable.words[n + 5], kTable.words[n + 6], kTable.words[n + 7]
#define ROW64(n) ROW(n), ROW(n + 8), ROW(n + 16), ROW(n + 24), ROW(n + 32), ROW(n + 40), ROW(n + 48), ROW(n + 56)
    ROW64(0), ROW64(64), ROW64(128), ROW64(192),
#undef ROW64
#undef ROW
};

unsigned char glyphAtlas[kGlyphAtlasSize * kGlyphAtlasSize];

void tarnBuildGlyphAtlas() {
    for (int ch = 0; ch < 256; ++ch) {
        const uint32_t word = tarnPixelFont[ch];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                // Code 65 goes to cell row 4, cell column 1, so its top-left byte is at row 32,
                // column 8.
                const int row = (ch / 16) * 8 + r;
                const int column = (ch % 16) * 8 + c;
                // The c < 4 test must come first: a glyph row has only four bits, so larger
                // columns would read the next row's bits, and in row 7 the shift count would go
                // negative.
                glyphAtlas[row * kGlyphAtlasSize + column] =
                    (c < 4 && tarnPixelFontBit(word, r, c)) ? 255 : 0;
            }
    }
}
