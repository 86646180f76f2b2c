// The ES backend's generated fixed-function programs on a real OpenGL ES
// 3.0 context: each state of the table drawn as a full-viewport quad from a
// vertex buffer of the test's own gives the colour GL's formulas give, every
// variant the show can select compiles and links, and a program is made
// once per key.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "app/gl/entry_points.h"
#include "app/gl/es_fixed_state.h"
#include "app/gl/es_program.h"
#include "fixed_function_drawing.h"
#include "support/gl_context.h"

namespace {

using namespace fixed_cases;

class EsProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openTestEsContext(64, 64)) << "no OpenGL ES 3.0 context from the driver";
        ASSERT_TRUE(fetchTestEntries(&entries));
        ASSERT_TRUE(fetchEsEntries(&es));
        std::string message;
        // Fills the engine's shader-object table, which the test's own
        // program (the light uniforms case) is made through too.
        ASSERT_TRUE(esFetchProgramEntryPoints(&message)) << message;
        ASSERT_TRUE(makeTarget(entries, &target));
    }
    static void TearDownTestSuite() {
        esProgramCacheClear(&cache);
        dropTarget(entries, &target);
        closeTestEsContext();
    }
    void SetUp() override {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    static void draw(const Case& c, const EsFixedState& state) { drawOnEs(entries, es, &cache, c, state); }

    static bool linked(const EsProgram* program) {
        GLint ok = GL_FALSE;
        tgl::glGetObjectParameterivARB(program->program, GL_OBJECT_LINK_STATUS_ARB, &ok);
        return ok == GL_TRUE;
    }

    static TestEntries entries;
    static EsEntries es;
    static Target target;
    static EsProgramCache cache;
};
TestEntries EsProgramTest::entries;
EsEntries EsProgramTest::es;
Target EsProgramTest::target;
EsProgramCache EsProgramTest::cache;

TEST_F(EsProgramTest, EachStateDrawsTheColourOfGlsFixedFunctionFormulas) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const EsFixedState state = esStateOf(c.calls);
        draw(c, state);
        expectPixels(c);
    }
}

// What the show's own drawing can leave switched on when it draws without a
// program of its own: unit 0's texture (always with GL_MODULATE), the linear
// fog of the scene, the alpha test of alpha blending (GL_GREATER) and of the
// engine's cut-outs (GL_GREATER or GL_LEQUAL), smooth shading; and the
// engine's light presets, lit with and without a texture.
std::vector<std::vector<Call>> showStates() {
    std::vector<std::vector<Call>> states;
    for (int textured = 0; textured < 2; ++textured)
        for (int fogged = 0; fogged < 2; ++fogged)
            for (GLenum test : {GLenum(GL_ALWAYS), GLenum(GL_GREATER), GLenum(GL_LEQUAL)}) {
                std::vector<Call> calls = {shade(GL_SMOOTH), on(GL_ALPHA_TEST), alpha(test, 0.0f)};
                if (textured) {
                    calls.push_back(on(GL_TEXTURE_2D));
                    calls.push_back(envMode(GL_MODULATE));
                }
                if (fogged) {
                    calls.push_back(on(GL_FOG));
                    calls.push_back(fogMode(GL_LINEAR));
                }
                states.push_back(calls);
                std::vector<Call> lit = calls;
                for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_LIGHT0), GLenum(GL_NORMALIZE)}) lit.push_back(on(cap));
                states.push_back(lit);
            }
    return states;
}

TEST_F(EsProgramTest, EveryVariantTheShowCanSelectCompilesAndLinks) {
    std::set<EsVariantKey> keys;
    for (const std::vector<Call>& calls : showStates()) {
        const EsFixedState state = esStateOf(calls);
        const EsVariantKey key = esFixedVariantKey(&state);
        keys.insert(key);
        std::string message;
        const EsProgram* program = esProgramFor(&cache, key, &message);
        ASSERT_NE(program, nullptr) << message;
        EXPECT_TRUE(message.empty()) << message;
        EXPECT_TRUE(linked(program)) << std::hex << key;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << std::hex << key;
    }
    EXPECT_EQ(keys.size(), showStates().size()) << "each of these states draws differently";
}

