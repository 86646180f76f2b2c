// Immediate mode and client arrays turned into what OpenGL ES draws: which
// triangles (or lines, points) each of glBegin's modes becomes, in GL's
// winding and with GL's flat-shading vertex last, and what the record of
// current attributes gives each vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/gl/es_immediate.h"

namespace {

using Indices = std::vector<uint32_t>;

struct TriangulateCase {
    const char* name;
    GLenum mode;
    int count;
    GLenum drawn;
    Indices indices;
    GLenum shade = 0;   // the shade model it holds under; 0 for both
};

// Flat quads and quad strips are cut along the diagonal through the vertex
// that gives them their flat colour, and each triangle is turned to end
// with it; smooth quads along the other diagonal, as desktop Mesa cuts them;
// polygons fan from their first vertex and end each triangle with it.
const TriangulateCase kTriangulateCases[] = {
    {"one quad", GL_QUADS, 4, GL_TRIANGLES, {0, 1, 3, 1, 2, 3}, GL_FLAT},
    {"two quads", GL_QUADS, 8, GL_TRIANGLES, {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}, GL_FLAT},
    {"quad and three extra vertices", GL_QUADS, 7, GL_TRIANGLES, {0, 1, 3, 1, 2, 3}, GL_FLAT},
    {"one smooth quad", GL_QUADS, 4, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}, GL_SMOOTH},
    {"two smooth quads", GL_QUADS, 8, GL_TRIANGLES, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, GL_SMOOTH},
    {"smooth quad and three extra vertices", GL_QUADS, 7, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}, GL_SMOOTH},
    {"three vertices, no quad", GL_QUADS, 3, GL_TRIANGLES, {}},
    {"quad strip of one", GL_QUAD_STRIP, 4, GL_TRIANGLES, {2, 0, 3, 0, 1, 3}},
    {"quad strip of two", GL_QUAD_STRIP, 6, GL_TRIANGLES, {2, 0, 3, 0, 1, 3, 4, 2, 5, 2, 3, 5}},
    {"quad strip with an odd vertex", GL_QUAD_STRIP, 5, GL_TRIANGLES, {2, 0, 3, 0, 1, 3}},
    {"quad strip of three vertices", GL_QUAD_STRIP, 3, GL_TRIANGLES, {}},
    {"triangle as polygon", GL_POLYGON, 3, GL_TRIANGLES, {1, 2, 0}},
    {"pentagon", GL_POLYGON, 5, GL_TRIANGLES, {1, 2, 0, 2, 3, 0, 3, 4, 0}},
    {"polygon of two vertices", GL_POLYGON, 2, GL_TRIANGLES, {}},
    {"empty polygon", GL_POLYGON, 0, GL_TRIANGLES, {}},
    {"fan", GL_TRIANGLE_FAN, 5, GL_TRIANGLES, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    {"fan of two", GL_TRIANGLE_FAN, 2, GL_TRIANGLES, {}},
    {"strip", GL_TRIANGLE_STRIP, 5, GL_TRIANGLES, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
    {"triangles and a spare", GL_TRIANGLES, 7, GL_TRIANGLES, {0, 1, 2, 3, 4, 5}},
    {"lines and a spare", GL_LINES, 5, GL_LINES, {0, 1, 2, 3}},
    {"line strip", GL_LINE_STRIP, 3, GL_LINE_STRIP, {0, 1, 2}},
    {"line strip of one", GL_LINE_STRIP, 1, GL_LINE_STRIP, {}},
    {"line loop", GL_LINE_LOOP, 3, GL_LINE_LOOP, {0, 1, 2}},
    {"points", GL_POINTS, 2, GL_POINTS, {0, 1}},
    {"not a mode", GL_QUADS + 100, 4, GL_TRIANGLES, {}},
};

TEST(EsTriangulate, EachModeGivesTheseIndices) {
    for (const TriangulateCase& c : kTriangulateCases) {
        for (GLenum shade : {GL_FLAT, GL_SMOOTH}) {
            if (c.shade && c.shade != shade) continue;
            const EsPrimitive p = esTriangulate(c.mode, c.count, shade);
            EXPECT_EQ(p.mode, c.drawn) << c.name << (shade == GL_FLAT ? ", flat" : ", smooth");
            EXPECT_EQ(p.indices, c.indices) << c.name << (shade == GL_FLAT ? ", flat" : ", smooth");
        }
    }
}

// GL's own account of a filled mode, written independently of the
// triangulation under test: the primitives `count` vertices make, each as
// its boundary in order and the vertex GL_FLAT takes its colour from.
struct GlPrimitive {
    Indices boundary;
    uint32_t provoking;
};

std::vector<GlPrimitive> glPrimitives(GLenum mode, uint32_t n) {
    std::vector<GlPrimitive> out;
    switch (mode) {
    case GL_TRIANGLES:
        for (uint32_t i = 0; i + 3 <= n; i += 3) out.push_back({{i, i + 1, i + 2}, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
        for (uint32_t i = 0; i + 3 <= n; ++i)
            out.push_back({i % 2 ? Indices{i + 1, i, i + 2} : Indices{i, i + 1, i + 2}, i + 2});
        break;
    case GL_TRIANGLE_FAN:
        for (uint32_t i = 1; i + 2 <= n; ++i) out.push_back({{0, i, i + 1}, i + 1});
        break;
    case GL_QUADS:
        for (uint32_t i = 0; i + 4 <= n; i += 4) out.push_back({{i, i + 1, i + 2, i + 3}, i + 3});
        break;
    case GL_QUAD_STRIP:
        for (uint32_t i = 0; i + 4 <= n; i += 2) out.push_back({{i, i + 1, i + 3, i + 2}, i + 3});
        break;
    case GL_POLYGON: {
        GlPrimitive p{{}, 0};
        for (uint32_t i = 0; i < n; ++i) p.boundary.push_back(i);
        if (n >= 3) out.push_back(p);
        break;
    }
    }
    return out;
}

struct Point {
    double x, y;
};

// Vertices that make every primitive of the mode convex and not flat:
// strips zigzag between two rows, fans and polygons lie on a circle, quads
// are separate squares.
std::vector<Point> placeVertices(GLenum mode, int n) {
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        switch (mode) {
        case GL_TRIANGLE_STRIP:
        case GL_QUAD_STRIP: v.push_back({double(i / 2), double(i % 2)}); break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON: {
            const double a = 2.0 * M_PI * i / n;
            v.push_back({std::cos(a), std::sin(a)});
            break;
        }
        default: {
            // Corners of square i/4 (quads) or of triangle i/3, counter-clockwise.
            const Point corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int per = mode == GL_QUADS ? 4 : 3;
            v.push_back({corners[i % per].x + 3.0 * (i / per), corners[i % per].y});
        }
        }
    }
    return v;
}

double signedArea(const std::vector<Point>& v, const Indices& boundary) {
    double area = 0;
    for (std::size_t k = 0; k < boundary.size(); ++k) {
        const Point& a = v[boundary[k]];
        const Point& b = v[boundary[(k + 1) % boundary.size()]];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// For every filled mode, both shade models and a range of vertex counts:
// each GL primitive becomes triangles of its own vertices that cover
// exactly its area, all facing the way it faces (so culling keeps or drops
// the same ones), under GL_FLAT each ending with the vertex GL_FLAT colours
// it with.
TEST(EsTriangulate, TrianglesKeepGlsAreaWindingAndFlatColour) {
    for (GLenum mode : {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON}) {
        for (GLenum shade : {GL_FLAT, GL_SMOOTH}) {
            for (int n = 0; n <= 13; ++n) {
                const std::vector<Point> v = placeVertices(mode, n);
                const std::vector<GlPrimitive> gl = glPrimitives(mode, uint32_t(n));
                const EsPrimitive es = esTriangulate(mode, n, shade);
                ASSERT_EQ(es.mode, GLenum(GL_TRIANGLES));
                ASSERT_EQ(es.indices.size() % 3, 0u);
                std::size_t t = 0;   // next ES triangle
                for (std::size_t k = 0; k < gl.size(); ++k) {
                    const GlPrimitive& p = gl[k];
                    const double area = signedArea(v, p.boundary);
                    ASSERT_NE(area, 0.0) << "fixture: flat primitive";
                    double covered = 0;
                    for (std::size_t s = 0; s + 2 < p.boundary.size(); ++s, ++t) {
                        ASSERT_LT(3 * t + 2, es.indices.size()) << mode << " n=" << n << " primitive " << k;
                        const Indices tri(es.indices.begin() + 3 * t, es.indices.begin() + 3 * t + 3);
                        for (uint32_t i : tri)
                            EXPECT_NE(std::find(p.boundary.begin(), p.boundary.end(), i), p.boundary.end())
                                << mode << " n=" << n << " primitive " << k;
                        const double part = signedArea(v, tri);
                        EXPECT_GT(part * area, 0.0) << "winding, mode " << mode << " n=" << n << " primitive " << k;
                        covered += part;
                        if (shade == GL_FLAT) {
                            EXPECT_EQ(tri[2], p.provoking)
                                << "flat colour, mode " << mode << " n=" << n << " primitive " << k;
                        }
                    }
                    EXPECT_NEAR(covered, area, 1e-12) << mode << " n=" << n << " primitive " << k;
                }
                EXPECT_EQ(3 * t, es.indices.size()) << "extra triangles, mode " << mode << " n=" << n;
            }
        }
    }
}

void expectVertex(const EsVertex& v, std::initializer_list<float> position, std::initializer_list<float> color,
                  std::initializer_list<float> tex0, std::initializer_list<float> tex1, const char* what) {
    EXPECT_EQ(std::vector<float>(v.position, v.position + 4), std::vector<float>(position)) << what;
    EXPECT_EQ(std::vector<float>(v.color, v.color + 4), std::vector<float>(color)) << what;
    EXPECT_EQ(std::vector<float>(v.texCoord[0], v.texCoord[0] + 4), std::vector<float>(tex0)) << what;
    EXPECT_EQ(std::vector<float>(v.texCoord[1], v.texCoord[1] + 4), std::vector<float>(tex1)) << what;
}

// The way the engine's glyphs and screen quads are given: attributes set
// before each vertex stay current for the next vertices and after glEnd.
TEST(EsImmediateRecord, VerticesTakeTheCurrentAttributes) {
    EsImmediate im;
    expectVertex(im.current, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, "GL's initial values");
    esColor4f(im, 0.25f, 0.5f, 0.75f, 0.125f);
    esBegin(im, GL_QUADS);
    esTexCoord2f(im, 1, 2);
    esVertex2f(im, -1, 1);
    esMultiTexCoord2f(im, GL_TEXTURE1, 3, 4);
    esColor3f(im, 1, 0, 0);
    const float p[3] = {5, 6, 7};
    esVertex3fv(im, p);
    const float c[4] = {0, 1, 0, 0.5f};
    esColor4fv(im, c);
    esVertex3f(im, 8, 9, 10);
    esVertex2f(im, 11, 12);
    const EsPrimitive drawn = esEnd(im);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(im.vertices.size(), 4u);
    expectVertex(im.vertices[0], {-1, 1, 0, 1}, {0.25f, 0.5f, 0.75f, 0.125f}, {1, 2, 0, 1}, {0, 0, 0, 1}, "first");
    expectVertex(im.vertices[1], {5, 6, 7, 1}, {1, 0, 0, 1}, {1, 2, 0, 1}, {3, 4, 0, 1}, "second");
    expectVertex(im.vertices[2], {8, 9, 10, 1}, {0, 1, 0, 0.5f}, {1, 2, 0, 1}, {3, 4, 0, 1}, "third");
    expectVertex(im.vertices[3], {11, 12, 0, 1}, {0, 1, 0, 0.5f}, {1, 2, 0, 1}, {3, 4, 0, 1}, "fourth");
    EXPECT_EQ(drawn.indices, (Indices{0, 1, 2, 0, 2, 3})) << "smooth, GL's initial shade model";
    expectVertex(im.current, {0, 0, 0, 1}, {0, 1, 0, 0.5f}, {1, 2, 0, 1}, {3, 4, 0, 1}, "current after glEnd");

    // The next primitive starts empty.
    esBegin(im, GL_LINES);
    esVertex2f(im, 0, 0);
    EXPECT_EQ(im.vertices.size(), 1u);
    EXPECT_TRUE(esEnd(im).indices.empty()) << "a line needs two vertices";
}

// What GL reports as errors is recorded as GL would, and what GL ignores
// (a vertex outside glBegin/glEnd) draws nothing.
TEST(EsImmediateRecord, MisuseIsRecordedAsGlsErrors) {
    struct Case {
        const char* name;
        void (*calls)(EsImmediate&);
        GLenum error;
    };
    const Case cases[] = {
        {"glEnd without glBegin", [](EsImmediate& im) { esEnd(im); }, GL_INVALID_OPERATION},
        {"glBegin twice", [](EsImmediate& im) { esBegin(im, GL_QUADS), esBegin(im, GL_QUADS); }, GL_INVALID_OPERATION},
        {"not a mode", [](EsImmediate& im) { esBegin(im, GL_QUADS + 100); }, GL_INVALID_ENUM},
        {"unit beyond the attributes", [](EsImmediate& im) { esMultiTexCoord2f(im, GL_TEXTURE0 + kEsTextureUnits, 0, 0); },
         GL_INVALID_ENUM},
        {"vertex outside", [](EsImmediate& im) { esVertex2f(im, 0, 0); }, GL_NO_ERROR},
        {"not a shade model", [](EsImmediate& im) { esShadeModel(im, GL_QUADS); }, GL_INVALID_ENUM},
        {"shade model inside glBegin", [](EsImmediate& im) { esBegin(im, GL_QUADS), esShadeModel(im, GL_FLAT); },
         GL_INVALID_OPERATION},
    };
    for (const Case& c : cases) {
        EsImmediate im;
        c.calls(im);
        EXPECT_EQ(esTakeError(im), c.error) << c.name;
        EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR)) << c.name << ": read once";
        EXPECT_TRUE(im.vertices.empty()) << c.name;
    }
    // A bad mode starts no primitive: the vertices after it are dropped.
    EsImmediate im;
    esBegin(im, GL_QUADS + 100);
    esVertex2f(im, 0, 0);
    EXPECT_TRUE(im.vertices.empty());
    EXPECT_FALSE(im.inside);
}

// The engine's meshes and particles: positions, 3- or 4-float colours,
// normals and texture coordinates from arrays, indexed; what has no enabled
// array comes from the current attributes, and the indices are rebased onto
// the vertices they reach.
TEST(EsClientArrays, DrawElementsGathersTheVerticesTheIndicesReach) {
    EsImmediate im;
    EsClientArrays arrays;
    esColor4f(im, 0.5f, 0.5f, 0.5f, 0.5f);
    // Vertex k at (k, 10k, 100k); a stride of 4 floats with one spare.
    std::vector<float> positions;
    for (int k = 0; k < 10; ++k) positions.insert(positions.end(), {float(k), 10.0f * k, 100.0f * k, -1.0f});
    std::vector<float> normals, tex, tangents;
    for (int k = 0; k < 10; ++k) {
        normals.insert(normals.end(), {0.0f, 0.0f, float(k)});
        tex.insert(tex.end(), {float(k), float(-k)});
        tangents.insert(tangents.end(), {1.0f, float(k), 0.0f, -1.0f});
    }
    esEnableClientState(im, arrays, GL_VERTEX_ARRAY);
    esVertexPointer(im, arrays, 3, GL_FLOAT, 4 * sizeof(float), positions.data());
    esEnableClientState(im, arrays, GL_NORMAL_ARRAY);
    esNormalPointer(im, arrays, GL_FLOAT, 0, normals.data());
    esClientActiveTexture(im, arrays, GL_TEXTURE1);
    esEnableClientState(im, arrays, GL_TEXTURE_COORD_ARRAY);
    esTexCoordPointer(im, arrays, 2, GL_FLOAT, 0, tex.data());
    // Unit 7 holds the meshes' tangents, the tangent attribute of a vertex.
    esClientActiveTexture(im, arrays, GL_TEXTURE7);
    esEnableClientState(im, arrays, GL_TEXTURE_COORD_ARRAY);
    esTexCoordPointer(im, arrays, 4, GL_FLOAT, 0, tangents.data());
    esClientActiveTexture(im, arrays, GL_TEXTURE0);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));

    const uint16_t quad[] = {6, 5, 8, 7};
    std::vector<EsVertex> vertices;
    EsPrimitive drawn = esDrawElements(im, arrays, GL_QUADS, 4, GL_UNSIGNED_SHORT, quad, vertices);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    ASSERT_EQ(vertices.size(), 4u) << "elements 5 to 8";
    for (int k = 5; k <= 8; ++k) {
        const EsVertex& v = vertices[k - 5];
        EXPECT_EQ(std::vector<float>(v.position, v.position + 4),
                  (std::vector<float>{float(k), 10.0f * k, 100.0f * k, 1.0f}));
        EXPECT_EQ(std::vector<float>(v.color, v.color + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(v.normal[2], float(k));
        EXPECT_EQ(std::vector<float>(v.texCoord[1], v.texCoord[1] + 4),
                  (std::vector<float>{float(k), float(-k), 0.0f, 1.0f}));
        EXPECT_EQ(std::vector<float>(v.texCoord[0], v.texCoord[0] + 4), (std::vector<float>{0, 0, 0, 1}));
        EXPECT_EQ(std::vector<float>(v.tangent, v.tangent + 4), (std::vector<float>{1.0f, float(k), 0.0f, -1.0f}));
    }
    // The quad 6, 5, 8, 7 as a quad of its own (rebased: 1, 0, 3, 2), cut
    // from its first corner to its third when smooth, through its last when flat.
    EXPECT_EQ(drawn.indices, (Indices{1, 0, 3, 1, 3, 2}));
    esShadeModel(im, GL_FLAT);
    drawn = esDrawElements(im, arrays, GL_QUADS, 4, GL_UNSIGNED_SHORT, quad, vertices);
    EXPECT_EQ(drawn.indices, (Indices{1, 0, 2, 0, 3, 2}));
    esShadeModel(im, GL_SMOOTH);

    // Three-float colours (the meshes') get alpha 1; the current colour is
    // not changed by drawing from an array.
    const float colours[] = {0.25f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    esEnableClientState(im, arrays, GL_COLOR_ARRAY);
    esColorPointer(im, arrays, 3, GL_FLOAT, 0, colours);
    const uint32_t triangle[] = {0, 1, 2};
    drawn = esDrawElements(im, arrays, GL_TRIANGLES, 3, GL_UNSIGNED_INT, triangle, vertices);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(std::vector<float>(vertices[0].color, vertices[0].color + 4),
              (std::vector<float>{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>(vertices[2].color, vertices[2].color + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(drawn.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(im.current.color[0], 0.5f);

    // Without a vertex array GL draws nothing.
    esDisableClientState(im, arrays, GL_VERTEX_ARRAY);
    drawn = esDrawElements(im, arrays, GL_TRIANGLES, 3, GL_UNSIGNED_INT, triangle, vertices);
    EXPECT_TRUE(drawn.indices.empty());
    EXPECT_TRUE(vertices.empty());
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
}

TEST(EsClientArrays, BadArgumentsAreGlsErrors) {
    struct Case {
        const char* name;
        void (*calls)(EsImmediate&, EsClientArrays&);
        GLenum error;
    };
    const Case cases[] = {
        {"no such array", [](EsImmediate& im, EsClientArrays& a) { esEnableClientState(im, a, GL_FOG); }, GL_INVALID_ENUM},
        {"vertex of one component",
         [](EsImmediate& im, EsClientArrays& a) { esVertexPointer(im, a, 1, GL_FLOAT, 0, nullptr); }, GL_INVALID_VALUE},
        {"negative stride",
         [](EsImmediate& im, EsClientArrays& a) { esColorPointer(im, a, 4, GL_FLOAT, -4, nullptr); }, GL_INVALID_VALUE},
        {"colour of shorts",
         [](EsImmediate& im, EsClientArrays& a) { esColorPointer(im, a, 4, GL_SHORT, 0, nullptr); }, GL_INVALID_ENUM},
        {"unit nine",
         [](EsImmediate& im, EsClientArrays& a) { esClientActiveTexture(im, a, GL_TEXTURE0 + 8); }, GL_INVALID_ENUM},
        {"drawing inside glBegin",
         [](EsImmediate& im, EsClientArrays& a) {
             std::vector<EsVertex> v;
             const uint32_t i[] = {0};
             esBegin(im, GL_POINTS);
             esDrawElements(im, a, GL_POINTS, 1, GL_UNSIGNED_INT, i, v);
         },
         GL_INVALID_OPERATION},
        {"index type of floats",
         [](EsImmediate& im, EsClientArrays& a) {
             std::vector<EsVertex> v;
             const float i[] = {0};
             esDrawElements(im, a, GL_POINTS, 1, GL_FLOAT, i, v);
         },
         GL_INVALID_ENUM},
    };
    for (const Case& c : cases) {
        EsImmediate im;
        EsClientArrays arrays;
        c.calls(im, arrays);
        EXPECT_EQ(esTakeError(im), c.error) << c.name;
    }
}

}  // namespace

namespace {

// The engine's glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS) ... glPop
// around its array draws: the arrays, pointers and client unit come back.
TEST(EsClientArrays, PushAndPopKeepTheArraysAsGlDoes) {
    EsImmediate im;
    EsClientArrays arrays;
    EsClientArrayStack stack;
    const float data[4] = {};
    esEnableClientState(im, arrays, GL_NORMAL_ARRAY);
    esNormalPointer(im, arrays, GL_FLOAT, 12, data);
    esPushClientAttrib(im, stack, arrays, GL_CLIENT_ALL_ATTRIB_BITS);
    esDisableClientState(im, arrays, GL_NORMAL_ARRAY);
    esClientActiveTexture(im, arrays, GL_TEXTURE3);
    esEnableClientState(im, arrays, GL_TEXTURE_COORD_ARRAY);
    esVertexPointer(im, arrays, 2, GL_FLOAT, 0, data + 1);
    // A push without the array bit takes a level and restores nothing.
    esPushClientAttrib(im, stack, arrays, GL_CLIENT_PIXEL_STORE_BIT);
    esEnableClientState(im, arrays, GL_COLOR_ARRAY);
    esPopClientAttrib(im, stack, arrays);
    EXPECT_TRUE(arrays.color.enabled);
    esPopClientAttrib(im, stack, arrays);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(arrays.normal.enabled);
    EXPECT_EQ(arrays.normal.stride, 12);
    EXPECT_EQ(arrays.normal.pointer, data);
    EXPECT_FALSE(arrays.color.enabled);
    EXPECT_FALSE(arrays.texCoord[3].enabled);
    EXPECT_EQ(arrays.clientActiveUnit, 0);
    EXPECT_EQ(arrays.vertex.pointer, nullptr);
    EXPECT_TRUE(stack.levels.empty());

    esPopClientAttrib(im, stack, arrays);
    EXPECT_EQ(esTakeError(im), GLenum(GL_STACK_UNDERFLOW));
    for (int i = 0; i < kEsClientStackDepth; ++i) esPushClientAttrib(im, stack, arrays, GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    esPushClientAttrib(im, stack, arrays, GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(esTakeError(im), GLenum(GL_STACK_OVERFLOW));
    EXPECT_EQ(int(stack.levels.size()), kEsClientStackDepth);
}

}  // namespace

namespace {

// Arrays of other types than float: integers read as their values, colour
// bytes normalised (255 is 1), indices as bytes.
TEST(EsClientArrays, ArraysOfOtherTypesReadAsGlReadsThem) {
    EsImmediate im;
    EsClientArrays arrays;
    const int16_t positions[] = {-3, 4, 7, 8};
    const double normals[] = {0.5, -0.25, 1.0, 0, 0, 0};
    const uint8_t colours[] = {255, 51, 0, 102, 0, 0, 0, 0};
    esEnableClientState(im, arrays, GL_VERTEX_ARRAY);
    esVertexPointer(im, arrays, 2, GL_SHORT, 0, positions);
    esEnableClientState(im, arrays, GL_NORMAL_ARRAY);
    esNormalPointer(im, arrays, GL_DOUBLE, 0, normals);
    esEnableClientState(im, arrays, GL_COLOR_ARRAY);
    esColorPointer(im, arrays, 4, GL_UNSIGNED_BYTE, 0, colours);
    const uint8_t indices[] = {0, 1};
    std::vector<EsVertex> vertices;
    const EsPrimitive drawn = esDrawElements(im, arrays, GL_LINES, 2, GL_UNSIGNED_BYTE, indices, vertices);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    EXPECT_EQ(drawn.mode, GLenum(GL_LINES));
    EXPECT_EQ(drawn.indices, (Indices{0, 1}));
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(std::vector<float>(vertices[0].position, vertices[0].position + 4), (std::vector<float>{-3, 4, 0, 1}));
    EXPECT_EQ(std::vector<float>(vertices[1].position, vertices[1].position + 4), (std::vector<float>{7, 8, 0, 1}));
    EXPECT_EQ(std::vector<float>(vertices[0].normal, vertices[0].normal + 3), (std::vector<float>{0.5f, -0.25f, 1.0f}));
    EXPECT_EQ(std::vector<float>(vertices[0].color, vertices[0].color + 4),
              (std::vector<float>{1.0f, 51 / 255.0f, 0.0f, 102 / 255.0f}));
}

}  // namespace
