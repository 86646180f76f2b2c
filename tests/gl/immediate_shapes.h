#pragma once
// The primitives both immediate-mode picture tests draw (desktop GL's
// glBegin and the ES backend's triangles) and the picture GL's rules give
// each: a pixel is lit when its centre lies inside the primitive, and under
// GL_FLAT it takes the colour of the primitive's provoking vertex (a quad's
// last, a quad strip's fourth of each quad, a polygon's first). Corners lie
// on a quarter-pixel grid and no pixel centre lies on an edge, so the
// picture does not depend on how a rasteriser breaks ties: desktop GL and
// ES must both give exactly it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/gl.h"
#include "app/gl/layer.h"

namespace immediate_shapes {

constexpr int kSize = 32;   // the test viewport, square

struct Corner {
    float x, y;   // window pixels, multiples of 1/4
};

struct Shape {
    const char* name;
    GLenum mode;
    std::vector<Corner> corners;
};

// Each vertex's colour under GL_FLAT, none black (the clear colour); 0x33
// and 0xff are exact in 8 bits.
constexpr uint8_t kPalette[8][3] = {{0xff, 0, 0},    {0, 0xff, 0},       {0, 0, 0xff},    {0xff, 0xff, 0},
                                    {0, 0xff, 0xff}, {0xff, 0x33, 0xff}, {0x33, 0x33, 0}, {0x33, 0xff, 0x33}};

// The quad and the polygon run counter-clockwise, the quad strip's quads clockwise.
inline const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        {"quad", GL_QUADS, {{3.25f, 2.5f}, {26.75f, 5.25f}, {24.25f, 28.0f}, {5.75f, 22.25f}}},
        {"polygon",
         GL_POLYGON,
         {{16.25f, 2.25f}, {27.75f, 9.25f}, {28.25f, 21.75f}, {15.75f, 29.25f}, {4.25f, 22.75f}, {3.75f, 8.25f}}},
        {"quad strip",
         GL_QUAD_STRIP,
         {{2.25f, 4.5f},
          {3.75f, 26.25f},
          {10.75f, 6.25f},
          {11.25f, 25.0f},
          {20.75f, 3.5f},
          {19.25f, 28.75f},
          {29.75f, 7.75f},
          {28.25f, 23.25f}}},
    };
    return table;
}

// The corner in clip coordinates for a kSize x kSize viewport (exact: a
// quarter pixel is 1/64 of the clip range).
inline float clipX(const Corner& c) { return c.x / (kSize / 2.0f) - 1.0f; }
inline float clipY(const Corner& c) { return c.y / (kSize / 2.0f) - 1.0f; }

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// GL's pieces of a shape: boundaries in order and the provoking vertex.
struct Piece {
    std::vector<int> boundary;
    int provoking;
};

inline std::vector<Piece> pieces(const Shape& shape) {
    const int n = int(shape.corners.size());
    std::vector<Piece> out;
    if (shape.mode == GL_QUADS)
        for (int i = 0; i + 4 <= n; i += 4) out.push_back({{i, i + 1, i + 2, i + 3}, i + 3});
    if (shape.mode == GL_QUAD_STRIP)
        for (int i = 0; i + 4 <= n; i += 2) out.push_back({{i, i + 1, i + 3, i + 2}, i + 3});
    if (shape.mode == GL_POLYGON) {
        Piece p{{}, 0};
        for (int i = 0; i < n; ++i) p.boundary.push_back(i);
        out.push_back(p);
    }
    return out;
}

// Twice the signed area, in quarter pixels squared (exact).
inline long long twiceArea(const Shape& shape, const Piece& piece) {
    long long sum = 0;
    for (std::size_t k = 0; k < piece.boundary.size(); ++k) {
        const Corner& a = shape.corners[piece.boundary[k]];
        const Corner& b = shape.corners[piece.boundary[(k + 1) % piece.boundary.size()]];
        sum += (long long)(a.x * 4) * (long long)(b.y * 4) - (long long)(b.x * 4) * (long long)(a.y * 4);
    }
    return sum;
}

