// Bitmap-font text on a real context: a font picture made by a real JPEG
// encoder, the pen's movement, alignment, colours per character, and the
// missing-file report.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/view.h"
#include "engine/text/font.h"
#include "fixture_files.h"
#include "gl_test_helpers.h"

namespace {

std::string cellMap() {
    std::string map;
    for (int i = 0; i < 64; ++i) map += char('!' + i);
    return map;
}

}  // namespace

class FontText : public GlTest {
protected:
    FixtureFolder folder;

    // 256 x 256, black, one white block of ink per cell in columns and rows
    // 8 .. 23: edges on the encoder's 8 x 8 blocks, so they stay sharp.
    std::string fontPicture() {
        std::string draw;
        for (int cell = 0; cell < 64; ++cell) {
            const int x = (cell % 8) * 32, y = (cell / 8) * 32;
            draw += " -draw 'rectangle " + std::to_string(x + 8) + "," + std::to_string(y + 8) + " " +
                    std::to_string(x + 23) + "," + std::to_string(y + 23) + "'";
        }
        return folder.convert("-size 256x256 xc:black -fill white" + draw + " -quality 100 -sampling-factor 1x1",
                              "font.jpg");
    }

    static float modelviewX() {
        float m[16];
        tglGetFloatv(GL_MODELVIEW_MATRIX, m);
        return m[12];
    }
};

TEST_F(FontText, LoadMeasuresTheEncodedPicture) {
    const std::string map = cellMap();
    Font* font = tarnLoadFont(fontPicture().c_str(), nullptr, nullptr, map.c_str());
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture, nullptr);
    EXPECT_EQ(font->texture->width, 256);
    EXPECT_TRUE(recordedReports().empty());
    for (char c : map) EXPECT_FLOAT_EQ(font->advance[static_cast<unsigned char>(c)], 15.0f / 32.0f) << c;
    EXPECT_FLOAT_EQ(font->cells[static_cast<unsigned char>(map[63])][0], 0.875f);
    EXPECT_FLOAT_EQ(font->cells[static_cast<unsigned char>(map[63])][1], 0.875f);
}

TEST_F(FontText, PenMovesBySpacesGlyphsAndAlignment) {
    Font font{};
    font.advance['a'] = 0.45f;   // g = 0.5
    font.advance['b'] = 0.2f;    // g = 0.25
    struct Case {
        const char* text;
        float spacing;
        int alignment;
        float end;   // the pen's x afterwards
    } cases[] = {
        {"   ", 1.0f, 0, 3.0f},                    // n spaces: n
        {"   ", 1.0f, 1, 1.5f},                    // centred: starts 0.5 n to the left
        {"   ", 1.0f, 2, 0.0f},
        {"ab", 1.0f, 0, 1.0f + 2.0f * 0.75f},      // the first glyph steps in by 1
        {"ab", 2.0f, 0, 1.0f + 4.0f * 0.75f},
        {"ab", 1.0f, 1, -0.75f + 1.0f + 1.5f},     // centred: moved left by the total 0.5 + 0.25
        {" a", 1.0f, 0, 1.0f + 1.0f},              // a leading space: no step in
        {"z", 1.0f, 0, 1.0f + 0.1f},               // not in the font: spacing x 0.1
    };
    for (const Case& c : cases) {
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        tglColor4f(0.5f, 0.5f, 0.5f, 0.5f);
        tarnDrawText(&font, c.spacing, c.alignment, nullptr, nullptr, c.text);
        EXPECT_TRUE(noGlError()) << "after tarnDrawText";
        EXPECT_NEAR(modelviewX(), c.end, 1e-6) << "'" << c.text << "' spacing " << c.spacing << " align "
                                              << c.alignment;
        float color[4];
        tglGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_EQ(color[0], 1.0f);   // left white
        EXPECT_EQ(color[3], 1.0f);
    }
}

