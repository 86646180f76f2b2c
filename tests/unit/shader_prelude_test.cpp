// The text the loader puts in front of the show's shaders: nothing on
// desktop GL; on OpenGL ES 3.0 the version, precision, the GLSL 1.10 words
// and fetches under their GLSL ES 3.00 names, and the fixed-function
// built-ins mapped onto the names the ES backend feeds (app/gl/es_names.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/gl/es_names.h"
#include "demo/shader_prelude.h"

// The prelude's object-like and function-like #define lines, name to body.
static std::map<std::string, std::string> definesOf(const std::string& text) {
    std::map<std::string, std::string> defines;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#define ", 0) != 0) continue;
        const std::string rest = line.substr(8);
        const std::size_t gap = rest.find(' ');
        EXPECT_NE(gap, std::string::npos) << line;
        if (gap == std::string::npos) continue;
        EXPECT_EQ(defines.count(rest.substr(0, gap)), 0u) << "defined twice: " << line;
        defines[rest.substr(0, gap)] = rest.substr(gap + 1);
    }
    return defines;
}

static bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(ShaderPrelude, DesktopGlCompilesTheShadersOwnTextAlone) {
    EXPECT_EQ(shaderPrelude(ShaderBackend{}, GL_VERTEX_SHADER_ARB), "");
    EXPECT_EQ(shaderPrelude(kDesktopShaders, GL_FRAGMENT_SHADER_ARB), "");
    EXPECT_STREQ(textureLodDirective(kDesktopShaders), "#extension GL_ARB_shader_texture_lod : require\n");
    EXPECT_STREQ(textureLodDirective(ShaderBackend{}), textureLodDirective(kDesktopShaders));
}

struct Mapping {
    const char* from;
    const char* vertex;     // what the vertex prelude makes of it, nullptr: left alone
    const char* fragment;   // the same for the fragment prelude
};

static void PrintTo(const Mapping& m, std::ostream* os) { *os << m.from; }

class EsPreludeMaps : public ::testing::TestWithParam<Mapping> {};

TEST_P(EsPreludeMaps, TheWordToItsGlslEsCounterpart) {
    const Mapping& m = GetParam();
    const std::map<std::string, std::string> vertex = definesOf(shaderPrelude(kEsShaders, GL_VERTEX_SHADER_ARB));
    const std::map<std::string, std::string> fragment = definesOf(shaderPrelude(kEsShaders, GL_FRAGMENT_SHADER_ARB));
    for (const auto& [stage, defines, expected] :
         {std::tuple{"vertex", &vertex, m.vertex}, std::tuple{"fragment", &fragment, m.fragment}}) {
        const auto found = defines->find(m.from);
        if (!expected)
            EXPECT_EQ(found, defines->end()) << stage << " maps " << m.from;
        else if (found == defines->end())
            ADD_FAILURE() << stage << " leaves " << m.from;
        else
            EXPECT_EQ(found->second, expected) << stage;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, EsPreludeMaps,
    ::testing::Values(
        Mapping{"attribute", "in", nullptr}, Mapping{"varying", "out", "in"},
        Mapping{"texture2D", "texture", "texture"}, Mapping{"texture2DProj", "textureProj", "textureProj"},
        Mapping{"texture2DLod", "textureLod", "textureLod"}, Mapping{"texture2DGradARB", "textureGrad", "textureGrad"},
        Mapping{"textureCube", "texture", "texture"}, Mapping{"textureCubeLod", "textureLod", "textureLod"},
        Mapping{"gl_FragColor", nullptr, "tgl_FragColor"},
        Mapping{"ftransform()", "(tgl_ModelViewProjectionMatrix * tgl_Vertex)", nullptr},
        Mapping{"gl_Vertex", "tgl_Vertex", nullptr}, Mapping{"gl_Color", "tgl_Color", nullptr},
        Mapping{"gl_Normal", "tgl_Normal", nullptr}, Mapping{"gl_MultiTexCoord0", "tgl_MultiTexCoord0", nullptr},
        Mapping{"gl_MultiTexCoord3", "tgl_MultiTexCoord3", nullptr},
        Mapping{"gl_MultiTexCoord7", "tgl_MultiTexCoord7", nullptr},
        Mapping{"gl_TexCoord", "tgl_TexCoord", "tgl_TexCoord"},
        Mapping{"gl_ModelViewMatrix", "tgl_ModelViewMatrix", "tgl_ModelViewMatrix"},
        Mapping{"gl_ProjectionMatrix", "tgl_ProjectionMatrix", "tgl_ProjectionMatrix"},
        Mapping{"gl_ModelViewProjectionMatrix", "tgl_ModelViewProjectionMatrix", "tgl_ModelViewProjectionMatrix"},
        Mapping{"gl_NormalMatrix", "tgl_NormalMatrix", "tgl_NormalMatrix"},
        Mapping{"gl_TextureMatrix", "tgl_TextureMatrix", "tgl_TextureMatrix"},
        Mapping{"gl_LightSource", "tgl_LightSource", "tgl_LightSource"}),
    [](const auto& info) {
        std::string name = info.param.from;
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }), name.end());
        return name;
    });