TEST_F(EsProgramTest, EveryValueOfEachPartOfTheKeyCompilesAndLinks) {
    // From a state using every part, each part through each of its values.
    const std::vector<Call> rich = {on(GL_TEXTURE_2D), envMode(GL_MODULATE), on(GL_FOG),      fogMode(GL_LINEAR),
                                    on(GL_ALPHA_TEST), alpha(GL_GREATER, 0.5f), on(GL_LIGHTING), on(GL_LIGHT0)};
    std::vector<std::vector<Call>> variants = {rich};
    for (int u = 0; u < kEsTextureUnits; ++u)
        for (GLenum target : {GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_3D), GLenum(GL_TEXTURE_CUBE_MAP)})
            for (GLenum mode : {GLenum(GL_MODULATE), GLenum(GL_REPLACE), GLenum(GL_DECAL), GLenum(GL_BLEND), GLenum(GL_ADD)}) {
                std::vector<Call> calls = rich;
                calls.insert(calls.end(), {unit(u), on(target), envMode(mode), unit(0)});
                variants.push_back(calls);
            }
    for (GLenum mode : {GLenum(GL_EXP), GLenum(GL_EXP2)}) {
        std::vector<Call> calls = rich;
        calls.push_back(fogMode(mode));
        variants.push_back(calls);
    }
    for (GLenum func = GL_NEVER; func <= GL_ALWAYS; ++func) {
        std::vector<Call> calls = rich;
        calls.push_back(alpha(func, 0.5f));
        variants.push_back(calls);
    }
    for (int bits = 0; bits < 16; ++bits) {
        std::vector<Call> calls = rich;
        calls.push_back(off(GL_LIGHTING));
        if (bits & 1) calls.push_back(on(GL_LIGHTING));
        if (!(bits & 2)) calls.push_back(off(GL_LIGHT0));
        if (bits & 4) calls.push_back(on(GL_NORMALIZE));
        if (bits & 8) calls.push_back(on(GL_COLOR_MATERIAL));
        variants.push_back(calls);
        calls.push_back(shade(GL_FLAT));
        variants.push_back(calls);
    }
    for (const std::vector<Call>& calls : variants) {
        const EsFixedState state = esStateOf(calls);
        const EsVariantKey key = esFixedVariantKey(&state);
        std::string message;
        const EsProgram* program = esProgramFor(&cache, key, &message);
        ASSERT_NE(program, nullptr) << message;
        EXPECT_TRUE(linked(program)) << std::hex << key;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << std::hex << key;
    }
}

TEST_F(EsProgramTest, AProgramIsMadeOncePerKeyAndKeepsItsUniformLocations) {
    const EsFixedState fogged = esStateOf({on(GL_FOG), fogMode(GL_LINEAR), on(GL_TEXTURE_2D)});
    const EsFixedState plain = esStateOf({});
    std::string message;
    const EsProgram* first = esProgramFor(&cache, esFixedVariantKey(&fogged), &message);
    ASSERT_NE(first, nullptr) << message;
    const std::size_t made = cache.programs.size();
    const GLuint name = first->program;
    EXPECT_EQ(esProgramFor(&cache, esFixedVariantKey(&fogged), &message), first);
    EXPECT_EQ(first->program, name);
    EXPECT_EQ(cache.programs.size(), made);
    // The fog's uniforms are there; the lights', not asked for, are not.
    EXPECT_GE(first->fogColor, 0);
    EXPECT_GE(first->fogScale, 0);
    EXPECT_GE(first->textureMatrix[0], 0);
    EXPECT_EQ(first->lightPosition, -1);
    EXPECT_EQ(first->alphaRef, -1);

    const EsProgram* other = esProgramFor(&cache, esFixedVariantKey(&plain), &message);
    ASSERT_NE(other, nullptr) << message;
    EXPECT_NE(other->program, name);
    EXPECT_EQ(other->fogColor, -1);
}

TEST_F(EsProgramTest, OneProgramDrawsNewValuesOfItsStateSetBeforeEachDraw) {
    // Fog colours and distances are uniforms: two states of one key, two
    // colours, no second program.
    Case c{"fog colour per draw"};
    set4(c.color, 1.0f, 1.0f, 1.0f, 1.0f);
    c.eyeZ = -24.0f;   // f = 0.5 between 16 and 32
    const std::vector<Call> fogCalls = {on(GL_FOG), fogMode(GL_LINEAR), fog(GL_FOG_START, 16.0f), fog(GL_FOG_END, 32.0f)};
    std::vector<Call> red = fogCalls, blue = fogCalls;
    red.push_back(fogColor(1.0f, 0.0f, 0.0f, 1.0f));
    blue.push_back(fogColor(0.0f, 0.0f, 1.0f, 1.0f));
    const EsFixedState redState = esStateOf(red), blueState = esStateOf(blue);
    ASSERT_EQ(esFixedVariantKey(&redState), esFixedVariantKey(&blueState));
    draw(c, redState);
    set4(c.expected, 1.0f, 0.5f, 0.5f, 1.0f);
    expectPixels(c);
    const std::size_t made = cache.programs.size();
    draw(c, blueState);
    set4(c.expected, 0.5f, 0.5f, 1.0f, 1.0f);
    expectPixels(c);
    EXPECT_EQ(cache.programs.size(), made);
}

