#pragma once
// Which GLSL the context speaks, and the text the loader puts in front of
// each of the show's shaders so that one source serves both. The sources
// are GLSL 1.10 as desktop GL's compatibility profile compiles them: there
// the prelude is empty and the driver sees exactly the file. On OpenGL ES
// 3.0 the prelude makes the same text GLSL ES 3.00: the version line,
// precision, `in`/`out` for attribute and varying, an output for
// gl_FragColor, texture()/textureLod()/textureGrad() for the 1.10 fetches,
// and the fixed-function built-ins the shaders read mapped onto the
// attributes and uniforms the ES backend feeds (app/gl/es_names.h).
#include <string>

#include "app/gl.h"

enum class ShaderDialect { desktopGl, es300 };

// What the loader is given; the default is desktop GL.
struct ShaderBackend {
    ShaderDialect dialect = ShaderDialect::desktopGl;
};
inline constexpr ShaderBackend kDesktopShaders{ShaderDialect::desktopGl};
inline constexpr ShaderBackend kEsShaders{ShaderDialect::es300};
// The GLSL of the context the layer draws on (app/gl/layer.h).
const ShaderBackend& contextShaders();

// The prelude of a stage (GL_VERTEX_SHADER_ARB or GL_FRAGMENT_SHADER_ARB).
// On ES it ends with a #line directive, so that the driver's messages give
// the lines of the shader's own text. Whatever follows may hold #define
// lines but, on ES, no #extension: the prelude already has declarations.
std::string shaderPrelude(const ShaderBackend& backend, GLenum stage);

// What a fragment text needs first to fetch at a chosen mip level and with
// given slopes (texture2DLod, texture2DGradARB): GLSL 1.10 has them only
// through GL_ARB_shader_texture_lod; GLSL ES 3.00 has them built in (empty).
const char* textureLodDirective(const ShaderBackend& backend);
