// The show's own programs on an OpenGL ES 3.0 context: each of its shader
// sources, with the loader's ES prelude in front, compiles and links, and
// reads from the fixed state exactly the attributes and uniforms the ES
// backend feeds (app/gl/es_names.h), at their locations; one of them draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/extensions.h"
#include "app/gl.h"
#include "app/gl/es_names.h"
#include "demo/programs.h"
#include "demo/relief_march.h"
#include "demo/shader_loader.h"
#include "demo/shader_sources.h"
#include "support/gl_context.h"

namespace {
// Queries of what a program turned out to have, fetched from the context
// itself rather than through the table under test.
PFNGLGETPROGRAMIVPROC getProgramiv;
PFNGLGETACTIVEATTRIBPROC getActiveAttrib;
PFNGLGETATTRIBLOCATIONPROC getAttribLocation;
PFNGLGETACTIVEUNIFORMPROC getActiveUniform;
PFNGLGETUNIFORMLOCATIONPROC getUniformLocation;
PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer;
PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray;
PFNGLDISABLEVERTEXATTRIBARRAYPROC disableVertexAttribArray;
PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv;
PFNGLUSEPROGRAMPROC useProgram;
PFNGLUNIFORMMATRIX3FVPROC uniformMatrix3fv;
PFNGLUNIFORM4FPROC uniform4f;
PFNGLGENERATEMIPMAPPROC generateMipmap;
PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;

std::string text(const unsigned char* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}
}  // namespace

class EsShaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestEsContext(64, 64)) << "no OpenGL ES 3.0 context from the driver";
        initShaderEntryPoints(kEsShaders);
        tarnFetchProc(getProgramiv, "glGetProgramiv");
        tarnFetchProc(getActiveAttrib, "glGetActiveAttrib");
        tarnFetchProc(getAttribLocation, "glGetAttribLocation");
        tarnFetchProc(getActiveUniform, "glGetActiveUniform");
        tarnFetchProc(getUniformLocation, "glGetUniformLocation");
        tarnFetchProc(vertexAttribPointer, "glVertexAttribPointer");
        tarnFetchProc(enableVertexAttribArray, "glEnableVertexAttribArray");
        tarnFetchProc(disableVertexAttribArray, "glDisableVertexAttribArray");
        tarnFetchProc(uniformMatrix4fv, "glUniformMatrix4fv");
        tarnFetchProc(useProgram, "glUseProgram");
        tarnFetchProc(uniformMatrix3fv, "glUniformMatrix3fv");
        tarnFetchProc(uniform4f, "glUniform4f");
        tarnFetchProc(generateMipmap, "glGenerateMipmap");
        tarnFetchProc(genFramebuffers, "glGenFramebuffers");
        tarnFetchProc(bindFramebuffer, "glBindFramebuffer");
        tarnFetchProc(deleteFramebuffers, "glDeleteFramebuffers");
        tarnFetchProc(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        tarnFetchProc(checkFramebufferStatus, "glCheckFramebufferStatus");
        tarnFetchProc(genRenderbuffers, "glGenRenderbuffers");
        tarnFetchProc(bindRenderbuffer, "glBindRenderbuffer");
        tarnFetchProc(deleteRenderbuffers, "glDeleteRenderbuffers");
        tarnFetchProc(renderbufferStorage, "glRenderbufferStorage");
    }
    static void TearDownTestSuite() { closeTestEsContext(); }
    void SetUp() override {
        ASSERT_NE(getActiveAttrib, nullptr);
        recordedReports().clear();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // A failed compile or link is reported, not the end of the test program.
    ScopedEnv reportOnly_{"FUCK_TARN", "1"};
};

// The names of a program's active attributes (GL_ACTIVE_ATTRIBUTES with
// glGetActiveAttrib) or uniforms (GL_ACTIVE_UNIFORMS, glGetActiveUniform).
static std::set<std::string> activeNames(GLuint program, GLenum countName, PFNGLGETACTIVEUNIFORMPROC getActive) {
    std::set<std::string> names;
    GLint count = 0;
    getProgramiv(program, countName, &count);
    for (GLint i = 0; i < count; i++) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        getActive(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        names.insert(name);
    }
    return names;
}

