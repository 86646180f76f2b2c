// The ES backend's forms of the engine's texture calls, held to what
// desktop GL does with the originals on a desktop context: its own mipmap
// chain against the one GLU builds, GLU's read back with glGetTexImage,
// level by level for generated pictures of the shapes the engine meets
// (powers of two, sides GLU rescales, sides of one texel). And what
// GL_CLAMP_TO_EDGE, ES's form of GL_CLAMP, changes at a texture's edge.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "app/gl/es_textures.h"
#include "gl_test_helpers.h"

namespace {

// A smooth ramp with seeded noise on it: the rescale sees both.
EsImage generated(int width, int height, int components, unsigned seed) {
    std::mt19937 random(seed);
    EsImage image;
    image.width = width;
    image.height = height;
    image.components = components;
    image.texels.resize(std::size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c) {
                const int ramp = (x * 255 / std::max(width - 1, 1) + y * 97 / std::max(height, 1) + c * 40) % 256;
                const int noise = int(random() % 61) - 30;
                image.texels[(std::size_t(y) * width + x) * components + c] = uint8_t(std::clamp(ramp + noise, 0, 255));
            }
    return image;
}

GLenum formatOf(int components) {
    return components == 1 ? GL_LUMINANCE : components == 3 ? GL_RGB : GL_RGBA;
}

// GLU's level `k` of the bound texture, in `format`, rows tight.
std::vector<uint8_t> gluLevel(int k, GLenum format, int components, GLint* w, GLint* h) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, k, GL_TEXTURE_HEIGHT, h);
    std::vector<uint8_t> texels(std::size_t(*w) * *h * components);
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, k, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

}  // namespace

class EsFormsOnDesktop : public GlTest {};

struct ChainCase {
    int width, height, components;
    unsigned seed;
};

// Level by level the same bytes as GLU's, with one exception that is GLU's:
// where it rescales the width alone (the height already a power of two) its
// box filter leaves the last row of level 0 black, and every level made from
// it inherits that. There our last row is held to the box filter itself
// (each texel within the texels it covers), and our halving to GLU's
// halving of GLU's own level 0.
TEST_F(EsFormsOnDesktop, TheChainIsGlusLevelByLevel) {
    const ChainCase cases[] = {
        {64, 64, 4, 1},   {128, 32, 3, 2},  {100, 60, 4, 3},  {37, 23, 3, 4},  {1, 37, 4, 5},
        {1, 64, 4, 6},    {3, 5, 4, 8},     {1, 1, 4, 9},     {200, 130, 1, 10}, {1, 48, 1, 11},
        {64, 100, 4, 18}, {64, 48, 4, 19},  {48, 1, 1, 7},    {48, 2, 1, 12},  {6, 1, 4, 15},
        {48, 4, 1, 16},   {100, 64, 4, 17},
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.components) + " components");
        const EsImage picture = generated(c.width, c.height, c.components, c.seed);
        const std::vector<EsImage> ours = esGluMipmapChain(picture, maxSize);
        ASSERT_FALSE(ours.empty());
        const bool widthAlone = ours[0].width != c.width && ours[0].height == c.height;
        const int n = c.components;

        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLenum format = formatOf(n);
        ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, n, c.width, c.height, format, GL_UNSIGNED_BYTE,
                                    picture.texels.data()),
                  0);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        std::string figures;
        EsImage gluPrevious;
        std::size_t levels = 0;
        for (int k = 0;; ++k) {
            GLint w = 0, h = 0;
            const std::vector<uint8_t> theirs = gluLevel(k, format, n, &w, &h);
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            if (w == 0) break;
            levels++;
            ASSERT_LT(std::size_t(k), ours.size()) << "GLU made more levels";
            ASSERT_EQ(w, ours[k].width) << "level " << k;
            ASSERT_EQ(h, ours[k].height) << "level " << k;
            // Rows compared with GLU's: all, or all but level 0's last.
            const std::size_t compared = (widthAlone && k == 0) ? std::size_t(w) * (h - 1) * n : theirs.size();
            int maxDiff = 0, differing = 0;
            for (std::size_t i = 0; i < theirs.size(); ++i) {
                const int d = std::abs(int(theirs[i]) - int(ours[k].texels[i]));
                maxDiff = std::max(maxDiff, d);
                differing += d != 0;
                if (i < compared && (!widthAlone || k == 0)) {
                    EXPECT_EQ(d, 0) << "level " << k << " at " << i;
                }
            }
            if (widthAlone && k > 0) {
                // Our halving of GLU's previous level is GLU's.
                const EsImage halved = esGluHalve(gluPrevious);
                EXPECT_EQ(halved.texels, theirs) << "level " << k;
            }
            figures += " L" + std::to_string(k) + " " + std::to_string(w) + "x" + std::to_string(h) + " max " +
                       std::to_string(maxDiff) + ", " + std::to_string(differing) + "/" +
                       std::to_string(theirs.size()) + " off;";
            gluPrevious = EsImage{w, h, n, theirs};
        }
        EXPECT_EQ(levels, ours.size());
        if (widthAlone) {
            // The last row of our level 0: each texel within the source texels its box covers.
            const int y = ours[0].height - 1, w = ours[0].width;
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < n; ++ch) {
                    const int from = x * c.width / w, to = ((x + 1) * c.width + w - 1) / w;
                    int low = 255, high = 0;
                    for (int sx = from; sx < to; ++sx) {
                        const int v = picture.texels[(std::size_t(y) * c.width + sx) * n + ch];
                        low = std::min(low, v), high = std::max(high, v);
                    }
                    const int v = ours[0].texels[(std::size_t(y) * w + x) * n + ch];
                    EXPECT_TRUE(v >= low && v <= high) << x << "," << ch << ": " << v;
                }
        }
        std::printf("%dx%dx%d%s:%s\n", c.width, c.height, n, widthAlone ? " (width alone rescaled)" : "",
                    figures.c_str());
        glDeleteTextures(1, &name);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// A 4 x 4 white texture drawn linearly filtered over 64 x 64 pixels, so that
