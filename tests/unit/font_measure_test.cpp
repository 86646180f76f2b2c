// Measuring a font picture: glyph advances from the ink, cell corners, and
// the reports for cells without a measurable glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/font.h"
#include "support/gl_context.h"

namespace {

// A black picture of size x size with ink (red 200) in the given columns of
// the given cells.
struct Picture {
    int size;
    std::vector<unsigned char> rgb;
    explicit Picture(int s) : size(s), rgb(std::size_t(s) * s * 3, 0) {}
    void ink(int cellRow, int cellColumn, int firstColumn, int lastColumn, unsigned char red = 200) {
        const int cell = size / 8;
        for (int y = cell * cellRow + cell / 4; y < cell * cellRow + cell / 2; ++y)
            for (int x = firstColumn; x <= lastColumn; ++x) rgb[(std::size_t(y) * size + cell * cellColumn + x) * 3] = red;
    }
};

// 64 distinct printable characters.
std::string cellMap() {
    std::string map;
    for (int i = 0; i < 64; ++i) map += char('!' + i);
    return map;
}

class FontMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        recordReports();
        recordedReports().clear();
    }
};

TEST_F(FontMeasure, AdvanceIsTheInkSpanOverTheCellWidth) {
    Picture picture(256);   // cells of 32 x 32
    const std::string map = cellMap();
    for (int cell = 0; cell < 64; ++cell)
        if (cell != 0 && cell != 19 && cell != 63) picture.ink(cell / 8, cell % 8, 10, 20);
    picture.ink(0, 0, 4, 27);             // '!' : ink in columns 4 .. 27
    picture.ink(2, 3, 0, 31);             // the whole cell width
    picture.ink(7, 7, 30, 31);            // two columns at the right edge
    picture.ink(5, 5, 3, 3, 9);           // red 9 is ink (with 10 .. 20: start 3) ...
    picture.ink(5, 5, 29, 29, 8);         // ... red 8 is not (end stays 20)

    Font font{};
    tarnMeasureFont(&font, picture.rgb.data(), 256, 256, map.c_str());
    EXPECT_TRUE(recordedReports().empty());

    struct Case {
        int cell;
        float advance;
    } cases[] = {{0, 23.0f / 32.0f}, {1, 10.0f / 32.0f}, {19, 31.0f / 32.0f}, {63, 1.0f / 32.0f}, {45, 17.0f / 32.0f}};
    for (const Case& c : cases) {
        const unsigned char ch = static_cast<unsigned char>(map[c.cell]);
        EXPECT_FLOAT_EQ(font.advance[ch], c.advance) << "cell " << c.cell;
        EXPECT_FLOAT_EQ(font.cells[ch][0], (c.cell % 8) * 0.125f);
        EXPECT_FLOAT_EQ(font.cells[ch][1], (c.cell / 8) * 0.125f);
    }
    EXPECT_FLOAT_EQ(font.advance[static_cast<unsigned char>('!')], 0.71875f);
    // A character not in the map: advance and cell 0, the top-left cell.
    for (unsigned char ch : {static_cast<unsigned char>(' '), static_cast<unsigned char>('~'),
                             static_cast<unsigned char>(200)}) {
        EXPECT_EQ(font.advance[ch], 0.0f);
        EXPECT_EQ(font.cells[ch][0], 0.0f);
        EXPECT_EQ(font.cells[ch][1], 0.0f);
    }
}

TEST_F(FontMeasure, NonSquarePicturesMeasureByTheirOwnCells) {
    Picture wide(0);
    const int w = 200, h = 96;   // cells of 25 x 12
    wide.rgb.assign(std::size_t(w) * h * 3, 0);
    for (int cell = 0; cell < 64; ++cell) {
        const int x0 = (cell % 8) * w / 8, y0 = (cell / 8) * h / 8;
        for (int x = 2; x <= 2 + cell % 20 + 1; ++x) wide.rgb[(std::size_t(y0 + 5) * w + x0 + x) * 3] = 255;
    }
    Font font{};
    const std::string map = cellMap();
    tarnMeasureFont(&font, wide.rgb.data(), w, h, map.c_str());
    EXPECT_TRUE(recordedReports().empty());
    for (int cell = 0; cell < 64; ++cell)
        EXPECT_FLOAT_EQ(font.advance[static_cast<unsigned char>(map[cell])], float((cell % 20 + 1) / 25.0))
            << "cell " << cell;
}

TEST_F(FontMeasure, CellsWithoutAMeasurableGlyphAreFatal) {
    ScopedEnv goOn("FUCK_TARN", "");   // the report returns, so the rest is measured
    const std::string map = cellMap();
    // cell 5 ('&') empty; cell 9 ('*') ink in one column only
    Picture fixed(256);
    for (int cell = 0; cell < 64; ++cell)
        if (cell == 9)
            fixed.ink(1, 1, 7, 7);
        else if (cell != 5)
            fixed.ink(cell / 8, cell % 8, 10, 20);

    Font font{};
    tarnMeasureFont(&font, fixed.rgb.data(), 256, 256, map.c_str());
    ASSERT_EQ(recordedReports().size(), 2u);
    EXPECT_EQ(recordedReports()[0].text, "les erreurs du not finding le start/end of font no 38, start=-1, end=-1");
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
    EXPECT_EQ(recordedReports()[1].text, "les erreurs du not finding le start/end of font no 42, start=7, end=7");
    EXPECT_EQ(font.advance[static_cast<unsigned char>('&')], 0.0f);
    EXPECT_EQ(font.advance[static_cast<unsigned char>('*')], 0.0f);
    EXPECT_FLOAT_EQ(font.advance[static_cast<unsigned char>('+')], 10.0f / 32.0f);   // measuring went on
}

TEST_F(FontMeasure, ShortCellMapNamesOnlyItsCells) {
    Picture picture(64);
    for (int cell = 0; cell < 64; ++cell) picture.ink(cell / 8, cell % 8, 1, 5);
    Font font{};
    tarnMeasureFont(&font, picture.rgb.data(), 64, 64, "AB");
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_FLOAT_EQ(font.advance['A'], 0.5f);
    EXPECT_FLOAT_EQ(font.advance['B'], 0.5f);
    EXPECT_FLOAT_EQ(font.cells['B'][0], 0.125f);
    EXPECT_EQ(font.advance['C'], 0.0f);
}

TEST_F(FontMeasure, TextWidthCountsSpacesAsHalfAndGlyphsWithTheirGap) {
    Font font{};
    font.advance['a'] = 0.5f;
    font.advance['b'] = 0.25f;
    EXPECT_FLOAT_EQ(tarnTextWidth(&font, 1.0f, ""), 0.0f);
    EXPECT_FLOAT_EQ(tarnTextWidth(&font, 1.0f, "   "), 1.5f);
    EXPECT_FLOAT_EQ(tarnTextWidth(&font, 2.0f, "ab"), 2.0f * 0.55f + 2.0f * 0.3f);
    EXPECT_FLOAT_EQ(tarnTextWidth(&font, 1.0f, "a z"), 0.55f + 0.5f + 0.05f);   // 'z' not in the font
}

}  // namespace