static std::set<std::string> activeAttributes(GLuint program) {
    return activeNames(program, GL_ACTIVE_ATTRIBUTES, getActiveAttrib);
}

static std::set<std::string> activeUniforms(GLuint program) {
    return activeNames(program, GL_ACTIVE_UNIFORMS, getActiveUniform);
}

struct EsProgram {
    const char* name;
    std::string vs, fs;
    std::set<std::string> own;         // the uniforms the program's passes set
    std::set<std::string> attributes;  // the fixed state it reads, per vertex
    std::set<std::string> state;       // and as uniforms
};

static void PrintTo(const EsProgram& p, std::ostream* os) { *os << p.name; }

static const std::set<std::string> kPassThroughAttributes = {"tgl_Vertex", "tgl_MultiTexCoord0"};
static const std::set<std::string> kPassThroughState = {"tgl_ModelViewProjectionMatrix", "tgl_TextureMatrix[0]"};

// The relief reads both of its lights' four values; the model-view matrix
// and the normal matrix for its tangent space.
static std::set<std::string> reliefState() {
    std::set<std::string> names = {"tgl_ModelViewMatrix", "tgl_NormalMatrix", "tgl_ModelViewProjectionMatrix",
                                   "tgl_TextureMatrix[0]"};
    for (const char* light : {"tgl_LightSource[0].", "tgl_LightSource[1]."})
        for (const char* member : {"ambient", "diffuse", "specular", "position"})
            names.insert(std::string(light) + member);
    return names;
}

static std::vector<EsProgram> showPrograms() {
    const std::string passThrough = text(shader_passthrough_vert, shader_passthrough_vert_size);
    const std::string relief = text(shader_parallax_vert, shader_parallax_vert_size);
    const std::set<std::string> reliefAttributes = {"tgl_Vertex", "tgl_Normal", "tgl_MultiTexCoord0",
                                                    "tgl_MultiTexCoord7"};
    const std::set<std::string> reliefOwn = {"t_color", "t_disp", "t_normal", "parallaxHeight"};
    std::set<std::string> skippingOwn = reliefOwn;
    skippingOwn.insert({"t_dispmax", "dispSize"});
    return {
        {"blurz", passThrough, text(shader_blurz_frag, shader_blurz_frag_size),
         {"colortex", "radiusx", "radiusy", "alpha"}, kPassThroughAttributes, kPassThroughState},
        {"distort", passThrough, text(shader_distort_frag, shader_distort_frag_size),
         {"colortex", "noisetex", "vaaka", "blokki", "randpos"}, kPassThroughAttributes, kPassThroughState},
        {"contrast", passThrough, text(shader_contrast_frag, shader_contrast_frag_size), {"colortex", "k", "apex"},
         kPassThroughAttributes, kPassThroughState},
        {"parallax", relief, reliefFragmentSource(true, "", kEsShaders), skippingOwn, reliefAttributes, reliefState()},
        {"parallax_linear", relief, reliefFragmentSource(false, "", kEsShaders), reliefOwn, reliefAttributes,
         reliefState()},
        {"reflector", text(shader_reflector_vert, shader_reflector_vert_size),
         text(shader_reflector_frag, shader_reflector_frag_size),
         {"colortex", "lightDir", "radius", "xresm", "yresm", "specangle", "lightbri", "mixorig"},
         kPassThroughAttributes, kPassThroughState},
        {"downz", passThrough, text(shader_downz_frag, shader_downz_frag_size),
         {"colortex", "radiusx", "radiusy", "coleur"}, kPassThroughAttributes, kPassThroughState},
    };
}

class EsShowPrograms : public EsShaders, public ::testing::WithParamInterface<EsProgram> {};