// The picture of `shape` (bottom row first), black where nothing is drawn.
// `facing`: +1 draws only counter-clockwise pieces (back faces culled), -1
// only clockwise ones, 0 both. Fails the test when a pixel centre lies on an
// edge (the fixture would then depend on tie-breaking) or a piece is not convex.
inline std::vector<Rgb> expectedPicture(const Shape& shape, int facing) {
    std::vector<Rgb> picture(kSize * kSize, Rgb{0, 0, 0});
    for (const Piece& piece : pieces(shape)) {
        const long long area = twiceArea(shape, piece);
        EXPECT_NE(area, 0) << shape.name;
        const int sign = area > 0 ? 1 : -1;
        if (facing != 0 && sign != facing) continue;
        const std::size_t m = piece.boundary.size();
        for (std::size_t k = 0; k < m; ++k) {
            // Convex: every corner turns the same way.
            const Corner& a = shape.corners[piece.boundary[k]];
            const Corner& b = shape.corners[piece.boundary[(k + 1) % m]];
            const Corner& c = shape.corners[piece.boundary[(k + 2) % m]];
            const double turn = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
            EXPECT_GT(turn * sign, 0.0) << shape.name << ": not convex at corner " << k;
        }
        const uint8_t* colour = kPalette[piece.provoking];
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const long long px = 4 * x + 2, py = 4 * y + 2;   // the centre, in quarter pixels
                bool inside = true;
                for (std::size_t k = 0; k < m; ++k) {
                    const Corner& a = shape.corners[piece.boundary[k]];
                    const Corner& b = shape.corners[piece.boundary[(k + 1) % m]];
                    const long long ax = (long long)(a.x * 4), ay = (long long)(a.y * 4);
                    const long long bx = (long long)(b.x * 4), by = (long long)(b.y * 4);
                    const long long e = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
                    EXPECT_NE(e, 0) << shape.name << ": pixel " << x << "," << y << " on an edge";
                    if (e * sign < 0) inside = false;
                }
                if (inside) picture[y * kSize + x] = Rgb{colour[0], colour[1], colour[2]};
            }
        }
    }
    return picture;
}

// The current read buffer's kSize x kSize corner as RGB.
inline std::vector<Rgb> readPicture() {
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    tglPixelStorei(GL_PACK_ALIGNMENT, 1);
    tglReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<Rgb> picture(kSize * kSize);
    for (int i = 0; i < kSize * kSize; ++i) picture[i] = Rgb{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
    return picture;
}

// How many pixels differ, and the first one in the failure message.
inline void expectSamePicture(const std::vector<Rgb>& got, const std::vector<Rgb>& want, const char* what) {
    int differing = 0, first = -1;
    for (int i = 0; i < kSize * kSize; ++i)
        if (!(got[i] == want[i])) {
            if (first < 0) first = i;
            ++differing;
        }
    int lit = 0;
    for (const Rgb& p : want) lit += !(p == Rgb{0, 0, 0});
    EXPECT_EQ(differing, 0) << what << ": first at " << first % kSize << "," << first / kSize << " got "
                            << int(got[first < 0 ? 0 : first].r) << "," << int(got[first < 0 ? 0 : first].g) << ","
                            << int(got[first < 0 ? 0 : first].b) << " want " << int(want[first < 0 ? 0 : first].r)
                            << "," << int(want[first < 0 ? 0 : first].g) << "," << int(want[first < 0 ? 0 : first].b)
                            << " (" << lit << " pixels lit in the expected picture)";
}

// Faces culled and which pieces remain.
struct Culling {
    const char* name;
    bool enabled;
    GLenum face;
    int facing;   // for expectedPicture
};
inline const Culling kCullings[] = {
    {"no culling", false, GL_BACK, 0},
    {"back faces culled", true, GL_BACK, 1},
    {"front faces culled", true, GL_FRONT, -1},
};

// Clears to black and sets the culling (the same calls on both APIs); the
// caller then draws.
inline void startPicture(const Culling& culling) {
    if (culling.enabled)
        tglEnable(GL_CULL_FACE);
    else
        tglDisable(GL_CULL_FACE);
    tglCullFace(culling.face);
    tglClearColor(0, 0, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace immediate_shapes
