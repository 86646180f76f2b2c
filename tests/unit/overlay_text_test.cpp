// The overlay's pixel font, glyph atlas, canvas printing with its clipping,
// the statistics lines, the frame-rate counter and the panel rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/demo_config.h"
#include "engine/text/overlay.h"
#include "engine/text/pixel_font.h"

namespace {

// The glyph as 8 strings of 4 characters, from the font word.
std::vector<std::string> glyphRows(unsigned char ch) {
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c) row += tarnGlyphAtlasByte(ch, r, c) == 255 ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

class OverlayText : public ::testing::Test {
protected:
    void SetUp() override {
        tarnBuildGlyphAtlas();
        statsLine = 0;
        consoleLine = 0;
    }
};

TEST_F(OverlayText, FontHasSixtyThreeGlyphsAndNothingElse) {
    int glyphs = 0;
    for (int ch = 0; ch < 256; ++ch) {
        const bool expected = (ch >= '0' && ch <= '9') || ch == '@' || (ch >= 'A' && ch <= 'Z') ||
                              (ch >= 'a' && ch <= 'z');
        EXPECT_EQ(tarnPixelFont[ch] != 0, expected) << "code " << ch;
        glyphs += tarnPixelFont[ch] != 0;
    }
    EXPECT_EQ(glyphs, 63);
}

TEST_F(OverlayText, AtlasHoldsTheGlyphsOfTheTable) {
    struct Case {
        unsigned char ch;
        std::vector<std::string> rows;
    } cases[] = {
        {'0', {"....", ".XX.", "X.X.", "X.X.", "X.X.", "XX..", "....", "...."}},
        {'A', {"....", ".X..", "X.X.", "XXX.", "X.X.", "X.X.", "....", "...."}},
        // a descender on row 6
        {'g', {"....", "....", "....", ".X..", "X.X.", ".XX.", "XX..", "...."}},
        {'@', {"....", ".X..", "X.X.", "X.X.", "X...", ".X..", "....", "...."}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphRows(c.ch), c.rows) << "glyph " << c.ch;

    // Cell placement: code 'A' = 65 is row 4, column 1 of the 16 x 16 cells.
    EXPECT_EQ(glyphAtlas[(4 * 8 + 1) * 128 + 1 * 8 + 1], 255);
    // Columns 4..7 of every cell and all of an empty code stay 0.
    for (int ch = 0; ch < 256; ++ch)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (c >= 4 || tarnPixelFont[ch] == 0) {
                    ASSERT_EQ(tarnGlyphAtlasByte(static_cast<unsigned char>(ch), r, c), 0) << ch;
                }
}

// The 4 x 8 cell of character i of line L on a canvas, as glyph rows.
std::vector<std::string> canvasCell(const unsigned char* canvas, int line, int i, int indent) {
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c) {
            const unsigned char* texel = canvas + ((9 * line + r) * 128 + 5 * i + c + indent) * 4;
            const bool same = texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3];
            row += !same ? '?' : texel[0] == 255 ? 'X' : texel[0] == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::string> kEmptyCell(8, "....");

TEST_F(OverlayText, FirstStatisticsLineShowsTimeAndRowAsCells) {
    StatsFigures figures{};
    figures.demoTime = 12.5f;
    char lines[5][kStatsBufferSize];
    tarnFormatStatsLines(figures, lines);
    EXPECT_STREQ(lines[0], "time: 12.50  row:32");

    tarnStatsPrint(lines[0]);
    // time, two empty cells, 12, empty (point), 50, two empty, row, empty (colon), 32
    const char* expected = "time__12_50__row_32";
    ASSERT_EQ(std::strlen(expected), std::strlen(lines[0]));
    for (int i = 0; expected[i]; ++i) {
        const auto want = expected[i] == '_' ? kEmptyCell : glyphRows(static_cast<unsigned char>(expected[i]));
        EXPECT_EQ(canvasCell(statsCanvas, 0, i, 0), want) << "character " << i;
    }
    // The gap column after every character is never written.
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < 25; ++i) EXPECT_EQ(statsCanvas[(r * 128 + 5 * i + 4) * 4], 0);
    EXPECT_EQ(statsLine, 1);
}

TEST_F(OverlayText, StatisticsLinesFormatEveryFigure) {
    struct Case {
        float time;
        const char* first;
    } cases[] = {
        {-0.05f, "time: -0.05  row:-4"},
        {3.999f, "time:  4.00  row:63"},
        {0.0f, "time:  0.00  row:0"},
        {3e38f, nullptr},   // too wide: cut to the 50-byte buffer
    };
    for (const Case& c : cases) {
        StatsFigures figures{c.time, 0.0, 12, 4, 8, 8, 8, 8, 24, 8};
        char lines[5][kStatsBufferSize];
        tarnFormatStatsLines(figures, lines);
        if (c.first) {
            EXPECT_STREQ(lines[0], c.first);
        } else {
            EXPECT_EQ(std::strlen(lines[0]), std::size_t(kStatsBufferSize - 1));
        }
        EXPECT_STREQ(lines[1], "fps: 0.0000");
        EXPECT_STREQ(lines[2], "vc:12 pc:4");
        EXPECT_STREQ(lines[3], "bpp:24  alpha:8");
        EXPECT_STREQ(lines[4], "zbuffer:24  stencil:8");
    }
    EXPECT_EQ(tarnStatsRow(-0.05f), -4);
    EXPECT_EQ(tarnStatsRow(3.999f), 63);
    EXPECT_EQ(tarnStatsRow(12.5f), 32);
    EXPECT_EQ(tarnStatsRow(0.999f / 0.0f), 0);
}

TEST_F(OverlayText, FrameRateCountsDrawsOfTheLastIntervalOverOneSecond) {
    FpsCounter = {};
    tarnFpsTick(5000.0);
    EXPECT_EQ(FpsCounter.value, 0.0);   // no interval completed yet
    for (int i = 1; i <= 59; ++i) tarnFpsTick(5000.0 + i * 16.0);   // up to 5944 ms
    tarnFpsTick(6000.0);                                             // exactly 1000 ms: not yet
    EXPECT_EQ(FpsCounter.value, 0.0);
    EXPECT_EQ(FpsCounter.frames, 61);
    tarnFpsTick(6000.5);   // more than 1000 ms: the interval closes with 61 draws
    EXPECT_EQ(FpsCounter.value, 61.0);
    EXPECT_EQ(FpsCounter.frames, 1);
    EXPECT_EQ(FpsCounter.lastTime, 6000.5);

    StatsFigures figures{};
    figures.fps = FpsCounter.value;
    char lines[5][kStatsBufferSize];
    tarnFormatStatsLines(figures, lines);
    EXPECT_STREQ(lines[1], "fps: 61.0000");
}

TEST_F(OverlayText, PanelIsExactly128PixelsInTheLetterboxedPicture) {
    DemoConfig.width = 1024;
    DemoConfig.height = 768;
    DemoConfig.aspectFactor = 0.75f;
    float qw, qh;
    tarnOverlayPanelSize(&qw, &qh);
    EXPECT_FLOAT_EQ(-1.0f + qw, -0.75f);
    EXPECT_FLOAT_EQ(1.0f - qh, 0.5555556f);
    // 128 pixels of the 1024 x 576 picture
    EXPECT_FLOAT_EQ(qw / 2.0f * 1024.0f, 128.0f);
    EXPECT_FLOAT_EQ(qh / 2.0f * 576.0f, 128.0f);
}

TEST_F(OverlayText, HighCodesAndPunctuationPrintEmptyCellsThatStillAdvance) {
    std::memset(statsCanvas, 0x55, sizeof statsCanvas);   // cleared by the first print
    const char text[] = {'\x80', '\xff', ':', ' ', '.', 'A', 0};
    tarnStatsPrint(text);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(canvasCell(statsCanvas, 0, i, 0), kEmptyCell) << i;
    EXPECT_EQ(canvasCell(statsCanvas, 0, 5, 0), glyphRows('A'));
    for (int b = 9 * 128 * 4; b < int(sizeof statsCanvas); ++b) ASSERT_EQ(statsCanvas[b], 0) << b;
}

TEST_F(OverlayText, LinesFollowOnAndOnlyTheFirstAfterAResetClears) {
    tarnConsolePrint("A");
    tarnConsolePrint("");   // an empty line still takes a line
    tarnConsolePrintf("%d%s", 7, "g");
    EXPECT_EQ(consoleLine, 3);
    EXPECT_EQ(canvasCell(consoleCanvas, 0, 0, 2), glyphRows('A'));
    EXPECT_EQ(canvasCell(consoleCanvas, 1, 0, 2), kEmptyCell);
    EXPECT_EQ(canvasCell(consoleCanvas, 2, 0, 2), glyphRows('7'));
    EXPECT_EQ(canvasCell(consoleCanvas, 2, 1, 2), glyphRows('g'));
    // The console indent: the first two columns are never written.
    for (int r = 0; r < 128; ++r) EXPECT_EQ(consoleCanvas[r * 128 * 4], 0);

    // Without a reset the canvas keeps its lines; after one it starts over.
    consoleLine = 0;
    tarnConsolePrint("B");
    EXPECT_EQ(canvasCell(consoleCanvas, 0, 0, 2), glyphRows('B'));
    EXPECT_EQ(canvasCell(consoleCanvas, 2, 0, 2), kEmptyCell);
}

// Prints more lines and longer lines than a canvas holds: what fits is there,
// the rest of each canvas stays empty, and nothing is written past a canvas
// (the build of this test under the address sanitizer, unit.guarded.*, has
// guard zones around both canvases and fails on such a write).
TEST_F(OverlayText, TextBeyondTheCanvasIsClippedInsideIt) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";   // 30 characters
    for (int line = 0; line < 16; ++line) {
        tarnStatsPrint(thirty.c_str());
        tarnConsolePrint(thirty.c_str());
    }
    EXPECT_EQ(statsLine, 16);
    for (const auto& [canvas, indent] : {std::pair{statsCanvas, 0}, std::pair{consoleCanvas, 2}}) {
        // The 25th character (Y) is there, on the 14th line too.
        EXPECT_EQ(canvasCell(canvas, 13, 24, indent), glyphRows('Y'));
        // Nothing of the 26th character: columns from 5 * 25 + indent on stay empty.
        for (int row = 0; row < 128; ++row)
            for (int column = 5 * 25 + indent; column < 128; ++column)
                ASSERT_EQ(canvas[(row * 128 + column) * 4], 0) << row << "," << column;
        // Nothing of a 15th line: rows 126 and 127 stay empty.
        for (int b = 126 * 128 * 4; b < kCanvasBytes; ++b) ASSERT_EQ(canvas[b], 0);
    }
}

TEST_F(OverlayText, LongConsolePrintfIsCutToItsBuffer) {
    std::string longText(9000, 'x');
    tarnConsolePrintf("%s", longText.c_str());   // must not overrun the 8000-byte buffer
    EXPECT_EQ(canvasCell(consoleCanvas, 0, 24, 2), glyphRows('x'));
    EXPECT_EQ(consoleLine, 1);
}

}  // namespace
