// Lines wider than a pixel, drawn through the layer on both backends (the
// second run on OpenGL ES 3.0 draws them as quads, since ES promises no
// width but 1 and WebGL 2 gives none): each case's picture against the
// pixels GL's wide aliased lines cover, worked out here from the matrices
// the layer reports (from immediate mode, the arrays and a display list);
// colours along the line, GL_FLAT's, faces culled and
// polygon offset (which lines ignore), the width on the attribute stack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_test_helpers.h"
#include "wide_lines_cases.h"

namespace {

using namespace wide_lines;

// Where a point lands in the window, by the matrices the layer reports.
struct WindowPoint {
    double x, y;
};
WindowPoint toWindow(const Point& p, const float* mv, const float* pr, int w, int h) {
    double eye[4], clip[4];
    const double v[4] = {p.x, p.y, p.z, 1.0};
    for (int r = 0; r < 4; ++r) eye[r] = mv[r] * v[0] + mv[4 + r] * v[1] + mv[8 + r] * v[2] + mv[12 + r] * v[3];
    for (int r = 0; r < 4; ++r) clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    return {(clip[0] / clip[3] * 0.5 + 0.5) * w, (clip[1] / clip[3] * 0.5 + 0.5) * h};
}

// What GL's aliased line `width` pixels wide from a to b covers, per pixel:
// 2 surely (its centre inside the run the line's columns give, away from
// the ends and the long sides), 1 maybe (within a pixel of an end, where
// the diamond rule decides, or on a side's edge), 0 not.
void markSegment(WindowPoint a, WindowPoint b, int width, int w, int h, std::vector<uint8_t>& cover) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double cx = i + 0.5, cy = j + 0.5;
            // Along the major axis u, across it v.
            const double u = xMajor ? cx : cy, v = xMajor ? cy : cx;
            const double ua = xMajor ? a.x : a.y, ub = xMajor ? b.x : b.y;
            const double va = xMajor ? a.y : a.x, vb = xMajor ? b.y : b.x;
            const double lo = std::min(ua, ub), hi = std::max(ua, ub);
            if (u < lo - 1.0 || u > hi + 1.0) continue;
            const double t = std::min(1.0, std::max(0.0, (u - ua) / (ub - ua)));
            const double off = std::fabs(v - (va + (vb - va) * t));
            const double half = width * 0.5;
            if (off > half + 0.5) continue;
            uint8_t mark = 1;
            if (u > lo + 1.0 && u < hi - 1.0 && off < half - 0.02) mark = 2;
            else if (off > half + 0.02 && (u < lo || u > hi)) mark = 0;
            else if (off > half + 0.02) mark = 0;
            if (mark > cover[std::size_t(j) * w + i]) cover[std::size_t(j) * w + i] = mark;
        }
}

struct LineCase {
    const char* name;
    GLenum mode;
    float width;
    bool tilted;   // a perspective view of a turned plane, else pixel coordinates
    Source source;
};

const LineCase kCases[] = {
    {"lines 4 wide", GL_LINES, 4.0f, false, kImmediate},
    {"strip 3 wide", GL_LINE_STRIP, 3.0f, false, kImmediate},
    {"loop 6 wide", GL_LINE_LOOP, 6.0f, false, kImmediate},
    {"strip 4 wide in perspective", GL_LINE_STRIP, 4.0f, true, kImmediate},
    {"lines 5 wide from arrays", GL_LINES, 5.0f, false, kArrays},
    {"strip 2.6 wide (drawn 3) in perspective from arrays", GL_LINE_STRIP, 2.6f, true, kArrays},
    {"strip 4 wide in perspective from a display list", GL_LINE_STRIP, 4.0f, true, kList},
    {"lines 1 wide", GL_LINES, 1.0f, false, kImmediate},
};