TEST(ShaderPrelude, EsStagesAreGlslEs300AtFullPrecision) {
    for (GLenum stage : {GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB}) {
        const std::string text = shaderPrelude(kEsShaders, stage);
        EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u);
        EXPECT_TRUE(hasLine(text, "precision highp float;"));
        EXPECT_TRUE(hasLine(text, "precision highp int;"));
        EXPECT_EQ(hasLine(text, "precision highp sampler2D;"), stage == GL_FRAGMENT_SHADER_ARB);
        // The shader's own first line is line 1 of the driver's messages.
        const std::string last = "#line 1\n";
        EXPECT_TRUE(text.size() > last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0);
        EXPECT_EQ(text.find("#extension"), std::string::npos);
    }
    EXPECT_STREQ(textureLodDirective(kEsShaders), "");
}

TEST(ShaderPrelude, EsDeclaresWhatTheBackendFeedsWhereTheStageReadsIt) {
    const std::string vertex = shaderPrelude(kEsShaders, GL_VERTEX_SHADER_ARB);
    const std::string fragment = shaderPrelude(kEsShaders, GL_FRAGMENT_SHADER_ARB);
    // Every attribute the backend feeds is an input of the vertex stage, of
    // the size the backend hands over.
    for (int i = 0; i < kEsAttribCount; i++) {
        const std::string name = kEsAttribNames[i];
        const std::string type = i == kEsAttribNormal ? "vec3" : "vec4";
        EXPECT_TRUE(hasLine(vertex, "in " + type + " " + name + ";")) << name;
        EXPECT_EQ(fragment.find(" " + name + ";"), std::string::npos) << name;
        EXPECT_EQ(fragment.find(" " + name + "\n"), std::string::npos) << name;
    }
    // The fixed state is a uniform of both stages, as desktop GL lets either read it.
    const char* const declarations[] = {
        "uniform mat4 tgl_ModelViewMatrix;",
        "uniform mat4 tgl_ProjectionMatrix;",
        "uniform mat4 tgl_ModelViewProjectionMatrix;",
        "uniform mat3 tgl_NormalMatrix;",
        "uniform mat4 tgl_TextureMatrix[4];",
        "struct tgl_LightSourceParameters { vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; };",
        "uniform tgl_LightSourceParameters tgl_LightSource[8];",
    };
    for (const char* line : declarations) {
        EXPECT_TRUE(hasLine(vertex, line)) << line;
        EXPECT_TRUE(hasLine(fragment, line)) << line;
    }
    for (const char* name : kEsUniformNames) EXPECT_NE(vertex.find(std::string(" ") + name), std::string::npos) << name;
    EXPECT_EQ(kEsTextureUnits, 4);
    EXPECT_EQ(kEsLights, 8);
    // The one varying of the fixed state, and the fragment stage's output.
    EXPECT_TRUE(hasLine(vertex, "out vec4 tgl_TexCoord[4];"));
    EXPECT_TRUE(hasLine(fragment, "in vec4 tgl_TexCoord[4];"));
    EXPECT_TRUE(hasLine(fragment, "out vec4 tgl_FragColor;"));
    EXPECT_EQ(vertex.find("tgl_FragColor"), std::string::npos);
}

TEST(ShaderPrelude, EveryBuiltInGoesToANameTheBackendFeeds) {
    std::vector<std::string> fed(std::begin(kEsAttribNames), std::end(kEsAttribNames));
    fed.insert(fed.end(), std::begin(kEsUniformNames), std::end(kEsUniformNames));
    // Passed from stage to stage and out of the fragment stage, not fed.
    fed.push_back("tgl_TexCoord");
    fed.push_back("tgl_FragColor");
    for (GLenum stage : {GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB})
        for (const auto& [from, to] : definesOf(shaderPrelude(kEsShaders, stage))) {
            if (from.rfind("gl_", 0) != 0) continue;
            EXPECT_NE(std::find(fed.begin(), fed.end(), to), fed.end()) << from << " -> " << to;
            EXPECT_EQ(to, "t" + from);
        }
}
