// Textures uploaded through the ES backend's texture calls on a bare OpenGL
// ES 3.0 context: every form the engine uploads (pictures with and without
// GLU's chain, its own chains level by level, render targets and cube faces
// without texels, the 3D noise, and the desktop-only formats turned into
// ES's), each read back through a framebuffer object (ES has no
// glGetTexImage) and held to what was given; the GL error state after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/gl.h"
#include "app/gl/entry_points.h"
#include "app/gl/es_backend.h"
#include "app/gl/es_buffer_entry_points.h"
#include "app/gl/es_textures.h"
#include "app/gl/shader_objects_es.h"
#include "platform/window.h"
#include "support/gl_context.h"

namespace {

// Texel k of level `level` (a slice of a 3D texture) into an RGBA8 target
// of the level's size: texelFetch reads the texel as the shaders see it.
const char* kVertex = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
const char* kFetch2D = R"(#version 300 es
precision highp float;
uniform highp sampler2D picture;
uniform int level;
out vec4 color;
void main() { color = texelFetch(picture, ivec2(gl_FragCoord.xy), level); }
)";
const char* kFetch3D = R"(#version 300 es
precision highp float;
uniform highp sampler3D picture;
uniform int slice;
out vec4 color;
void main() { color = texelFetch(picture, ivec3(ivec2(gl_FragCoord.xy), slice), 0); }
)";

