// Meshes on a real context: display lists, client arrays, drawing and the
// frame counters, the loading-bar step, and the math routines that read
// GL's matrices.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/extensions.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_generators.h"
#include "demo/shader_loader.h"
#include "engine/render/view.h"
#include "gl_test_helpers.h"

namespace {

// glIsList: ES has no lists, and the ES backend's are meshes of its own,
// compiled with one draw or more.
bool isList(GLuint list) {
    if (!tglLayer.es) return glIsList(list);
    const EsLists& lists = esBackend.drawing.lists;
    return list > 0 && list <= lists.lists.size() && !lists.lists[list - 1].draws.empty();
}

class Meshes : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        tglDisable(GL_LIGHTING);
        tglDisable(GL_TEXTURE_2D);
        tglDisable(GL_BLEND);
        tglColor4f(1, 1, 1, 1);
        tglClearColor(0, 0, 0, 0);
        tglClearDepth(1.0);
        tarnOrtho2D();
        tglMatrixMode(GL_PROJECTION);
        tglLoadIdentity();
        tglOrtho(-1, 1, -1, 1, -10, 10);   // looking down -z: +z faces the viewer
        tglMatrixMode(GL_MODELVIEW);
        tglLoadIdentity();
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Window coordinates of the square (-0.5 ... 0.5) under that projection.
    static constexpr int kBoxLeft = kWidth / 4, kBoxRight = 3 * kWidth / 4;
    static constexpr int kBoxBottom = kHeight / 4, kBoxTop = 3 * kHeight / 4;
};


TEST_F(Meshes, EveryMeshCreatedDuringStartUpTakesOneLoadingStep) {
    AppState.startupDone = 0;
    int32_t before = loadingSteps;
    Mesh* sky = tarnNewSphere(64, 64, 0);
    Mesh* seamless = tarnNewSeamlessSphere(24, 24, 0);
    Mesh* box = tarnNewBox(1.0f, MESH_TANGENTS);
    Mesh* grid = tarnNewGrid(8, 8, 10, 0, 10, 0);
    Mesh* tube = tarnNewTube(32, 4, 0);
    EXPECT_EQ(loadingSteps, before + 5);
    for (Mesh* m : {sky, seamless, box, grid, tube}) {
        EXPECT_NE(m->list, 0u);
        EXPECT_TRUE(isList(m->list));
    }
    EXPECT_NE(sky->list, box->list);
    AppState.startupDone = 1;
    tarnNewCone(1, 1, 8, 0);
    EXPECT_EQ(loadingSteps, before + 5);   // the bar only runs during start-up
}