class WideLines : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        tglViewport(0, 0, kWidth, kHeight);
        for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_FOG, GL_LIGHTING, GL_CULL_FACE, GL_ALPHA_TEST})
            tglDisable(cap);
        tglShadeModel(GL_SMOOTH);
        tglClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        tglClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        tglLineWidth(1.0f);
        tglShadeModel(GL_SMOOTH);
        tglDisable(GL_CULL_FACE);
        tglDisable(GL_POLYGON_OFFSET_FILL);
        GlTest::TearDown();
    }
};

TEST_F(WideLines, CoverThePixelsOfGlsWideLines) {
    for (const LineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        tglClear(GL_COLOR_BUFFER_BIT);
        if (c.tilted)
            tiltedView(kWidth, kHeight);
        else
            pixelView(kWidth, kHeight);
        const int count = c.mode == GL_LINE_LOOP ? 5 : 10;
        const std::vector<Point> points = seededPoints(count, 7u + uint32_t(c.mode), kWidth, kHeight);
        tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        tglLineWidth(c.width);
        draw(c.mode, c.source, points);
        EXPECT_TRUE(noGlError()) << "after drawing the lines";
        const std::vector<Rgba8> picture = readPixels(0, 0, kWidth, kHeight);

        float mv[16], pr[16];
        tglGetFloatv(GL_MODELVIEW_MATRIX, mv);
        tglGetFloatv(GL_PROJECTION_MATRIX, pr);
        std::vector<WindowPoint> at;
        for (const Point& p : points) at.push_back(toWindow(p, mv, pr, kWidth, kHeight));
        std::vector<uint8_t> cover(std::size_t(kWidth) * kHeight, 0);
        const int pixels = std::max(1, int(std::lround(c.width)));
        const std::size_t n = at.size();
        const std::size_t step = c.mode == GL_LINES ? 2 : 1;
        for (std::size_t i = 0; i + 1 < n; i += step) markSegment(at[i], at[i + 1], pixels, kWidth, kHeight, cover);
        if (c.mode == GL_LINE_LOOP) markSegment(at[n - 1], at[0], pixels, kWidth, kHeight, cover);

        int sure = 0, missed = 0, stray = 0, lit = 0;
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const bool on = picture[i].r > 128;
            lit += on;
            if (cover[i] == 2) {
                ++sure;
                missed += !on;
            }
            if (cover[i] == 0 && on) ++stray;
        }
        EXPECT_GT(sure, 100);
        EXPECT_EQ(missed, 0) << "of " << sure << " pixels the lines surely cover";
        EXPECT_EQ(stray, 0) << "lit where no line reaches (" << lit << " lit)";
    }
}

// Smooth colours run along the line and stay the same across it; under
// GL_FLAT the whole line is its second vertex's colour, as in GL.
TEST_F(WideLines, ColoursRunAlongTheLineAndFlatTakesTheSecondVertexs) {
    pixelView(kWidth, kHeight);
    tglLineWidth(5.0f);
    for (const GLenum shade : {GLenum(GL_SMOOTH), GLenum(GL_FLAT)}) {
        SCOPED_TRACE(shade == GL_FLAT ? "flat" : "smooth");
        tglClear(GL_COLOR_BUFFER_BIT);
        tglShadeModel(shade);
        tglBegin(GL_LINES);
        tglColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        tglVertex2f(40.0f, 60.3f);
        tglColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        tglVertex2f(200.0f, 70.7f);
        tglEnd();
        EXPECT_TRUE(noGlError()) << "after drawing the line";
        for (const int x : {50, 120, 190}) {
            const double y = 60.3 + (70.7 - 60.3) * (x + 0.5 - 40.0) / 160.0;
            const int middle = int(std::floor(y));
            // Five rows, the middle one the line's own.
            const Rgba8 centre = readPixel(x, middle);
            for (int row = middle - 2; row <= middle + 2; ++row) {
                const Rgba8 p = readPixel(x, row);
                EXPECT_NEAR(p.r, centre.r, 1) << x << "," << row;
                EXPECT_NEAR(p.b, centre.b, 1) << x << "," << row;
            }
            EXPECT_EQ(readPixel(x, middle - 4).b + readPixel(x, middle + 4).b, 0) << "wider than 5 at " << x;
            const double along = (x + 0.5 - 40.0) / 160.0;
            if (shade == GL_FLAT) {
                EXPECT_EQ(centre.r, 0) << x;
                EXPECT_EQ(centre.b, 255) << x;
            } else {
                EXPECT_NEAR(centre.r, 255.0 * (1.0 - along), 3.0) << x;
                EXPECT_NEAR(centre.b, 255.0 * along, 3.0) << x;
            }
        }
    }
}

