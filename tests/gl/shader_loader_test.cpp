// The GLSL loader on the real driver: compiling, linking, the reports of
// failed compiles and links, and source texts read by their given length.
#include "demo/shader_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/errors.h"
#include "app/extensions.h"
#include "demo/programs.h"
#include "demo/relief_march.h"
#include "demo/shader_sources.h"
#include "gl_test_helpers.h"
#include "platform/window.h"

class ShaderLoader : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        initShaderEntryPoints(contextShaders());
    }
    void TearDown() override {
        tglUseProgramObjectARB(0);
        GlTest::TearDown();
    }
};

static const char kGreen[] = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";

static int length(const char* text) { return int(std::strlen(text)); }
// The fixed-function transform as a vertex stage of the shaders' GLSL.
static const char kFixedTransform[] = "void main() { gl_Position = ftransform(); }";
// The vertex stage of a test about a fragment stage: none on desktop GL
// (its fixed vertex path), the fixed transform on ES, which has none.
static const char* fixedTransformWhereNeeded() { return testGlIsEs() ? kFixedTransform : missingShaderSource; }

// Draws a quad over the window with the program and reads the centre.
static Rgba8 drawWith(ShaderProgram program) {
    tglViewport(0, 0, 256, 144);
    tglClearColor(0, 0, 0, 1);
    tglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_CULL_FACE);
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
    tglUseProgramObjectARB(program);
    tglColor4f(1, 0, 0, 1);
    tglBegin(GL_QUADS);
    tglVertex2f(-1, -1);
    tglVertex2f(1, -1);
    tglVertex2f(1, 1);
    tglVertex2f(-1, 1);
    tglEnd();
    tglUseProgramObjectARB(0);
    EXPECT_TRUE(noGlError()) << "after the quad drawn with the program";
    return readPixel(256 / 2, 144 / 2);
}

// ES has no fixed vertex path: a program without a vertex stage is refused
// by name, unlinked, before the driver sees it.
static void expectNoVertexStageRefused(ShaderProgram program, const char* name) {
    EXPECT_NE(program, 0u);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, std::string("Shader ") + name +
                                             " has no vertex stage: OpenGL ES 3.0 has no fixed-function vertex path");
    GLint linked = -1, attached = -1;
    tglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    tglGetObjectParameterivARB(program, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
    EXPECT_EQ(linked, GL_FALSE);
    EXPECT_EQ(attached, 0);
    recordedReports().clear();
}

TEST_F(ShaderLoader, FragmentOnlyProgramLinksOnTheFixedVertexPath) {
    if (testGlIsEs()) {
        ScopedEnv developer("FUCK_TARN", "1");
        expectNoVertexStageRefused(
            createProgram("green", missingShaderSource, 0, kGreen, length(kGreen), contextShaders()), "green");
        return;
    }
    ShaderProgram program = createProgram("green", missingShaderSource, 0, kGreen, length(kGreen), contextShaders());
    EXPECT_TRUE(recordedReports().empty());
    GLint linked = 0;
    tglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_TRUE(linked);
    Rgba8 pixel = drawWith(program);
    EXPECT_EQ(pixel.r, 0);
    EXPECT_EQ(pixel.g, 255);
    // Attached: only the fragment stage.
    GLint attached = 0;
    tglGetObjectParameterivARB(program, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
    EXPECT_EQ(attached, 1);
}

TEST_F(ShaderLoader, SourceIsReadUpToItsLengthWithoutATerminator) {
    // The valid text is followed by bytes that would not compile and no zero.
    std::string buffer = std::string(kGreen) + "this is not GLSL";
    std::vector<char> bytes(buffer.begin(), buffer.end());   // no terminator
    // ES links no program without a vertex stage: the fixed transform's.
    const char* vs = fixedTransformWhereNeeded();
    ShaderProgram program = createProgram("cut", vs, vs == missingShaderSource ? 0 : length(vs), bytes.data(),
                                          length(kGreen), contextShaders());
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_EQ(drawWith(program).g, 255);
}

// What the driver holds of a stage is the shader's own text, byte for
// byte: desktop GL gets no prelude; ES gets the prelude in front of it.
TEST_F(ShaderLoader, DesktopStagesHoldExactlyTheShadersText) {
    const struct {
        GLenum type;
        const unsigned char* bytes;
        std::size_t size;
    } stages[] = {{GL_VERTEX_SHADER_ARB, shader_parallax_vert, shader_parallax_vert_size},
                  {GL_FRAGMENT_SHADER_ARB, shader_reflector_frag, shader_reflector_frag_size}};
    for (const auto& [type, bytes, size] : stages) {
        const GLhandleARB shader =
            compileShader(type, "text", reinterpret_cast<const char*>(bytes), int(size), contextShaders());
        EXPECT_TRUE(recordedReports().empty());
        const std::string expected =
            shaderPrelude(contextShaders(), type) + std::string(reinterpret_cast<const char*>(bytes), size);
        EXPECT_EQ(testGlIsEs(), expected.size() > size);
        std::vector<char> held(expected.size() + 16, 'x');
        GLsizei got = 0;
        tgl::glGetShaderSourceARB(shader, GLsizei(held.size()), &got, held.data());
        EXPECT_EQ(std::string(held.data(), std::size_t(got)), expected);
    }
}

struct CompileCase {
    GLenum type;
    const char* stage;
};

// GoogleTest finds this by argument-dependent lookup and prints the stage name for a parameter
// instead of its raw bytes.
static void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.stage; }

