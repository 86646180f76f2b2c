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
