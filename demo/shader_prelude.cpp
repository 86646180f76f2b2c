#include "demo/shader_prelude.h"

#include "app/gl/es_names.h"
#include "app/gl/layer.h"

// The 1.10 fetches and their GLSL ES 3.00 names; texture2DGradARB is
// GL_ARB_shader_texture_lod's.
static const char kEsFetches[] =
    "#define texture2D texture\n"
    "#define texture2DProj textureProj\n"
    "#define texture2DLod textureLod\n"
    "#define texture2DGradARB textureGrad\n"
    "#define textureCube texture\n"
    "#define textureCubeLod textureLod\n";

// The fixed-function state the shaders read, as uniforms of both stages
// (desktop GL lets either stage read it).
static std::string esStateUniforms() {
    return
        "uniform mat4 tgl_ModelViewMatrix;\n"
        "uniform mat4 tgl_ProjectionMatrix;\n"
        "uniform mat4 tgl_ModelViewProjectionMatrix;\n"
        "uniform mat3 tgl_NormalMatrix;\n"
        "uniform mat4 tgl_TextureMatrix[" + std::to_string(kEsTextureUnits) + "];\n"
        "struct tgl_LightSourceParameters { vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; };\n"
        "uniform tgl_LightSourceParameters tgl_LightSource[" + std::to_string(kEsLights) + "];\n"
        "#define gl_ModelViewMatrix tgl_ModelViewMatrix\n"
        "#define gl_ProjectionMatrix tgl_ProjectionMatrix\n"
        "#define gl_ModelViewProjectionMatrix tgl_ModelViewProjectionMatrix\n"
        "#define gl_NormalMatrix tgl_NormalMatrix\n"
        "#define gl_TextureMatrix tgl_TextureMatrix\n"
        "#define gl_LightSource tgl_LightSource\n";
}

// gl_TexCoord[] is the one varying of the fixed state the shaders pass on,
// one per texture unit; elements a program never reads cost nothing, the
// linker drops them.
static std::string esTexCoords(const char* direction) {
    return std::string(direction) + " vec4 tgl_TexCoord[" + std::to_string(kEsTextureUnits) +
           "];\n#define gl_TexCoord tgl_TexCoord\n";
}

static std::string esVertexInputs() {
    std::string text;
    for (int i = 0; i < kEsAttribCount; i++) {
        const std::string name = kEsAttribNames[i];
        // tgl_X stands for gl_X.
        text += std::string("in ") + (i == kEsAttribNormal ? "vec3 " : "vec4 ") + name + ";\n#define gl_" + name.substr(4) + " " + name + "\n";
    }
    // The fixed-function transform; desktop GL's is invariant against the
    // fixed pipeline, which on ES is the generated programs' same product.
    text += "#define ftransform() (tgl_ModelViewProjectionMatrix * tgl_Vertex)\n";
    return text;
}

std::string shaderPrelude(const ShaderBackend& backend, GLenum stage) {
    if (backend.dialect == ShaderDialect::desktopGl) return std::string();
    const bool fragment = stage == GL_FRAGMENT_SHADER_ARB;
    // Everything at full precision, as on desktop GL: the relief's march
    // counts steps in the thousands and reads texture coordinates to a
    // fraction of a texel of maps 512 wide; samplers too, since a fetch has
    // its sampler's precision.
    std::string text = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (fragment) text += "precision highp sampler2D;\nprecision highp samplerCube;\n";
    text += fragment ? "#define varying in\n" : "#define attribute in\n#define varying out\n";
    text += kEsFetches;
    text += esStateUniforms();
    if (fragment) {
        text += esTexCoords("in");
        text += "out vec4 tgl_FragColor;\n#define gl_FragColor tgl_FragColor\n";
    } else {
        text += esVertexInputs();
        text += esTexCoords("out");
    }
    // GLSL ES 3.00: the line after this one is line 1.
    text += "#line 1\n";
    return text;
}

const char* textureLodDirective(const ShaderBackend& backend) {
    return backend.dialect == ShaderDialect::desktopGl ? "#extension GL_ARB_shader_texture_lod : require\n" : "";
}

const ShaderBackend& contextShaders() { return tglLayer.es ? kEsShaders : kDesktopShaders; }