TEST_P(EsShowPrograms, LinkAndReadOnlyWhatTheBackendFeeds) {
    const EsProgram& p = GetParam();
    const GLuint program = createProgram(p.name, p.vs.data(), int(p.vs.size()), p.fs.data(), int(p.fs.size()),
                                         kEsShaders);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    GLint linked = 0;
    getProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    // Attributes: exactly those expected, each where es_names.h puts it.
    EXPECT_EQ(activeAttributes(program), p.attributes);
    for (const std::string& name : p.attributes) {
        const auto at = std::find(std::begin(kEsAttribNames), std::end(kEsAttribNames), name);
        ASSERT_NE(at, std::end(kEsAttribNames)) << name;
        EXPECT_EQ(getAttribLocation(program, name.c_str()), GLint(at - std::begin(kEsAttribNames))) << name;
    }

    // Uniforms: the program's own, and of the fixed state only names the
    // backend sets.
    std::set<std::string> own, state;
    for (const std::string& name : activeUniforms(program)) (name.rfind("tgl_", 0) == 0 ? state : own).insert(name);
    EXPECT_EQ(own, p.own);
    EXPECT_EQ(state, p.state);
    for (const std::string& name : state) {
        const std::string base = name.substr(0, name.find_first_of("[."));
        EXPECT_NE(std::find(std::begin(kEsUniformNames), std::end(kEsUniformNames), base), std::end(kEsUniformNames))
            << name;
        EXPECT_GE(getUniformLocation(program, name.c_str()), 0) << name;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Show, EsShowPrograms, ::testing::ValuesIn(showPrograms()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EsShaders, TheShowsSixProgramsAreMadeAsOnDesktop) {
    createPrograms(kEsShaders);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    std::set<ShaderProgram> seen;
    for (ShaderProgram program : {blurProgram, distortProgram, contrastProgram, parallaxProgram, reflectorProgram,
                                  downsampleProgram}) {
        GLint linked = 0;
        getProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        seen.insert(program);
    }
    EXPECT_EQ(seen.size(), 6u);
    // GLSL ES 3.00 has the fetches the skipping march needs built in.
    EXPECT_TRUE(reliefMarchSupported(kEsShaders));
    EXPECT_EQ(activeUniforms(parallaxProgram).count("t_dispmax"), 1u);
    EXPECT_NE(linearParallaxProgram(kEsShaders), parallaxProgram);
    EXPECT_EQ(linearParallaxProgram(kEsShaders), linearParallaxProgram(kEsShaders));
}

// The driver holds the prelude and then the shader's own text.
TEST_F(EsShaders, StagesHoldThePreludeThenTheShadersText) {
    const struct {
        GLenum type;
        const unsigned char* bytes;
        std::size_t size;
    } stages[] = {{GL_VERTEX_SHADER, shader_parallax_vert, shader_parallax_vert_size},
                  {GL_FRAGMENT_SHADER, shader_reflector_frag, shader_reflector_frag_size}};
    for (const auto& [type, bytes, size] : stages) {
        const GLhandleARB shader =
            compileShader(type, "text", reinterpret_cast<const char*>(bytes), int(size), kEsShaders);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(recordedReports().empty());
        const std::string expected = shaderPrelude(kEsShaders, type) + text(bytes, size);
        std::vector<char> held(expected.size() + 16, 'x');
        GLsizei got = 0;
        tgl::glGetShaderSourceARB(shader, GLsizei(held.size()), &got, held.data());
        EXPECT_EQ(std::string(held.data(), std::size_t(got)), expected);
    }
}

TEST_F(EsShaders, CompileErrorsNameTheStageAndTheShadersOwnLine) {
    // Line 3 of the shader's text, whatever the prelude holds.
    const std::string broken = "void main()\n{\n    gl_FragColor = undeclaredThing;\n}\n";
    const std::string vs = text(shader_passthrough_vert, shader_passthrough_vert_size);
    createProgram("distort", vs.data(), int(vs.size()), broken.data(), int(broken.size()), kEsShaders);
    // The stage that failed is attached as the handle -1, which GL refuses.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
    ASSERT_GE(recordedReports().size(), 1u);
    const std::string log = shaderCompileLog;
    EXPECT_EQ(recordedReports()[0].text, "Error compiling shader distort [FS]: " + log);
    EXPECT_NE(log.find("undeclaredThing"), std::string::npos) << log;
    EXPECT_NE(log.find(":3("), std::string::npos) << log;
    // And the link of what is left fails with the driver's log.
    ASSERT_EQ(recordedReports().size(), 2u);
    EXPECT_EQ(recordedReports()[1].text, std::string("Error linking shader distort\n") + shaderLinkLog);
}

// An RGBA8 picture to draw into, bound with its viewport while it lives.
class Offscreen {
public:
    Offscreen(int width, int height) {
        genRenderbuffers(1, &colour_);
        bindRenderbuffer(GL_RENDERBUFFER, colour_);
        renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        genFramebuffers(1, &target_);
        bindFramebuffer(GL_FRAMEBUFFER, target_);
        framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glViewport(0, 0, width, height);
    }
    ~Offscreen() {
        bindFramebuffer(GL_FRAMEBUFFER, 0);
        deleteFramebuffers(1, &target_);
        deleteRenderbuffers(1, &colour_);
    }
    bool complete() const { return checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
    GLuint target_ = 0, colour_ = 0;
};

// The post-processing passes, set so that each gives back its picture (up
// to a known gain and tint): through the prelude the vertex, the
// coordinate set, both matrices and the colour output all get to where the
// ES backend puts them.
struct EsPassDraw {
    const char* name;
    const unsigned char* vs;
    std::size_t vsSize;
    const unsigned char* fs;
    std::size_t fsSize;
    void (*set)(ShaderProgram program);
    float gain[4];   // output = min(texel x gain, 255), alpha too
};

static void PrintTo(const EsPassDraw& d, std::ostream* os) { *os << d.name; }

class EsPassDraws : public EsShaders, public ::testing::WithParamInterface<EsPassDraw> {};

TEST_P(EsPassDraws, GiveBackThePictureShiftedByTheTextureMatrix) {
    const EsPassDraw& d = GetParam();
    const GLuint program =
        createProgram(d.name, reinterpret_cast<const char*>(d.vs), int(d.vsSize), reinterpret_cast<const char*>(d.fs),
                      int(d.fsSize), kEsShaders);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_TRUE(recordedReports().empty()) << recordedReports()[0].text;

    // 2 x 2 texels: red, green on the bottom row; blue, white on the top.
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    useProgram(program);
    d.set(program);
    // The unit square onto the whole window (columns first), and the
    // texture shifted by half along s: the window's left half shows the
    // right column of texels.
    const float toWindow[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    uniformMatrix4fv(getUniformLocation(program, "tgl_ModelViewProjectionMatrix"), 1, GL_FALSE, toWindow);
    uniformMatrix4fv(getUniformLocation(program, "tgl_TextureMatrix[0]"), 1, GL_FALSE, shift);
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    for (int attribute : {kEsAttribVertex, kEsAttribTexCoord0}) {
        vertexAttribPointer(GLuint(attribute), 2, GL_FLOAT, GL_FALSE, 0, corners);
        enableVertexAttribArray(GLuint(attribute));
    }
    // Drawn into a picture of its own: the window may have no alpha to read.
    const Offscreen target(64, 64);
    ASSERT_TRUE(target.complete());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int attribute : {kEsAttribVertex, kEsAttribTexCoord0}) disableVertexAttribArray(GLuint(attribute));
    useProgram(0);

    // Window quarter (x, y) and the texel it shows.
    const struct {
        int x, y, texel;
    } probes[] = {{16, 16, 1}, {48, 16, 0}, {16, 48, 3}, {48, 48, 2}};
    for (const auto& probe : probes) {
        unsigned char pixel[4] = {};
        glReadPixels(probe.x, probe.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        for (int c = 0; c < 4; c++) {
            const float expected = std::min(255.0f, texels[4 * probe.texel + c] * d.gain[c]);
            EXPECT_NEAR(pixel[c], expected, 1.0f) << probe.x << "," << probe.y << " channel " << c;
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// No offsets: the nine taps are one texel, of weights adding up to 2.
static void stillBlur(ShaderProgram program) {
    uniform1i(program, "colortex", 0);
    uniform1f(program, "radiusx", 0.0f);
    uniform1f(program, "radiusy", 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Show, EsPassDraws,
    ::testing::Values(
        EsPassDraw{"blurz", shader_passthrough_vert, shader_passthrough_vert_size, shader_blurz_frag,
                   shader_blurz_frag_size,
                   [](ShaderProgram program) {
                       stillBlur(program);
                       uniform1f(program, "alpha", 0.5f);
                   },
                   {2.0f, 2.0f, 2.0f, 0.5f}},
        EsPassDraw{"downz", shader_passthrough_vert, shader_passthrough_vert_size, shader_downz_frag,
                   shader_downz_frag_size,
                   [](ShaderProgram program) {
                       stillBlur(program);
                       uniform3f(program, "coleur", 1.0f, 0.25f, 0.5f);
                   },
                   {1.0f, 0.25f, 0.5f, 1.0f}},
        EsPassDraw{"distort", shader_passthrough_vert, shader_passthrough_vert_size, shader_distort_frag,
                   shader_distort_frag_size,
                   [](ShaderProgram program) {
                       uniform1i(program, "colortex", 0);
                       uniform1i(program, "noisetex", 0);
                       uniform1f(program, "vaaka", 0.0f);
                       uniform1f(program, "blokki", 0.0f);
                       uniform2f(program, "randpos", 0.25f, 0.75f);
                   },
                   {1.0f, 1.0f, 1.0f, 1.0f}},
        EsPassDraw{"contrast", shader_passthrough_vert, shader_passthrough_vert_size, shader_contrast_frag,
                   shader_contrast_frag_size,
                   [](ShaderProgram program) {
                       uniform1i(program, "colortex", 0);
                       uniform1f(program, "k", 1.0f);
                       uniform1f(program, "apex", 0.5f);
                   },
                   {1.0f, 1.0f, 1.0f, 1.0f}},
        // All of the picture, none of the emboss.
        EsPassDraw{"reflector", shader_reflector_vert, shader_reflector_vert_size, shader_reflector_frag,
                   shader_reflector_frag_size,
                   [](ShaderProgram program) {
                       uniform1i(program, "colortex", 0);
                       uniform2f(program, "lightDir", 0.6f, 0.8f);
                       uniform1f(program, "radius", 1.0f);
                       uniform1f(program, "xresm", 2.0f);
                       uniform1f(program, "yresm", 2.0f);
                       uniform1f(program, "specangle", 64.0f);
                       uniform1f(program, "lightbri", 1.0f);
                       uniform1f(program, "mixorig", 1.0f);
                   },
                   {1.0f, 1.0f, 1.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// A repeating texture of the given RGBA texels on a unit.
GLuint repeatingTexture(int unit, int width, int height, const std::vector<uint8_t>& rgba, bool mipmapped,
                        GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (mipmapped) generateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

// a x b of column-major 4 x 4 matrices.
std::vector<float> times(const float* a, const float* b) {
    std::vector<float> m(16, 0.0f);
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}
}  // namespace

// The relief on ES, both marches on a tilted, repeating height map seen
// from near and far: the skipping march, whose fetches at a chosen level
// and with given slopes become textureLod and textureGrad, draws what the
// plain march draws (within the rounding the desktop test allows).
TEST_F(EsShaders, TheReliefMarchesDrawTheSameBox) {
    constexpr int kSize = 64, kView = 128;
    // Heights: a few bumps, seeded, the same every run.
    std::vector<uint8_t> heights(kSize * kSize);
    uint32_t seed = 12345;
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
            seed = seed * 1664525u + 1013904223u;
            const double wave = std::sin(x * 0.39) * std::cos(y * 0.29);
            heights[y * kSize + x] = uint8_t(std::clamp(128.0 + 90.0 * wave + double(seed >> 28) * 2.0, 0.0, 255.0));
        }
    std::vector<uint8_t> disp, normal, colour;
    for (int i = 0; i < kSize * kSize; i++) {
        disp.insert(disp.end(), {heights[i], heights[i], heights[i], 255});
        normal.insert(normal.end(), {uint8_t(96 + heights[i] / 4), 128, 230, 255});
        colour.insert(colour.end(), {uint8_t(i % kSize * 4), uint8_t(i / kSize * 4), 160, 255});
    }
    const auto levels = reliefMaxLevels(heights.data(), kSize);
    const std::vector<uint8_t> maxima = reliefCellMaxima(levels, reliefNeighbourMaxLevels(levels), kSize);
    const GLuint textures[4] = {repeatingTexture(0, kSize, kSize, colour, false, GL_LINEAR),
                                repeatingTexture(1, kSize, kSize, disp, true, GL_LINEAR),
                                repeatingTexture(2, kSize, kSize, normal, false, GL_LINEAR),
                                repeatingTexture(3, 2 * kSize, kSize, maxima, false, GL_NEAREST)};

    // A square of side 2 facing +z, tilted back by 55 degrees, 3 units away.
    const float c = std::cos(-0.96f), s = std::sin(-0.96f);
    const float modelView[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, -3, 1};
    const float normalMatrix[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -11.0f / 9, -1, 0, 0, -20.0f / 9, 0};
    const std::vector<float> mvp = times(projection, modelView);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const float coords[8] = {0, 0, 4, 0, 0, 4, 4, 4};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float tangents[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};

    auto draw = [&](ShaderProgram program) {
        const Offscreen target(kView, kView);
        EXPECT_TRUE(target.complete());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(program);
        uniform1i(program, "t_color", 0);
        uniform1i(program, "t_disp", 1);
        uniform1i(program, "t_normal", 2);
        if (getUniformLocation(program, "t_dispmax") >= 0) {
            uniform1i(program, "t_dispmax", 3);
            uniform1f(program, "dispSize", float(kSize));
        }
        uniform1f(program, "parallaxHeight", 0.025f);
        uniformMatrix4fv(getUniformLocation(program, "tgl_ModelViewMatrix"), 1, GL_FALSE, modelView);
        uniformMatrix3fv(getUniformLocation(program, "tgl_NormalMatrix"), 1, GL_FALSE, normalMatrix);
        uniformMatrix4fv(getUniformLocation(program, "tgl_ModelViewProjectionMatrix"), 1, GL_FALSE, mvp.data());
        uniformMatrix4fv(getUniformLocation(program, "tgl_TextureMatrix[0]"), 1, GL_FALSE, identity);
        // Light 0 above the box; light 1 as GL leaves an unset light.
        const float lights[2][4][4] = {{{0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.7f, 0.6f, 1}, {0.5f, 0.5f, 0.5f, 16}, {0, 2, 0, 1}},
                                       {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}}};
        for (int light = 0; light < 2; light++) {
            int member = 0;
            for (const char* name : {"ambient", "diffuse", "specular", "position"}) {
                const float* v = lights[light][member++];
                const std::string uniform = "tgl_LightSource[" + std::to_string(light) + "]." + name;
                uniform4f(getUniformLocation(program, uniform.c_str()), v[0], v[1], v[2], v[3]);
            }
        }
        const struct {
            int location, size;
            const float* data;
        } attributes[] = {{kEsAttribVertex, 2, corners},
                          {kEsAttribNormal, 3, normals},
                          {kEsAttribTexCoord0, 2, coords},
                          {kEsAttribTangent, 4, tangents}};
        for (const auto& a : attributes) {
            vertexAttribPointer(GLuint(a.location), a.size, GL_FLOAT, GL_FALSE, 0, a.data);
            enableVertexAttribArray(GLuint(a.location));
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (const auto& a : attributes) disableVertexAttribArray(GLuint(a.location));
        useProgram(0);
        std::vector<uint8_t> pixels(std::size_t(4) * kView * kView);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };

    const std::vector<uint8_t> plain = draw(linearParallaxProgram(kEsShaders));
    const std::vector<uint8_t> skipping = draw(createReliefProgram(kEsShaders));
    ASSERT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    // The box fills much of the picture, with many colours (not a flat fill).
    int lit = 0, offByMoreThan2 = 0;
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < plain.size(); i += 4) {
        if (plain[i] || plain[i + 1] || plain[i + 2]) lit++;
        seen.insert(uint32_t(plain[i]) << 16 | uint32_t(plain[i + 1]) << 8 | plain[i + 2]);
        int d = 0;
        for (int k = 0; k < 3; k++) d = std::max(d, std::abs(int(plain[i + k]) - int(skipping[i + k])));
        offByMoreThan2 += d > 2;
    }
    EXPECT_GT(lit, kView * kView / 4);
    EXPECT_GT(seen.size(), 500u);
    EXPECT_LT(100.0 * offByMoreThan2 / (kView * kView), 0.3);
    std::printf("relief on ES: %d of %d pixels lit, %zu colours, %d off by more than 2 levels\n", lit, kView * kView,
                seen.size(), offByMoreThan2);
    glDeleteTextures(4, textures);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