TEST_F(FontText, PrintfDrawsTheCellsInkWithColoursPerCharacter) {
    const std::string map = cellMap();
    Font* font = tarnLoadFont(fontPicture().c_str(), nullptr, nullptr, map.c_str());
    ASSERT_NE(font, nullptr);
    tarnResetState(&tarnBlack);
    tglMatrixMode(GL_MODELVIEW);
    const float before = modelviewX();
    const float colors[] = {1, 0, 0, 1, 0, 1, 0, 1};
    tarnPrintf(font, 0.0f, 0.0f, 0, 0.0f, 0.5f, 1.0f, 0, colors, nullptr, 0, "%s", "!!");
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    // Glyph quads 72 pixels wide (0.5 x 0.5625 of the unit square), the ink
    // their middle half: the first around x 146, the second around 184,
    // rows 54 .. 90 of the 144.
    const Rgba8 first = readPixel(146, 72), second = readPixel(184, 72);
    EXPECT_GT(first.r, 240);
    EXPECT_LT(first.g, 15);
    EXPECT_GT(second.g, 240);
    EXPECT_LT(second.r, 15);
    for (auto [x, y] : {std::pair{100, 72}, std::pair{146, 110}, std::pair{146, 30}, std::pair{165 + 20, 100}}) {
        const Rgba8 p = readPixel(x, y);
        EXPECT_LT(p.r + p.g + p.b, 30) << x << "," << y;
    }
    // The state is restored: the modelview is as it was.
    EXPECT_EQ(modelviewX(), before);
}

TEST_F(FontText, MissingFontFileIsReported) {
    ScopedEnv goOn("FUCK_TARN", "");
    const std::string missing = folder.file("nothing.jpg");
    Font* font = tarnLoadFont(missing.c_str(), nullptr, nullptr, "AB");
    EXPECT_EQ(font, nullptr);
    ASSERT_EQ(recordedReports().size(), 1u);   // once, not again for the measuring
    EXPECT_EQ(recordedReports()[0].text, "error opening file: " + missing);
    // Printing with no font does nothing.
    tarnPrintf(font, 0, 0, 0, 0, 1, 1, 0, nullptr, nullptr, 0, "x");
    EXPECT_TRUE(noGlError()) << "after tarnPrintf";
}

// The font picture the content generator ships in data/: every cell of the
// characters '!' to '`' measures, and text drawn with it shows ink.
TEST_F(FontText, GeneratedFontPictureLoadsAndDraws) {
    // The build folder holds data/; the tests run in its tests/ folder.
    const char* build = std::getenv("TARN_BUILD_DIR");
    const std::string path = std::string(build ? build : "..") + "/data/font.jpg";
    const std::string map = cellMap();   // '!' (33) to '`' (96)
    Font* font = tarnLoadFont(path.c_str(), nullptr, nullptr, map.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(recordedReports().empty());
    for (char c : map) {
        const float a = font->advance[static_cast<unsigned char>(c)];
        EXPECT_GT(a, 0.0f) << c;
        EXPECT_LE(a, 1.0f) << c;
    }
    EXPECT_LT(font->advance['I'], font->advance['W']);
    EXPECT_LT(font->advance['.'], font->advance['M']);

    tarnResetState(&tarnBlack);
    tarnPrintf(font, -0.9f, 0.0f, 0, 0.0f, 0.3f, 1.0f, 0, nullptr, nullptr, RF_BLEND_ADD, "HELLO %d", 42);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    int ink = 0;
    for (const Rgba8& p : readPixels(0, 0, 256, 144)) ink += p.r > 128;
    EXPECT_GT(ink, 200);
    // Centred on the pen at x = 0: about as much ink left of the centre as right of it.
    tarnResetState(&tarnBlack);
    tarnPrintf(font, 0.0f, 0.0f, 0, 0.0f, 0.3f, 1.0f, 1, nullptr, nullptr, RF_BLEND_ADD, "HOHOHO");
    EXPECT_TRUE(noGlError()) << "after tarnPrintf";
    int left = 0, right = 0;
    const std::vector<Rgba8> pixels = readPixels(0, 0, 256, 144);
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 256; ++x) (x < 128 ? left : right) += pixels[std::size_t(y) * 256 + x].r > 128;
    EXPECT_GT(left, 100);
    EXPECT_NEAR(double(left) / right, 1.0, 0.25);
}