class CompileErrors : public ShaderLoader, public ::testing::WithParamInterface<CompileCase> {};

TEST_P(CompileErrors, ReportNameStageAndDriverLog) {
    ScopedEnv developer("FUCK_TARN", "1");
    const char* broken = "void main() { gl_FragColor = undeclaredThing; }";
    GLhandleARB shader = compileShader(GetParam().type, "distort", broken, length(broken), contextShaders());
    EXPECT_EQ(shader, GLhandleARB(-1));
    ASSERT_EQ(recordedReports().size(), 1u);
    std::string log = shaderCompileLog;
    EXPECT_FALSE(log.empty());
    EXPECT_LT(log.size(), std::size_t(kShaderLogSize));
    EXPECT_EQ(recordedReports()[0].text,
              std::string("Error compiling shader distort [") + GetParam().stage + "]: " + log);
    EXPECT_NE(log.find("undeclaredThing"), std::string::npos) << log;
}

// The last argument turns the stage into the test's name suffix, VS or FS. Suffixes must be unique
// and may not contain spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Stages, CompileErrors,
                         ::testing::Values(CompileCase{GL_VERTEX_SHADER_ARB, "VS"},
                                           CompileCase{GL_FRAGMENT_SHADER_ARB, "FS"}),
                         [](const auto& info) { return std::string(info.param.stage); });

