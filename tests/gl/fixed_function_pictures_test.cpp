// Pictures that vary across the quad (fog over a slanted surface, lighting
// with a normal per corner, flat shading of four colours, the alpha test
// over an alpha ramp, textures across it), drawn first by desktop GL's
// fixed-function pipeline and then by the ES backend's generated programs
// on an OpenGL ES 3.0 context, compared pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fixed_function_drawing.h"
#include "support/gl_context.h"

namespace {

using namespace fixed_cases;

// Corners of the strip (-1, -1), (1, -1), (-1, 1), (1, 1): position with the
// model z given, colour, normal and the coordinates s, t running 0 to 1.
std::vector<std::vector<float>> corners(const float z[4], const float colors[4][4], const float normals[4][3]) {
    const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::vector<std::vector<float>> list;
    for (int i = 0; i < 4; ++i)
        list.push_back({xy[i][0], xy[i][1], z[i], 1.0f, colors[i][0], colors[i][1], colors[i][2], colors[i][3],
                        normals[i][0], normals[i][1], normals[i][2], (xy[i][0] + 1) / 2, (xy[i][1] + 1) / 2});
    return list;
}

std::vector<Case> pictures() {
    const float flatZ[4] = {0, 0, 0, 0};
    // Left edge at eye depth 10, right edge at 40 (the model-view adds -10).
    const float slantZ[4] = {0, -30, 0, -30};
    const float four[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 0.75f}, {0, 0, 1, 0.5f}, {1, 1, 1, 0.25f}};
    const float grey[4][4] = {{0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.6f, 0.6f, 0.6f, 1}};
    const float ramp[4][4] = {{0.2f, 0.4f, 0.8f, 0}, {0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 0}, {0.2f, 0.4f, 0.8f, 1}};
    const float facing[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Normals leaning out at the corners, as on a bulge.
    const float bulge[4][3] = {{-0.6f, -0.6f, 0.5f}, {0.6f, -0.6f, 0.5f}, {-0.6f, 0.6f, 0.5f}, {0.6f, 0.6f, 0.5f}};
    // A 4 x 4 checker of two colours with alpha, and a 2 x 2 one.
    std::vector<unsigned char> checker, small;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool odd = (x + y) % 2;
            checker.insert(checker.end(), {odd ? (unsigned char)230 : (unsigned char)40, 120,
                                           odd ? (unsigned char)30 : (unsigned char)200, odd ? (unsigned char)255 : (unsigned char)100});
        }
    small = {255, 255, 255, 255, 128, 64, 32, 200, 10, 200, 100, 150, 90, 90, 90, 255};