TEST_F(EsProgramTest, TheShowsShadersReadTheLightsOfTheState) {
    // The declarations the show's shaders get on ES for gl_LightSource, and
    // a fragment stage that shows four of the values: light 0's diffuse
    // red, its place's y, light 1's place (GL's default, z = 1) and light
    // 0's specular alpha (the relief's shininess exponent) over 100.
    const char* vertexText =
        "#version 300 es\nin vec4 tgl_Vertex;\nvoid main() { gl_Position = tgl_Vertex; }\n";
    const char* fragmentText =
        "#version 300 es\nprecision highp float;\n"
        "struct tgl_LightSourceParameters { vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; };\n"
        "uniform tgl_LightSourceParameters tgl_LightSource[8];\n"
        "out vec4 colour;\n"
        "void main() {\n"
        "    colour = vec4(tgl_LightSource[0].diffuse.r, tgl_LightSource[0].position.y,\n"
        "                  tgl_LightSource[1].position.z, tgl_LightSource[0].specular.a / 100.0);\n"
        "}\n";
    auto compile = [](GLenum stage, const char* text) {
        const GLuint shader = tgl::glCreateShaderObjectARB(stage);
        tgl::glShaderSourceARB(shader, 1, &text, nullptr);
        tgl::glCompileShaderARB(shader);
        GLint ok = GL_FALSE;
        tgl::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
        EXPECT_EQ(ok, GL_TRUE);
        return shader;
    };
    const GLuint program = tgl::glCreateProgramObjectARB();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
    tgl::glAttachObjectARB(program, vertex);
    tgl::glAttachObjectARB(program, fragment);
    tgl::glBindAttribLocationARB(program, kEsAttribVertex, kEsAttribNames[kEsAttribVertex]);
    tgl::glLinkProgramARB(program);
    tgl::glDeleteObjectARB(vertex);
    tgl::glDeleteObjectARB(fragment);
    GLint ok = GL_FALSE;
    tgl::glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &ok);
    ASSERT_EQ(ok, GL_TRUE);

    EsLightSourceUniforms lights;
    esLookUpLightSources(program, &lights);
    EXPECT_GE(lights.diffuse[0], 0);
    EXPECT_GE(lights.position[1], 0);

    // Light 0 placed through a model-view matrix that moves up by 0.5.
    EsFixedState state;
    esFixedReset(&state);
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float diffuse[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    const float specular[4] = {1.0f, 1.0f, 1.0f, 80.0f};
    esFixedLightfv(&state, GL_LIGHT0, GL_POSITION, origin, moved);
    esFixedLightfv(&state, GL_LIGHT0, GL_DIFFUSE, diffuse, kIdentity);
    esFixedLightfv(&state, GL_LIGHT0, GL_SPECULAR, specular, kIdentity);
    tgl::glUseProgramObjectARB(program);
    esSetLightSources(lights, &state);

    Case c{"the lights as the show's shaders read them"};
    const std::vector<Corner> corners = cornersOf(c);
    GLuint buffer = 0;
    es.genBuffers(1, &buffer);
    es.bindBuffer(GL_ARRAY_BUFFER, buffer);
    es.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(Corner)), corners.data(), GL_STREAM_DRAW);
    es.enableVertexAttribArray(kEsAttribVertex);
    es.vertexAttribPointer(kEsAttribVertex, 4, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    set4(c.expected, 0.25f, 0.5f, 1.0f, 0.8f);
    expectPixels(c);
    es.bindBuffer(GL_ARRAY_BUFFER, 0);
    es.deleteBuffers(1, &buffer);
    tgl::glUseProgramObjectARB(0);
    tgl::glDeleteObjectARB(program);
}

}  // namespace
