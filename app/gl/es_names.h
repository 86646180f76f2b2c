#pragma once
// What the OpenGL ES backend of the GL layer hands to every shader in place
// of desktop GL's fixed-function built-ins: vertex attributes at fixed
// locations (so one vertex layout serves every program, generated or the
// show's own) and uniforms of fixed names. The generated fixed-function
// programs and the prelude of the show's own shaders both use these.

// Attribute locations (bound before linking).
constexpr int kEsAttribVertex = 0;       // vec4 tgl_Vertex        (gl_Vertex)
constexpr int kEsAttribColor = 1;        // vec4 tgl_Color         (gl_Color)
constexpr int kEsAttribNormal = 2;       // vec3 tgl_Normal        (gl_Normal)
constexpr int kEsAttribTexCoord0 = 3;    // vec4 tgl_MultiTexCoord0..3 at 3..6
constexpr int kEsTextureUnits = 4;       // the units the engine uses
// vec4 tgl_MultiTexCoord7 (gl_MultiTexCoord7): the meshes' tangents, w the
// handedness, which the relief's vertex stage reads from coordinate set 7.
constexpr int kEsAttribTangent = kEsAttribTexCoord0 + kEsTextureUnits;
constexpr int kEsAttribCount = kEsAttribTangent + 1;

inline constexpr const char* kEsAttribNames[kEsAttribCount] = {
    "tgl_Vertex", "tgl_Color", "tgl_Normal",
    "tgl_MultiTexCoord0", "tgl_MultiTexCoord1", "tgl_MultiTexCoord2", "tgl_MultiTexCoord3",
    "tgl_MultiTexCoord7",
};

// Uniforms (set by the backend before each draw when the program has them):
//   mat4 tgl_ModelViewMatrix, tgl_ProjectionMatrix, tgl_ModelViewProjectionMatrix
//   mat3 tgl_NormalMatrix
//   mat4 tgl_TextureMatrix[4]
//   tgl_LightSourceParameters tgl_LightSource[8], a struct of
//       vec4 ambient, diffuse, specular, position
//     (gl_LightSource: the values glLightfv set, position in eye space as
//     the model-view matrix of that call left it; the lights never set hold
//     GL's defaults, which the relief reads for its second light)
constexpr int kEsLights = 8;   // desktop GL's least gl_MaxLights
inline constexpr const char* kEsUniformNames[] = {
    "tgl_ModelViewMatrix", "tgl_ProjectionMatrix", "tgl_ModelViewProjectionMatrix",
    "tgl_NormalMatrix",    "tgl_TextureMatrix",    "tgl_LightSource",
};

// The generated fixed-function programs' own uniforms (app/gl/es_program.h),
// named after the GLSL 1.10 built-ins they stand for:
//   sampler2D, sampler3D or samplerCube tgl_Sampler0..3   (unit n, when enabled)
//   vec4 tgl_TextureEnvColor[4]
//   struct { vec4 color; float density, start, end, scale; } tgl_Fog
//   float tgl_AlphaRef                                      (glAlphaFunc's reference)
//   tgl_LightSource[0]: vec4 ambient, diffuse, specular, position and
//       float constantAttenuation, linearAttenuation, quadraticAttenuation
//     (the first four as the show's shaders read them)
//   struct { vec4 emission, ambient, diffuse, specular; float shininess; } tgl_FrontMaterial
//   vec4 tgl_LightModelAmbient                              (the scene's ambient)
inline constexpr const char* kEsSamplerNames[kEsTextureUnits] = {
    "tgl_Sampler0", "tgl_Sampler1", "tgl_Sampler2", "tgl_Sampler3",
};