    std::vector<Case> list;
    {
        Case c{"linear fog over a slanted quad, four colours",
               {on(GL_FOG), fogMode(GL_LINEAR), fog(GL_FOG_START, 16.0f), fog(GL_FOG_END, 32.0f),
                fogColor(0.5f, 0.5f, 0.5f, 1.0f)}};
        c.eyeZ = -10.0f;
        c.corners = corners(slantZ, four, facing);
        list.push_back(c);
    }
    {
        Case c{"GL_EXP2 fog over a textured slant",
               {on(GL_TEXTURE_2D), envMode(GL_MODULATE), on(GL_FOG), fogMode(GL_EXP2), fog(GL_FOG_DENSITY, 0.04f),
                fogColor(0.0f, 0.2f, 0.4f, 1.0f)}};
        c.eyeZ = -10.0f;
        c.corners = corners(slantZ, grey, facing);
        c.textures[0] = texel2D(checker);
        c.textures[0].width = 4;
        list.push_back(c);
    }
    const std::vector<Call> lighting = {on(GL_LIGHTING),
                                        on(GL_LIGHT0),
                                        on(GL_NORMALIZE),
                                        light(GL_DIFFUSE, 1.0f, 0.9f, 0.7f, 1.0f),
                                        light(GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f),
                                        material(GL_DIFFUSE, 0.7f, 0.5f, 0.3f, 1.0f),
                                        material(GL_SPECULAR, 0.6f, 0.6f, 0.6f, 1.0f),
                                        shininess(20.0f)};
    {
        Case c{"a directional light over a bulge", lighting};
        c.calls.push_back(light(GL_POSITION, 0.3f, 0.5f, 0.8f, 0.0f));
        c.corners = corners(flatZ, grey, bulge);
        list.push_back(c);
    }
    {
        Case c{"a point light over a slant, coloured by the vertices", lighting};
        c.calls.push_back(on(GL_COLOR_MATERIAL));
        c.calls.push_back(light(GL_POSITION, -0.5f, 0.5f, -5.0f, 1.0f));
        c.calls.push_back(light(GL_LINEAR_ATTENUATION, 0.05f));
        c.eyeZ = -10.0f;
        c.corners = corners(slantZ, four, bulge);
        list.push_back(c);
    }
    {
        Case c{"flat shading of four colours", {shade(GL_FLAT)}};
        c.corners = corners(flatZ, four, facing);
        list.push_back(c);
    }
    {
        Case c{"the alpha test over an alpha ramp", {on(GL_ALPHA_TEST), alpha(GL_GREATER, 0.4f)}};
        c.corners = corners(flatZ, ramp, facing);
        list.push_back(c);
    }
    {
        Case c{"two textures over four colours",
               {on(GL_TEXTURE_2D), envMode(GL_MODULATE), unit(1), on(GL_TEXTURE_2D), envMode(GL_DECAL), unit(0)}};
        c.corners = corners(flatZ, four, facing);
        c.textures[0] = texel2D(checker);
        c.textures[0].width = 4;
        c.textures[1] = texel2D(small);
        c.textures[1].width = 2;
        list.push_back(c);
    }
    return list;
}

TEST(FixedFunctionPictures, EsProgramsDrawWhatDesktopGlDraws) {
    const std::vector<Case> list = pictures();
    std::vector<std::vector<unsigned char>> desktop;
    {
        ASSERT_TRUE(openTestGlContext(64, 64));
        TestEntries entries;
        ASSERT_TRUE(fetchTestEntries(&entries));
        PFNGLMULTITEXCOORD4FVARBPROC multiTexCoord4fv = nullptr;
        tarnFetchProc(multiTexCoord4fv, "glMultiTexCoord4fvARB");
        ASSERT_NE(multiTexCoord4fv, nullptr);
        Target target;
        ASSERT_TRUE(makeTarget(entries, &target));
        for (const Case& c : list) {
            drawOnDesktop(entries, multiTexCoord4fv, c);
            desktop.push_back(readTarget());
        }
        dropTarget(entries, &target);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        closeTestGlContext();
    }

    ASSERT_TRUE(openTestEsContext(64, 64)) << "no OpenGL ES 3.0 context from the driver";
    TestEntries entries;
    ASSERT_TRUE(fetchTestEntries(&entries));
    EsEntries es;
    ASSERT_TRUE(fetchEsEntries(&es));
    Target target;
    ASSERT_TRUE(makeTarget(entries, &target));
    EsProgramCache cache;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Case& c = list[i];
        SCOPED_TRACE(c.name);
        drawOnEs(entries, es, &cache, c, esStateOf(c.calls));
        const std::vector<unsigned char> mine = readTarget();
        int worst = 0, off = 0, drawn = 0;
        for (std::size_t k = 0; k < mine.size(); ++k) {
            const int d = std::abs(int(mine[k]) - int(desktop[i][k]));
            worst = std::max(worst, d);
            off += d > 1;
            drawn += desktop[i][k] != 0;
        }
        EXPECT_LE(worst, 1) << off << " of " << mine.size() << " values more than a level apart";
        EXPECT_GT(drawn, 0) << "desktop GL drew nothing to compare with";
    }
    esProgramCacheClear(&cache);
    dropTarget(entries, &target);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    closeTestEsContext();
}

}  // namespace
