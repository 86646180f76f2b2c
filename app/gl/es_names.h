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
constexpr int kEsAttribCount = kEsAttribTexCoord0 + kEsTextureUnits;

inline constexpr const char* kEsAttribNames[kEsAttribCount] = {
    "tgl_Vertex", "tgl_Color", "tgl_Normal",
    "tgl_MultiTexCoord0", "tgl_MultiTexCoord1", "tgl_MultiTexCoord2", "tgl_MultiTexCoord3",
};

// Uniforms (set by the backend before each draw when the program has them):
//   mat4 tgl_ModelViewMatrix, tgl_ProjectionMatrix, tgl_ModelViewProjectionMatrix
//   mat3 tgl_NormalMatrix
//   mat4 tgl_TextureMatrix[4]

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