TEST_F(ShaderLoader, FailedCompileInsideAProgramStillReturnsTheUnlinkedProgram) {
    ScopedEnv developer("FUCK_TARN", "1");
    const char* broken = "void main() { gl_FragColor = nope; }";
    const char* vs = fixedTransformWhereNeeded();
    ShaderProgram program = createProgram("distort", vs, vs == missingShaderSource ? 0 : length(vs), broken,
                                          length(broken), contextShaders());
    // Attaching the handle -1 is an error the driver reports and ignores.
    EXPECT_EQ(tglGetError(), GLenum(GL_INVALID_VALUE));
    EXPECT_NE(program, 0u);
    ASSERT_GE(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text.rfind("Error compiling shader distort [FS]: ", 0), 0u);
    // No fragment stage was attached: nothing of the broken text runs.
    GLint attached = -1;
    tglGetObjectParameterivARB(program, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
    EXPECT_EQ(attached, vs == missingShaderSource ? 0 : 1);
}

TEST_F(ShaderLoader, LinkErrorReportsNameAndLogOnTwoLines) {
    ScopedEnv developer("FUCK_TARN", "1");
    // Compiles, but the function is never defined: only the linker notices.
    const char* fs = "vec4 missingFunction(); void main() { gl_FragColor = missingFunction(); }";
    const char* vs = fixedTransformWhereNeeded();
    ShaderProgram program =
        createProgram("blurz", vs, vs == missingShaderSource ? 0 : length(vs), fs, length(fs), contextShaders());
    EXPECT_NE(program, 0u);
    ASSERT_EQ(recordedReports().size(), 1u);
    std::string log = shaderLinkLog;
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(recordedReports()[0].text, "Error linking shader blurz\n" + log);
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
}

TEST_F(ShaderLoader, TheSixProgramsLinkWithEveryUniformTheirPassesSet) {
    createPrograms(contextShaders());
    EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    struct Expect {
        ShaderProgram* program;
        std::vector<const char*> uniforms;
    };
    const Expect table[] = {
        {&blurProgram, {"colortex", "radiusx", "radiusy", "alpha"}},
        {&distortProgram, {"colortex", "noisetex", "vaaka", "blokki", "randpos"}},
        {&contrastProgram, {"colortex", "k", "apex"}},
        {&parallaxProgram, {"t_color", "t_disp", "t_normal", "parallaxHeight"}},
        {&reflectorProgram,
         {"colortex", "lightDir", "radius", "xresm", "yresm", "specangle", "lightbri", "mixorig"}},
        {&downsampleProgram, {"colortex", "radiusx", "radiusy", "coleur"}},
    };
    std::vector<ShaderProgram> seen;
    for (const Expect& e : table) {
        ShaderProgram program = *e.program;
        ASSERT_NE(program, 0u);
        GLint linked = 0;
        tglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        EXPECT_TRUE(linked);
        for (const char* name : e.uniforms)
            EXPECT_GE(tglGetUniformLocationARB(program, name), 0) << name;
        for (ShaderProgram other : seen) EXPECT_NE(other, program);
        seen.push_back(program);
    }
    // Created in the table's order.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST_F(ShaderLoader, LightCountCanBeDefinedFromOutside) {
    for (const char* count : {"1", "3"})
        for (bool skipping : {true, false}) {
            recordedReports().clear();
            const std::string define = std::string("#define NUM_LIGHTS ") + count + "\n";
            std::string vs =
                define + std::string(reinterpret_cast<const char*>(shader_parallax_vert), shader_parallax_vert_size);
            std::string fs = reliefFragmentSource(skipping, define, contextShaders());
            createProgram("parallax", vs.data(), int(vs.size()), fs.data(), int(fs.size()), contextShaders());
            EXPECT_TRUE(recordedReports().empty()) << count << ": " << recordedReports()[0].text;
        }
}

// The driver's extension list without GL_ARB_shader_texture_lod.
static const char* withoutTextureLod() {
    static std::string list;
    list = " " + std::string(reinterpret_cast<const char*>(tglGetString(GL_EXTENSIONS))) + " ";
    const std::string token = " GL_ARB_shader_texture_lod ";
    for (std::size_t at; (at = list.find(token)) != std::string::npos;) list.replace(at, token.size(), " ");
    return list.c_str();
}

// The skipping march fetches at chosen mip levels and slopes, which GLSL
// 1.10 has only through GL_ARB_shader_texture_lod; without it the relief
// is drawn by the plain march, with one line on standard error and no
// fatal compile error.
TEST_F(ShaderLoader, WithoutTextureLodTheReliefFallsBackToThePlainMarch) {
    if (testGlIsEs()) {
        // GLSL ES 3.00 has the fetches built in: whatever the extension
        // list says, the relief is the skipping march and nothing is said.
        TarnGlProbe lacking{};
        lacking.extensions = [] { return "GL_EXT_color_buffer_float"; };
        tarnSetGlProbe(&lacking);
        testing::internal::CaptureStderr();
        const ShaderProgram march = createReliefProgram(contextShaders());
        const std::string said = testing::internal::GetCapturedStderr();
        tarnSetGlProbe(nullptr);
        EXPECT_EQ(said, "");
        EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
        EXPECT_NE(march, linearParallaxProgram(contextShaders()));
        EXPECT_GE(tglGetUniformLocationARB(march, "t_dispmax"), 0);
        return;
    }
    ASSERT_TRUE(tarnHasExtension("GL_ARB_shader_texture_lod")) << "the test needs a driver that has it";
    TarnGlProbe lacking{};
    lacking.extensions = withoutTextureLod;
    tarnSetGlProbe(&lacking);
    EXPECT_FALSE(tarnHasExtension("GL_ARB_shader_texture_lod"));
    testing::internal::CaptureStderr();
    const ShaderProgram fallback = createReliefProgram(contextShaders());
    const std::string said = testing::internal::GetCapturedStderr();
    tarnSetGlProbe(nullptr);
    EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    EXPECT_EQ(fallback, linearParallaxProgram(contextShaders()));
    EXPECT_LT(tglGetUniformLocationARB(fallback, "t_dispmax"), 0);
    EXPECT_GE(tglGetUniformLocationARB(fallback, "t_disp"), 0);
    EXPECT_NE(said.find("GL_ARB_shader_texture_lod"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    // With it, the skipping march, and nothing said.
    testing::internal::CaptureStderr();
    const ShaderProgram march = createReliefProgram(contextShaders());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(recordedReports().empty()) << recordedReports()[0].text;
    EXPECT_NE(march, fallback);
    EXPECT_GE(tglGetUniformLocationARB(march, "t_dispmax"), 0);
}

// --- files --------------------------------------------------------------------

class ShaderFiles : public ShaderLoader {
protected:
    std::string dir;
    void SetUp() override {
        ShaderLoader::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // is copied to dir only afterwards.
        char pattern[] = "/tmp/shader_filesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        ShaderLoader::TearDown();
    }
    std::string write(const char* name, const std::string& text) {
        std::string path = dir + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return path;
    }
};

TEST_F(ShaderFiles, LoadTextFileReadsTheWholeFileAndItsSize) {
    // The explicit size 6 keeps the bytes after the embedded zero; built from the literal alone,
    // the string would end after "ab".
    std::string bytes("ab\0cd\xff", 6);
    std::string path = write("bytes.bin", bytes);
    char* buffer = loadTextFile(path.c_str());
    // The marker is recognised by its address, not its text. Any other result is a heap buffer
    // that the caller releases with free.
    ASSERT_NE(buffer, missingShaderSource);
    EXPECT_EQ(lastFileSize, 6);
    EXPECT_EQ(std::string(buffer, 6), bytes);
    std::free(buffer);

    buffer = loadTextFile(write("empty.txt", "").c_str());
    EXPECT_EQ(lastFileSize, 0);
    // An empty file is a successful load of size 0, distinct from a missing one, which gives the
    // marker.
    EXPECT_NE(buffer, missingShaderSource);
    std::free(buffer);
    EXPECT_TRUE(recordedReports().empty());
}

TEST_F(ShaderFiles, MissingFileOrAFolderIsReportedAndGivesTheMarker) {
    ScopedEnv developer("FUCK_TARN", "1");
    std::string missing = dir + "/nothing.vs";
    // On Linux, fopen can open a folder for reading, so the folder is a different case from a name
    // that does not exist.
    for (const std::string& path : {missing, dir}) {
        recordedReports().clear();
        // A stale nonzero size shows that the failing load itself sets it to 0.
        lastFileSize = 77;
        EXPECT_EQ(loadTextFile(path.c_str()), missingShaderSource) << path;
        EXPECT_EQ(lastFileSize, 0);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].text, "Couldn't find file " + path);
    }
}

TEST_F(ShaderFiles, LoadProgramBuildsFromFilesAndLeavesMarkedStagesOut) {
    std::string vs = write("pass.vs", kFixedTransform);
    std::string fs = write("green.fs", kGreen);
    ShaderProgram both = loadProgram("files", vs.c_str(), fs.c_str(), contextShaders());
    EXPECT_TRUE(recordedReports().empty());
    GLint attached = 0;
    tglGetObjectParameterivARB(both, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
    EXPECT_EQ(attached, 2);
    EXPECT_EQ(drawWith(both).g, 255);
    if (testGlIsEs()) {
        ScopedEnv developer("FUCK_TARN", "1");
        expectNoVertexStageRefused(loadProgram("files", missingShaderSource, fs.c_str(), contextShaders()), "files");
        return;
    }
    ShaderProgram fragmentOnly = loadProgram("files", missingShaderSource, fs.c_str(), contextShaders());
    EXPECT_TRUE(recordedReports().empty());
    tglGetObjectParameterivARB(fragmentOnly, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(drawWith(fragmentOnly).g, 255);
}

// --- entry points -------------------------------------------------------------------

static const char* noShaderObjects() { return "GL_ARB_multitexture GL_ARB_texture_env_combine"; }

TEST_F(ShaderLoader, WithoutGlslTheShowCannotRun) {
    ScopedEnv developer("FUCK_TARN", "1");
    TarnGlProbe noLink{};
    noLink.procAddress = [](const char* name) -> void* {
        // Desktop GL's name and ES's core one.
        return std::strcmp(name, "glLinkProgramARB") == 0 || std::strcmp(name, "glLinkProgram") == 0
                   ? nullptr
                   : platformGetProcAddress(name);
    };
    TarnGlProbe noExtension{};
    noExtension.extensions = noShaderObjects;
    // ES has GLSL ES in core, whatever its extension list says.
    std::vector<const TarnGlProbe*> probes = {&noLink};
    if (!testGlIsEs()) probes.push_back(&noExtension);
    for (const TarnGlProbe* probe : probes) {
        recordedReports().clear();
        tarnSetGlProbe(probe);
        initShaderEntryPoints(contextShaders());
        tarnSetGlProbe(nullptr);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].text, "Your hardware doesn't support GLSL");
    }
    // And with the real driver nothing is reported.
    recordedReports().clear();
    initShaderEntryPoints(contextShaders());
    EXPECT_TRUE(recordedReports().empty());
    // ES's core calls stand behind the engine's (its queries are the ES
    // backend's own): the link entry is there.
    if (testGlIsEs())
        EXPECT_NE(tgl::glLinkProgramARB, nullptr);
    else
        EXPECT_NE(tgl::glGetProgramivARB, nullptr);
    EXPECT_NE(tgl::glUniform1iARB, nullptr);
}
