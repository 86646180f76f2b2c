// Wide lines drawn through the layer by desktop GL and then by the ES
// backend (as quads, app/gl/es_wide_lines.h) on an OpenGL ES 3.0 context,
// compared value for value: walks of short steps as the show draws them,
// long segments every way, a colour per vertex, linear fog, the depth test
// against a slanted surface, GL_FLAT, from immediate mode and the arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_test_helpers.h"
#include "wide_lines_cases.h"

namespace {

using namespace wide_lines;

constexpr int kSize = 128;

struct PictureCase {
    const char* name;
    GLenum mode;
    float width;
    float walk;   // seededPoints' steps, 0 for points anywhere
    bool fog, depth, flat;
    Source source;
};

const PictureCase kPictures[] = {
    {"walk, steps about a pixel, 4 wide", GL_LINE_STRIP, 4.0f, 1.0f, false, false, false, kImmediate},
    {"walk, steps under a pixel, 4 wide", GL_LINE_STRIP, 4.0f, 0.4f, false, false, false, kImmediate},
    {"walk, steps of a few pixels, 4 wide, fog and depth", GL_LINE_STRIP, 4.0f, 3.0f, true, true, false, kImmediate},
    {"lines 5 wide, fog", GL_LINES, 5.0f, 0.0f, true, false, false, kImmediate},
    {"loop 3 wide, depth", GL_LINE_LOOP, 3.0f, 0.0f, false, true, false, kImmediate},
    {"strip 6 wide, flat", GL_LINE_STRIP, 6.0f, 0.0f, false, false, true, kImmediate},
    {"lines 4 wide from arrays, fog and depth", GL_LINES, 4.0f, 0.0f, true, true, false, kArrays},
    {"walk 2 wide from arrays", GL_LINE_STRIP, 2.0f, 1.5f, false, false, false, kArrays},
};

struct Vertex {
    Point p;
    float color[4];
};

std::vector<Vertex> verticesOf(const PictureCase& c, uint32_t seed) {
    const std::vector<Point> points =
        seededPoints(c.walk > 0.0f ? 300 : c.mode == GL_LINE_LOOP ? 6 : 12, seed, kSize, kSize, c.walk);
    std::vector<Vertex> out;
    uint32_t s = seed * 7u + 1u;
    for (const Point& p : points) {
        s = s * 1664525u + 1013904223u;
        out.push_back({p, {float(s >> 24) / 255.0f, float((s >> 16) & 255u) / 255.0f, 1.0f, 1.0f}});
    }
    return out;
}

void drawPicture(const PictureCase& c, const std::vector<Vertex>& vertices) {
    tglViewport(0, 0, kSize, kSize);
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_FOG, GL_LIGHTING, GL_CULL_FACE, GL_ALPHA_TEST})
        tglDisable(cap);
    tglClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    tglClearDepth(1.0);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tiltedView(kSize, kSize);
    tglShadeModel(c.flat ? GL_FLAT : GL_SMOOTH);
    if (c.depth) {
        // A surface slanting through the lines' depths, drawn first.
        tglEnable(GL_DEPTH_TEST);
        tglDepthFunc(GL_LESS);
        tglColor4f(0.2f, 0.2f, 0.2f, 1.0f);
        tglBegin(GL_QUADS);
        tglVertex3f(0.0f, 0.0f, -20.0f);
        tglVertex3f(float(kSize), 0.0f, 20.0f);
        tglVertex3f(float(kSize), float(kSize), 20.0f);
        tglVertex3f(0.0f, float(kSize), -20.0f);
        tglEnd();
    }
    if (c.fog) {
        const GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        tglEnable(GL_FOG);
        tglFogi(GL_FOG_MODE, GL_LINEAR);
        tglFogf(GL_FOG_START, 60.0f);
        tglFogf(GL_FOG_END, 220.0f);
        tglFogfv(GL_FOG_COLOR, colour);
    }
    tglLineWidth(c.width);
    if (c.source == kImmediate) {
        tglBegin(c.mode);
        for (const Vertex& v : vertices) {
            tglColor4fv(v.color);
            tglVertex3f(v.p.x, v.p.y, v.p.z);
        }
        tglEnd();
    } else {
        std::vector<uint16_t> indices;
        for (std::size_t i = 0; i < vertices.size(); ++i) indices.push_back(uint16_t(i));
        tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        tglEnableClientState(GL_VERTEX_ARRAY);
        tglEnableClientState(GL_COLOR_ARRAY);
        tglVertexPointer(3, GL_FLOAT, sizeof(Vertex), &vertices[0].p);
        tglColorPointer(4, GL_FLOAT, sizeof(Vertex), vertices[0].color);
        tglDrawElements(c.mode, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        tglPopClientAttrib();
    }
    tglLineWidth(1.0f);
    tglDisable(GL_FOG);
    tglDisable(GL_DEPTH_TEST);
    tglShadeModel(GL_SMOOTH);
}

std::vector<std::vector<Rgba8>> drawAll(TglBackendChoice backend) {
    std::vector<std::vector<Rgba8>> pictures;
    EXPECT_TRUE(openTestGlContext(kSize, kSize, 0, backend));
    if (::testing::Test::HasFailure()) return pictures;
    for (const PictureCase& c : kPictures) {
        drawPicture(c, verticesOf(c, 5u + uint32_t(&c - kPictures)));
        EXPECT_TRUE(noGlError()) << "after drawing " << c.name;
        pictures.push_back(readPixels(0, 0, kSize, kSize));
    }
    closeTestGlContext();
    return pictures;
}

TEST(WideLinePictures, EsQuadsDrawWhatDesktopGlsWideLinesDraw) {
    const std::vector<std::vector<Rgba8>> desktop = drawAll(TGL_BACKEND_DESKTOP);
    ASSERT_EQ(desktop.size(), std::size(kPictures));
    const std::vector<std::vector<Rgba8>> es = drawAll(TGL_BACKEND_ES);
    ASSERT_EQ(es.size(), std::size(kPictures));
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        SCOPED_TRACE(kPictures[i].name);
        int lit = 0, coverage = 0, worst = 0, off = 0;
        for (std::size_t k = 0; k < desktop[i].size(); ++k) {
            const Rgba8 a = desktop[i][k], b = es[i][k];
            const bool onA = a.r + a.g + a.b > 60, onB = b.r + b.g + b.b > 60;
            lit += onA;
            coverage += onA != onB;
            for (const int d : {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) {
                worst = std::max(worst, d);
                off += d > 1;
            }
        }
        EXPECT_GT(lit, 30) << "desktop GL drew too little to compare with";
        std::printf("%s: %d lit, %d differ in coverage, %d values more than 1 off, largest %d\n", kPictures[i].name,
                    lit, coverage, off, worst);
        // The same pixels lit, and their values the same but for a few where
        // a strip's segments overlap at a turn, a pixel in a hundred at most.
        // Measured on Mesa llvmpipe: coverage the same in every case, 2 values
        // of 402 more than a level off in the walk of steps about a pixel, 8
        // of 31827 in the one with fog and depth, none in the others.
        EXPECT_EQ(coverage, 0);
        EXPECT_LE(off, std::max(2, 3 * lit / 100));
    }
}

}  // namespace