GLuint compile(GLenum kind, const char* text) {
    const GLuint shader = tgl::glCreateShaderObjectARB(kind);
    tgl::glShaderSourceARB(shader, 1, &text, nullptr);
    tgl::glCompileShaderARB(shader);
    GLint ok = 0;
    tgl::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (!ok) {
        char log[1000] = {};
        tgl::glGetInfoLogARB(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    return shader;
}

GLuint program(const char* fragment) {
    const GLuint p = tgl::glCreateProgramObjectARB();
    tgl::glAttachObjectARB(p, compile(GL_VERTEX_SHADER, kVertex));
    tgl::glAttachObjectARB(p, compile(GL_FRAGMENT_SHADER, fragment));
    tgl::glLinkProgramARB(p);
    GLint ok = 0;
    tgl::glGetObjectParameterivARB(p, GL_OBJECT_LINK_STATUS_ARB, &ok);
    EXPECT_TRUE(ok);
    return p;
}

struct Rgba {
    uint8_t v[4];
    bool operator==(const Rgba& o) const { return std::equal(v, v + 4, o.v); }
};

std::vector<uint8_t> seeded(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

// Pixels of the bound framebuffer, rows bottom first (texel rows in order).
std::vector<Rgba> readBack(int width, int height) {
    std::vector<Rgba> pixels(std::size_t(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

class EsTextures : public ::testing::Test {
protected:
    static GLuint fetch2D, fetch3D, framebuffer, colorTarget;
    EsTextureState state;

    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestEsContext(64, 64)) << "no OpenGL ES 3.0 context from the driver";
        std::string missing;
        ASSERT_TRUE(tglFetchEsShaderObjects(&missing)) << missing;
        // The engine's tables, filled from ES's core names as the ES
        // backend's start-up fills them.
        const char* absent = nullptr;
        ASSERT_TRUE(esFetchCoreEntryPoints(&absent)) << absent;
        ASSERT_TRUE(esFetchBufferEntryPoints());
        ASSERT_NE(tgl::glTexImage3D, nullptr);
        fetch2D = program(kFetch2D);
        fetch3D = program(kFetch3D);
        GLuint vertexArray = 0;
        tgl::es::glGenVertexArrays(1, &vertexArray);
        tgl::es::glBindVertexArray(vertexArray);
        tgl::glGenFramebuffersEXT(1, &framebuffer);
        glGenTextures(1, &colorTarget);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static void TearDownTestSuite() { closeTestEsContext(); }

    void SetUp() override {
        while (glGetError() != GL_NO_ERROR) {
        }
        esActiveTexture(&state, GL_TEXTURE0);
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    GLuint newTexture(GLenum target) {
        GLuint name = 0;
        glGenTextures(1, &name);
        esBindTexture(&state, target, name);
        esTexParameteri(&state, target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        esTexParameteri(&state, target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return name;
    }

    // Draws into an RGBA8 target of width x height with the bound program
    // and reads it back.
    static std::vector<Rgba> drawAndRead(int width, int height) {
        // The picture being read stays bound.
        GLint picture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &picture);
        glBindTexture(GL_TEXTURE_2D, colorTarget);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(picture));
        tgl::glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
        tgl::glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTarget, 0);
        EXPECT_EQ(tgl::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<Rgba> pixels = readBack(width, height);
        tgl::glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    // Level `level` of the 2D texture `name` as the shaders read it (a level
    // past the base needs a mipmapping minifying filter to be fetched).
    std::vector<Rgba> fetchLevel(GLuint name, int level, int width, int height) {
        tgl::glUseProgramObjectARB(fetch2D);
        tgl::glUniform1iARB(tgl::glGetUniformLocationARB(fetch2D, "picture"), 0);
        tgl::glUniform1iARB(tgl::glGetUniformLocationARB(fetch2D, "level"), level);
        esBindTexture(&state, GL_TEXTURE_2D, name);
        std::vector<Rgba> pixels = drawAndRead(width, height);
        tgl::glUseProgramObjectARB(0);
        return pixels;
    }

    void expectLevelSize(GLenum target, int level, int width, int height) {
        GLint w = -1, h = -1;
        esGetTexLevelParameteriv(state, target, level, GL_TEXTURE_WIDTH, &w);
        esGetTexLevelParameteriv(state, target, level, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, width) << "level " << level;
        EXPECT_EQ(h, height) << "level " << level;
    }
};
GLuint EsTextures::fetch2D, EsTextures::fetch3D, EsTextures::framebuffer, EsTextures::colorTarget;

// RGBA texels as given, rows tight.
std::vector<Rgba> asRgba(const std::vector<uint8_t>& texels) {
    std::vector<Rgba> out(texels.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) std::copy_n(&texels[i * 4], 4, out[i].v);
    return out;
}

// Pictures without mipmaps, generated textures and the relief's pyramid: GL_RGBA8
// from RGBA bytes, under the unpack alignments the engine leaves (4, and 1 for
// the pyramid); a picture's size is a power of two, the pyramid twice as
// wide as high.
TEST_F(EsTextures, RgbaLevelZeroHoldsWhatWasGiven) {
    for (int alignment : {4, 1})
        for (auto [w, h] : {std::pair{64, 32}, std::pair{16, 8}, std::pair{1, 1}}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", alignment " + std::to_string(alignment));
            const std::vector<uint8_t> texels = seeded(std::size_t(w) * h * 4, unsigned(w * 7 + alignment));
            const GLuint name = newTexture(GL_TEXTURE_2D);
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            esTexImage2D(&state, GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            esTexParameteri(&state, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            expectLevelSize(GL_TEXTURE_2D, 0, w, h);
            EXPECT_EQ(fetchLevel(name, 0, w, h), asRgba(texels));
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            esDeleteTextures(&state, 1, &name);
        }
}

// Mipmapped pictures and noise: GLU's chain made on the CPU, every level in
// the texture as esGluMipmapChain makes it, and the level table answering
// for each; the engine's own chains upload level by level the same way.
TEST_F(EsTextures, MipmappedPicturesHoldEveryLevel) {
    for (auto [w, h] : {std::pair{64, 64}, std::pair{32, 8}, std::pair{1, 16}, std::pair{50, 30}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        EsImage picture{w, h, 4, seeded(std::size_t(w) * h * 4, unsigned(w + 100 * h))};
        const std::vector<EsImage> chain = esGluMipmapChain(picture, 4096);
        const GLuint name = newTexture(GL_TEXTURE_2D);
        EXPECT_EQ(esBuild2DMipmaps(&state, GL_TEXTURE_2D, GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                                   picture.texels.data()),
                  0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        esTexParameteri(&state, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            expectLevelSize(GL_TEXTURE_2D, int(k), chain[k].width, chain[k].height);
            EXPECT_EQ(fetchLevel(name, int(k), chain[k].width, chain[k].height), asRgba(chain[k].texels))
                << "level " << k;
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        expectLevelSize(GL_TEXTURE_2D, int(chain.size()), 0, 0);
        esDeleteTextures(&state, 1, &name);
    }
}

// Render targets and cube-map faces: GL_RGBA (unsized) without texels, the
// targets' chain from glGenerateMipmap. Each is complete as a framebuffer's
// colour and holds what is cleared into it.
TEST_F(EsTextures, TargetsWithoutTexelsTakeWhatIsDrawn) {
    const GLuint flat = newTexture(GL_TEXTURE_2D);
    esTexImage2D(&state, GL_TEXTURE_2D, 0, GL_RGBA, 32, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    tgl::glGenerateMipmapEXT(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectLevelSize(GL_TEXTURE_2D, 0, 32, 16);
    const GLuint cube = newTexture(GL_TEXTURE_CUBE_MAP);
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        esTexImage2D(&state, face, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectLevelSize(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, 16, 16);
    esBindTexture(&state, GL_TEXTURE_CUBE_MAP, 0);
    esBindTexture(&state, GL_TEXTURE_2D, 0);

    struct Attachment {
        GLenum target;
        GLuint name;
        int width, height;
    };
    std::vector<Attachment> attachments = {{GL_TEXTURE_2D, flat, 32, 16}};
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
        attachments.push_back({face, cube, 16, 16});
    int n = 0;
    for (const Attachment& a : attachments) {
        tgl::glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
        tgl::glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, a.target, a.name, 0);
        EXPECT_EQ(tgl::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE)) << std::hex << a.target;
        const Rgba expected{{uint8_t(40 * n), 255, uint8_t(255 - 30 * n), 128}};
        glViewport(0, 0, a.width, a.height);
        glClearColor(expected.v[0] / 255.0f, expected.v[1] / 255.0f, expected.v[2] / 255.0f, expected.v[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<Rgba> pixels = readBack(a.width, a.height);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), expected), long(pixels.size())) << std::hex << a.target;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        tgl::glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
        ++n;
    }
    esDeleteTextures(&state, 1, &flat);
    esDeleteTextures(&state, 1, &cube);
}

// The 3D noise: GL_RGBA8 from RGBA bytes, one level; every slice as given.
TEST_F(EsTextures, NoiseVolumeHoldsEverySlice) {
    const int w = 16, h = 8, d = 4;
    const std::vector<uint8_t> texels = seeded(std::size_t(w) * h * d * 4, 33);
    const GLuint name = newTexture(GL_TEXTURE_3D);
    esTexImage3D(&state, GL_TEXTURE_3D, 0, GL_RGBA8, w, h, d, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint depth = 0;
    esGetTexLevelParameteriv(state, GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    EXPECT_EQ(depth, d);
    tgl::glUseProgramObjectARB(fetch3D);
    tgl::glUniform1iARB(tgl::glGetUniformLocationARB(fetch3D, "picture"), 0);
    for (int z = 0; z < d; ++z) {
        tgl::glUniform1iARB(tgl::glGetUniformLocationARB(fetch3D, "slice"), z);
        const std::vector<uint8_t> slice(texels.begin() + std::ptrdiff_t(w) * h * 4 * z,
                                         texels.begin() + std::ptrdiff_t(w) * h * 4 * (z + 1));
        EXPECT_EQ(drawAndRead(w, h), asRgba(slice)) << "slice " << z;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    tgl::glUseProgramObjectARB(0);
    esDeleteTextures(&state, 1, &name);
}

// The desktop forms ES does not take, as a desktop driver would sample them:
// texels to RGBA (luminance into all three colours, missing colours 0,
// missing alpha 1), then the internal format's components (L = R, I = R).
struct DesktopForm {
    const char* name;
    GLint internalFormat;
    GLenum format;
    int components;                                         // bytes per given texel
    std::function<Rgba(const uint8_t* texel)> sampled;      // what a shader reads
};

TEST_F(EsTextures, DesktopOnlyFormsSampleAsOnDesktop) {
    const auto rgb1 = [](const uint8_t* t) { return Rgba{{t[0], t[1], t[2], 255}}; };
    const auto rgba = [](const uint8_t* t) { return Rgba{{t[0], t[1], t[2], t[3]}}; };
    const DesktopForm forms[] = {
        {"3 from RGB", 3, GL_RGB, 3, rgb1},
        {"3 from RGBA (alpha dropped)", 3, GL_RGBA, 4, rgb1},
        {"4 from RGBA", 4, GL_RGBA, 4, rgba},
        {"GL_RGB8 from BGRA", GL_RGB8, GL_BGRA, 4, [](const uint8_t* t) { return Rgba{{t[2], t[1], t[0], 255}}; }},
        {"GL_RGBA8 from BGRA", GL_RGBA8, GL_BGRA, 4, [](const uint8_t* t) { return Rgba{{t[2], t[1], t[0], t[3]}}; }},
        {"GL_RGBA from RGB", GL_RGBA, GL_RGB, 3, rgb1},
        {"GL_RGBA from luminance", GL_RGBA, GL_LUMINANCE, 1, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], 255}}; }},
        {"GL_LUMINANCE", GL_LUMINANCE, GL_LUMINANCE, 1, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], 255}}; }},
        {"GL_LUMINANCE8 from RGBA", GL_LUMINANCE8, GL_RGBA, 4, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], 255}}; }},
        {"1 from RGB", 1, GL_RGB, 3, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], 255}}; }},
        {"GL_LUMINANCE_ALPHA", GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], t[1]}}; }},
        {"2 from RGBA", 2, GL_RGBA, 4, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], t[3]}}; }},
        {"GL_ALPHA", GL_ALPHA, GL_ALPHA, 1, [](const uint8_t* t) { return Rgba{{0, 0, 0, t[0]}}; }},
        {"GL_ALPHA8 from RGBA", GL_ALPHA8, GL_RGBA, 4, [](const uint8_t* t) { return Rgba{{0, 0, 0, t[3]}}; }},
        {"GL_INTENSITY8 from luminance", GL_INTENSITY8, GL_LUMINANCE, 1, [](const uint8_t* t) { return Rgba{{t[0], t[0], t[0], t[0]}}; }},
        {"GL_R8 from RGBA", GL_R8, GL_RGBA, 4, [](const uint8_t* t) { return Rgba{{t[0], 0, 0, 255}}; }},
    };
    // Odd widths: rows of one to three bytes a texel are padded to the
    // unpack alignment of 4 the engine keeps.
    const int w = 7, h = 5;
    unsigned seed = 50;
    for (const DesktopForm& form : forms)
        for (bool mipmapped : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (mipmapped ? ", mipmapped" : ""));
            const std::size_t stride = (std::size_t(w) * form.components + 3) / 4 * 4;
            const std::vector<uint8_t> given = seeded(stride * h, seed++);
            const GLuint name = newTexture(GL_TEXTURE_2D);
            if (mipmapped)
                EXPECT_EQ(esBuild2DMipmaps(&state, GL_TEXTURE_2D, form.internalFormat, w, h, form.format,
                                           GL_UNSIGNED_BYTE, given.data()),
                          0);
            else
                esTexImage2D(&state, GL_TEXTURE_2D, 0, form.internalFormat, w, h, 0, form.format,
                             GL_UNSIGNED_BYTE, given.data());
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            GLint internalFormat = 0;
            esGetTexLevelParameteriv(state, GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
            EXPECT_EQ(internalFormat, form.internalFormat);

            // What desktop GL would hold at level 0: the given texels sampled,
            // then (mipmapped) GLU's chain of those, rescaled to 8 x 4.
            std::vector<Rgba> expected(std::size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    expected[std::size_t(y) * w + x] = form.sampled(&given[stride * y + std::size_t(x) * form.components]);
            int levelW = w, levelH = h;
            if (mipmapped) {
                EsImage sampled{w, h, 4, {}};
                for (const Rgba& texel : expected) sampled.texels.insert(sampled.texels.end(), texel.v, texel.v + 4);
                const EsImage level0 = esGluMipmapChain(sampled, 4096)[0];
                levelW = level0.width, levelH = level0.height;
                expected = asRgba(level0.texels);
                esTexParameteri(&state, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
            } else {
                esTexParameteri(&state, GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            }
            expectLevelSize(GL_TEXTURE_2D, 0, levelW, levelH);
            EXPECT_EQ(fetchLevel(name, 0, levelW, levelH), expected);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            esDeleteTextures(&state, 1, &name);
        }
}

// glGenerateMipmap keeps the sizes of the levels it makes for the level
// queries, as GL halves them: each side down to 1, a 3D texture's depth too.
TEST_F(EsTextures, GenerateMipmapKeepsTheLevelsItMakes) {
    const GLuint name = newTexture(GL_TEXTURE_3D);
    const std::vector<uint8_t> texels(8 * 4 * 2 * 4, 128);
    esTexImage3D(&state, GL_TEXTURE_3D, 0, GL_RGBA8, 8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    esGenerateMipmap(&state, GL_TEXTURE_3D);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int sizes[][3] = {{8, 4, 2}, {4, 2, 1}, {2, 1, 1}, {1, 1, 1}};
    for (int level = 0; level < 4; ++level) {
        const GLenum names[3] = {GL_TEXTURE_WIDTH, GL_TEXTURE_HEIGHT, GL_TEXTURE_DEPTH};
        for (int k = 0; k < 3; ++k) {
            GLint value = -1;
            EXPECT_TRUE(esLevelParameter(state, name, GL_TEXTURE_3D, level, names[k], &value)) << level;
            EXPECT_EQ(value, sizes[level][k]) << "level " << level << " side " << k;
        }
    }
    GLint below = -1;
    EXPECT_FALSE(esLevelParameter(state, name, GL_TEXTURE_3D, 4, GL_TEXTURE_WIDTH, &below));
    esDeleteTextures(&state, 1, &name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// GL_CLAMP becomes GL_CLAMP_TO_EDGE (ES has no border), and
// GL_GENERATE_MIPMAP, which ES has not either, a glGenerateMipmap after
// level 0: the level below holds the colour too.
TEST_F(EsTextures, ClampAndGenerateMipmapTakeEsForms) {
    const GLuint name = newTexture(GL_TEXTURE_2D);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        esTexParameteri(&state, GL_TEXTURE_2D, wrap, GL_CLAMP);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    }
    esTexParameteri(&state, GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<uint8_t> texels(8 * 8 * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) texels[i] = 10, texels[i + 1] = 200, texels[i + 2] = 30, texels[i + 3] = 255;
    esTexImage2D(&state, GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The levels the driver made are in the level table too, down to 1 x 1.
    for (int level = 1; level <= 3; ++level) expectLevelSize(GL_TEXTURE_2D, level, 8 >> level, 8 >> level);
    GLint below = -1;
    EXPECT_FALSE(esLevelParameter(state, name, GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH, &below));
    esTexParameteri(&state, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    const std::vector<Rgba> level2 = fetchLevel(name, 2, 2, 2);
    EXPECT_EQ(std::count(level2.begin(), level2.end(), Rgba{{10, 200, 30, 255}}), 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    esDeleteTextures(&state, 1, &name);
    // Deleted: unbound, and its levels forgotten.
    EXPECT_EQ(esBoundTexture(state, GL_TEXTURE_2D), 0u);
    GLint width = -1;
    EXPECT_FALSE(esLevelParameter(state, name, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width));
}