TEST_F(Meshes, DrawingCountsVerticesAndTrianglesPerCall) {
    Mesh* grid = tarnNewGrid(2, 2, 1, 0, 1, 0);   // 9 vertices, 8 triangles
    ASSERT_EQ(grid->vertexCount, 9);
    ASSERT_EQ(grid->triangleCount, 8);
    AppState.frameVertexCount = 0;
    AppState.framePolygonCount = 0;
    tarnDrawMesh(grid, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
    tarnDrawMesh(grid, RF_NO_CULL);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
    EXPECT_EQ(AppState.frameVertexCount, 18);
    EXPECT_EQ(AppState.framePolygonCount, 16);
    tarnCallMesh(grid);
    tarnDrawMeshNormals(grid, 0.1f, 0.1f, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMeshNormals";
    EXPECT_EQ(AppState.frameVertexCount, 36);
    EXPECT_EQ(AppState.framePolygonCount, 32);
    EXPECT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Meshes, BoxSeenFromPlusZCoversItsSquareWithItsFrontFace) {
    // Colours from the normals show which face is seen: +z is (0.5, 0.5, 1).
    Mesh* box = tarnNewBox(0.5f, MESH_NORMAL_COLORS | MESH_TANGENTS);
    tarnDrawMesh(box, 0);
    ASSERT_EQ(tglGetError(), GLenum(GL_NO_ERROR));
    std::vector<Rgba8> pixels = readPixels(0, 0, kWidth, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            const Rgba8& p = pixels[std::size_t(y) * kWidth + x];
            bool inside = x >= kBoxLeft && x < kBoxRight && y >= kBoxBottom && y < kBoxTop;
            bool edge = x == kBoxLeft - 1 || x == kBoxRight || y == kBoxBottom - 1 || y == kBoxTop;
            if (edge) continue;
            bool ok = inside ? (std::abs(p.r - 128) <= 1 && std::abs(p.g - 128) <= 1 && p.b == 255)
                             : (p.r == 0 && p.g == 0 && p.b == 0);
            wrong += !ok;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Turned half round about y, the -z face is in front: (0.5, 0.5, 0).
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tglRotatef(180, 0, 1, 0);
    tarnDrawMesh(box, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
    Rgba8 centre = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centre.r, 128, 1);
    EXPECT_EQ(centre.b, 0);
}

TEST_F(Meshes, DrawMeshRestoresTheStateItChanged) {
    Mesh* box = tarnNewBox(0.5f, 0);
    tglEnable(GL_CULL_FACE);
    tglEnable(GL_DEPTH_TEST);
    tglTranslatef(0.25f, 0, 0);
    float before[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, before);
    tarnDrawMesh(box, RF_NO_CULL | RF_NO_DEPTH_TEST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
    EXPECT_TRUE(glOn(GL_CULL_FACE));
    EXPECT_TRUE(glOn(GL_DEPTH_TEST));
    expectMatrix(GL_MODELVIEW_MATRIX, before);
    // The current modelview is used: the box moved right by a quarter of
    // the view.
    EXPECT_EQ(readPixel(kBoxLeft + 2, kHeight / 2).r, 0);
    EXPECT_EQ(readPixel(kBoxRight + 20, kHeight / 2).r, 255);
}

TEST_F(Meshes, ResetClientArraysDisablesEveryArrayAndEndsOnUnitZero) {
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglEnableClientState(GL_NORMAL_ARRAY);
    tglEnableClientState(GL_COLOR_ARRAY);
    const GLenum units[] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB, GL_TEXTURE7_ARB};
    for (GLenum unit : units) {
        tglClientActiveTextureARB(unit);
        tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    tarnResetClientArrays();
    EXPECT_FALSE(glOn(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glOn(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glOn(GL_COLOR_ARRAY));
    EXPECT_EQ(glInt(GL_CLIENT_ACTIVE_TEXTURE_ARB), GLint(GL_TEXTURE0_ARB));
    for (GLenum unit : units) {
        tglClientActiveTextureARB(unit);
        EXPECT_FALSE(glOn(GL_TEXTURE_COORD_ARRAY)) << unit - GL_TEXTURE0_ARB;
    }
    tglClientActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(Meshes, CompilingLeavesClientAndServerStateAsItWas) {
    tglClientActiveTextureARB(GL_TEXTURE2_ARB);
    tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    tglEnable(GL_FOG);
    Mesh* box = tarnNewBox(1, MESH_TANGENTS);
    EXPECT_EQ(glInt(GL_CLIENT_ACTIVE_TEXTURE_ARB), GLint(GL_TEXTURE2_ARB));
    EXPECT_TRUE(glOn(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glOn(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glOn(GL_FOG));
    tglDisableClientState(GL_TEXTURE_COORD_ARRAY);
    tglClientActiveTextureARB(GL_TEXTURE0_ARB);
    tglDisable(GL_FOG);
    // The list holds its own copy: changing the arrays changes nothing drawn.
    for (int i = 0; i < box->vertexCount; i++) box->positions[i] = {0, 0, 0};
    tarnDrawMesh(box, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
    EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).r, 255);
}

// Shader entry points, fetched here so the test needs nothing beyond the
// driver.
struct ShaderCalls {
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLUSEPROGRAMPROC useProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
};

ShaderCalls shaderCalls() {
    ShaderCalls c;
    // The casts give each pointer its real signature. A name paired with the wrong type would
    // still compile and go wrong only when called.
    c.createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(tarnGetProcAddress("glCreateShader"));
    c.shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(tarnGetProcAddress("glShaderSource"));
    c.compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(tarnGetProcAddress("glCompileShader"));
    c.createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(tarnGetProcAddress("glCreateProgram"));
    c.attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(tarnGetProcAddress("glAttachShader"));
    c.linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(tarnGetProcAddress("glLinkProgram"));
    c.useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(tarnGetProcAddress("glUseProgram"));
    c.getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(tarnGetProcAddress("glGetProgramiv"));
    return c;
}

// A program that shows one texture-coordinate set as the colour.
GLuint showCoordinateSet(const ShaderCalls& c, const char* set) {
    char vertex[512];
    // ftransform applies the fixed-function matrices, so the projection from SetUp holds for these
    // programs too.
    std::snprintf(vertex, sizeof vertex,
                  "varying vec4 v; void main() { v = %s; gl_Position = ftransform(); }", set);
    // Maps -1 ... 1 to 0 ... 1 so that negative components stay visible: 0 gives 128, 0.5 gives
    // 191 and 1 gives 255.
    const char* fragment = "varying vec4 v; void main() { gl_FragColor = vec4(v.xyz * 0.5 + 0.5, 1.0); }";
    const char* vertexSource = vertex;
    GLuint vs = c.createShader(GL_VERTEX_SHADER), fs = c.createShader(GL_FRAGMENT_SHADER);
    c.shaderSource(vs, 1, &vertexSource, nullptr);
    c.shaderSource(fs, 1, &fragment, nullptr);
    c.compileShader(vs);
    c.compileShader(fs);
    GLuint program = c.createProgram();
    c.attachShader(program, vs);
    c.attachShader(program, fs);
    c.linkProgram(program);
    GLint linked = 0;
    // A shader that failed to compile also shows up here, since its program cannot link.
    c.getProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << set;
    return program;
}

TEST_F(Meshes, TangentsOnSetSevenAndTextureCoordinatesOnSetsThreeToZero) {
    // A quad in z = 0 facing +z with s along +x: its tangent is (1, 0, 0, w).
    auto* positions = static_cast<Vec3*>(std::malloc(4 * sizeof(Vec3)));
    auto* uv = static_cast<float*>(std::malloc(12 * sizeof(float)));
    auto* indices = static_cast<int*>(std::malloc(6 * sizeof(int)));
    const Vec3 p[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const float st[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const int tri[6] = {0, 1, 2, 0, 2, 3};
    std::copy(p, p + 4, positions);
    std::copy(st, st + 12, uv);
    std::copy(tri, tri + 6, indices);
    Mesh* quad = tarnNewMesh(indices, positions, uv, nullptr, nullptr, nullptr, 4, 2, 0, MESH_TANGENTS);
    ASSERT_NE(quad->tangents, nullptr);

    struct Case {
        const char* set;
        Rgba8 centre;   // colour at the middle of the view: coordinates (0.5, 0.5)
    };
    if (testGlIsEs()) {
        // The ES backend feeds the sets a program reads as attributes, 0 to
        // 3 and the tangents' 7 (es_names.h), to programs of the shaders'
        // GLSL through the loader; set 4 is none of them.
        const Case esCases[] = {
            {"gl_MultiTexCoord7", {255, 128, 128, 255}},
            {"gl_MultiTexCoord3", {191, 191, 128, 255}},
            {"gl_MultiTexCoord2", {191, 191, 128, 255}},
            {"gl_MultiTexCoord1", {191, 191, 128, 255}},
            {"gl_MultiTexCoord0", {191, 191, 128, 255}},
        };
        initShaderEntryPoints(contextShaders());
        for (const Case& k : esCases) {
            char vertex[512];
            std::snprintf(vertex, sizeof vertex, "varying vec4 v; void main() { v = %s; gl_Position = ftransform(); }",
                          k.set);
            const char* fragment = "varying vec4 v; void main() { gl_FragColor = vec4(v.xyz * 0.5 + 0.5, 1.0); }";
            const ShaderProgram program = createProgram(k.set, vertex, int(std::strlen(vertex)), fragment,
                                                        int(std::strlen(fragment)), contextShaders());
            EXPECT_TRUE(recordedReports().empty()) << k.set;
            tglUseProgramObjectARB(program);
            tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            tarnDrawMesh(quad, RF_NO_CULL);
            EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
            tglUseProgramObjectARB(0);
            EXPECT_TRUE(noGlError()) << "after tarnDrawMesh with " << k.set;
            Rgba8 got = readPixel(kWidth / 2, kHeight / 2);
            EXPECT_NEAR(got.r, k.centre.r, 2) << k.set;
            EXPECT_NEAR(got.g, k.centre.g, 2) << k.set;
            EXPECT_NEAR(got.b, k.centre.b, 2) << k.set;
        }
        EXPECT_EQ(quad->tangents[3], -1.0f);
        return;
    }
    ShaderCalls c = shaderCalls();
    const Case cases[] = {
        {"gl_MultiTexCoord7", {255, 128, 128, 255}},   // tangent (1, 0, 0)
        {"gl_MultiTexCoord3", {191, 191, 128, 255}},
        {"gl_MultiTexCoord2", {191, 191, 128, 255}},
        {"gl_MultiTexCoord1", {191, 191, 128, 255}},
        {"gl_MultiTexCoord0", {191, 191, 128, 255}},
        {"gl_MultiTexCoord4", {128, 128, 128, 255}},   // not given: the current coordinate (0, 0, 0, 1)
    };
    for (const Case& k : cases) {
        GLuint program = showCoordinateSet(c, k.set);
        c.useProgram(program);
        tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tarnDrawMesh(quad, RF_NO_CULL);
        EXPECT_TRUE(noGlError()) << "after tarnDrawMesh";
        c.useProgram(0);
        Rgba8 got = readPixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(got.r, k.centre.r, 2) << k.set;
        EXPECT_NEAR(got.g, k.centre.g, 2) << k.set;
        EXPECT_NEAR(got.b, k.centre.b, 2) << k.set;
    }
    // w at the far corner, read through set 7's fourth component.
    EXPECT_EQ(quad->tangents[3], -1.0f);
}

TEST_F(Meshes, RawTriangleDrawsAndNormalView) {
    const Vec3 positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const float colors[] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    AppState.frameVertexCount = 0;
    AppState.framePolygonCount = 0;
    tarnDrawTriangles(positions, nullptr, nullptr, colors, indices, 4, 0, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTriangles";
    EXPECT_EQ(AppState.framePolygonCount, 0);
    EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).g, 0);
    tarnDrawTriangles(positions, nullptr, nullptr, colors, indices, 4, 2, 0);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTriangles";
    EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).g, 255);
    EXPECT_EQ(readPixel(kWidth / 2, kHeight / 2).r, 0);
    EXPECT_FALSE(glOn(GL_VERTEX_ARRAY));   // client state put back
    // Lit: normals accumulated on the fly, coloured by them: +z is (0.5, 0.5, 1).
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tarnDrawTrianglesLit(positions, nullptr, indices, 4, 2, MESH_NORMAL_COLORS);
    EXPECT_TRUE(noGlError()) << "after tarnDrawTrianglesLit";
    Rgba8 lit = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(lit.r, 128, 1);
    EXPECT_EQ(lit.b, 255);
    EXPECT_EQ(AppState.framePolygonCount, 4);
    // The normals view draws red vertex normals: lines along +y from the
    // vertices of a grid seen edge-on; no face normals when their length is 0.
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Mesh* grid = tarnNewGrid(1, 1, 0.2f, 0, 0.2f, 0);
    tarnDrawMeshNormals(grid, 0.5f, 0.0f, RF_NO_DEPTH_TEST);
    EXPECT_TRUE(noGlError()) << "after tarnDrawMeshNormals";
    int red = 0, blue = 0;
    for (const Rgba8& px : readPixels(0, 0, kWidth, kHeight)) {
        red += px.r > 0 && px.b == 0;
        blue += px.b > 0;
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(blue, 0);
    EXPECT_FALSE(glOn(GL_LINE_SMOOTH));   // the pushed state came back
}

TEST_F(Meshes, MathRoutinesReadTheCurrentMatrices) {
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tgluPerspective(90, 1, 1, 100);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
    tglTranslatef(0, 0, -5);
    // (1, 2, 0) lies 5 in front of the eye: x/w = 1/5, y/w = 2/5, w = 5.
    Vec3 p = {1, 2, 0};
    Vec3 projected = tarnProjectPoint(&p);
    EXPECT_NEAR(projected.x, 0.2, 1e-6);
    EXPECT_NEAR(projected.y, 0.4, 1e-6);
    EXPECT_NEAR(projected.z, 5, 1e-5);

    tglLoadIdentity();
    tglTranslatef(10, 0, 0);
    tglRotatef(90, 0, 0, 1);
    Vec3 x = {1, 0, 0};
    Vec3 turned = tarnRotateByModelview(&x);   // no translation
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    Vec3 moved;
    tarnTransformPoints(&x, &moved, 1);
    EXPECT_NEAR(moved.x, 10, 1e-6);
    EXPECT_NEAR(moved.y, 1, 1e-6);

    // tarnAlignZ turns the local z axis onto the direction.
    tglLoadIdentity();
    Vec3 d = {3, 0, 4};
    tarnAlignZ(&d);
    Vec3 z = {0, 0, 1};
    Vec3 aligned = tarnRotateByModelview(&z);
    EXPECT_NEAR(aligned.x, 0.6, 1e-6);
    EXPECT_NEAR(aligned.y, 0, 1e-6);
    EXPECT_NEAR(aligned.z, 0.8, 1e-6);
    // And the GL matrix inverted by the engine undoes it.
    float m[16], inverse[16];
    tglTranslatef(1, 2, 3);
    tglGetFloatv(GL_MODELVIEW_MATRIX, m);
    std::copy(m, m + 16, inverse);
    tarnInvertMatrix(inverse);
    Vec3 q = {0.3f, -2, 7}, there, back;
    tarnTransformPointsBy(&q, &there, 1, m);
    tarnTransformPointsBy(&there, &back, 1, inverse);
    EXPECT_NEAR(back.x, q.x, 1e-5);
    EXPECT_NEAR(back.y, q.y, 1e-5);
    EXPECT_NEAR(back.z, q.z, 1e-5);
}

}  // namespace