// Face culling and polygon offset are for polygons: GL never culls or
// offsets a line, so neither may touch the quads that draw a wide one, and
// both are on again after it.
TEST_F(WideLines, CullingAndPolygonOffsetLeaveThemAlone) {
    pixelView(kWidth, kHeight);
    tglLineWidth(4.0f);
    const std::vector<Point> points = seededPoints(10, 11u, kWidth, kHeight);
    tglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    auto litPixels = [&] {
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(GL_LINE_STRIP, kImmediate, points);
        int lit = 0;
        for (const Rgba8& p : readPixels(0, 0, kWidth, kHeight)) lit += p.r > 128;
        return lit;
    };
    const int plain = litPixels();
    EXPECT_GT(plain, 500);
    tglEnable(GL_CULL_FACE);
    tglCullFace(GL_FRONT_AND_BACK);
    EXPECT_EQ(litPixels(), plain) << "culled";
    // Drawn at depth 0.6 behind a clear depth of 0.58: offset quads would
    // come in front of it.
    tglEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -1.0e6f);   // some 0.06 nearer at 24 bits of depth
    tglEnable(GL_DEPTH_TEST);
    tglDepthFunc(GL_LESS);
    tglClearDepth(0.58);
    tglMatrixMode(GL_MODELVIEW);
    tglTranslatef(0.0f, 0.0f, -0.2f);   // depth 0.6: behind the clear
    EXPECT_EQ(litPixels(), 0) << "offset in front of the clear depth";
    tglDisable(GL_POLYGON_OFFSET_FILL);
    EXPECT_EQ(litPixels(), 0);
    tglDisable(GL_DEPTH_TEST);
    tglClearDepth(1.0);
    tglEnable(GL_POLYGON_OFFSET_FILL);
    EXPECT_TRUE(noGlError()) << "after drawing the lines";
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_TRUE(glOn(GL_POLYGON_OFFSET_FILL));
    glPolygonOffset(0.0f, 0.0f);
    tglCullFace(GL_BACK);
}

// The width as asked is what the layer reports and what the attribute
// stack keeps. On ES the driver is never asked for more than 1, the only
// width ES promises: the pictures above were drawn on a driver line width
// of 1, as a context whose GL_ALIASED_LINE_WIDTH_RANGE is [1, 1] (WebGL 2's)
// would draw them.
TEST_F(WideLines, TheWidthIsTheLayersAndTheDriverStaysAtOneOnEs) {
    pixelView(kWidth, kHeight);
    tglLineWidth(5.0f);
    draw(GL_LINES, kImmediate, seededPoints(4, 3u, kWidth, kHeight));
    EXPECT_TRUE(noGlError()) << "after drawing the lines";
    GLfloat width = 0.0f;
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 5.0f);
    GLfloat driver = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &driver);
    EXPECT_EQ(driver, testGlIsEs() ? 1.0f : 5.0f);

    tglPushAttrib(GL_LINE_BIT);
    tglLineWidth(3.0f);
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    tglPopAttrib();
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 5.0f) << "put back by the pop";

    // A width not above 0 is refused and changes nothing.
    tglLineWidth(0.0f);
    EXPECT_EQ(tglGetError(), GLenum(GL_INVALID_VALUE));
    tglGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 5.0f);
}

}  // namespace