// half a texel is 8 pixels: with GL_CLAMP the outer half texel blends with
// the border colour (transparent black) down to about half at the very
// edge; GL_CLAMP_TO_EDGE, which is what ES gets for it, keeps the edge
// texel's white to the end. Inside, the two are the same.
TEST_F(EsFormsOnDesktop, ClampToEdgeKeepsTheOuterHalfTexelThatClampBlendsWithTheBorder) {
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, 64, 64);
    const auto drawRow = [&](GLint wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(1, -1);
        glTexCoord2f(1, 1), glVertex2f(1, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return readPixels(0, 32, 64, 1);   // the middle row
    };
    const std::vector<Rgba8> clamp = drawRow(GL_CLAMP);
    const std::vector<Rgba8> es = drawRow(esWrapMode(GL_CLAMP));
    const std::vector<Rgba8> edge = drawRow(GL_CLAMP_TO_EDGE);
    int changed = 0;
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(es[x].r, edge[x].r) << x;
        EXPECT_EQ(edge[x].r, 255) << x;
        const bool outerHalfTexel = x < 8 || x >= 56;
        if (outerHalfTexel)
            EXPECT_LT(clamp[x].r, 255) << x;
        else
            EXPECT_EQ(clamp[x].r, 255) << x;
        changed += clamp[x].r != edge[x].r;
    }
    // At the edge pixel's centre the border has 15/32 of the weight.
    EXPECT_NEAR(clamp[0].r, 255.0 * 17 / 32, 2);
    EXPECT_NEAR(clamp[63].r, 255.0 * 17 / 32, 2);
    std::printf("GL_CLAMP against GL_CLAMP_TO_EDGE: %d of 64 columns differ; edge pixel %d against 255, then %d, %d, %d\n",
                changed, clamp[0].r, clamp[1].r, clamp[2].r, clamp[3].r);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDeleteTextures(1, &name);
}
