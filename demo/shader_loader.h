#pragma once
// GLSL programs through the ARB shader-object entry points: fetching the
// entry points, compiling the two stages from source text and linking them.
// Every compile or link failure is a fatal error that names the program.
#include <cstdint>

#include "app/gl.h"
#include "app/gl/entry_points.h"
#include "demo/shader_prelude.h"

// Handle of a linked ARB program object. The program's name is only used in
// error messages and is not stored.
using ShaderProgram = GLhandleARB;

// The stand-in for a stage without source: one shared empty text, told
// apart from every other text by its address (not by its content).
extern char missingShaderSource[1];

// Size in bytes of the file most recently read by loadTextFile.
extern int32_t lastFileSize;

// Where the driver's log of the last failed compile and link lands.
constexpr int kShaderLogSize = 1024;
extern char shaderCompileLog[kShaderLogSize];
extern char shaderLinkLog[kShaderLogSize];

// Every function below takes the GLSL the context speaks (shader_prelude.h);
// without it, desktop GL's. Desktop GL compiles each text as it is; OpenGL ES
// 3.0 gets the prelude in front of each stage, and the attributes of
// app/gl/es_names.h bound to their locations before each link.

// Fetches the forty shader-object entry points. Without GLSL support the
// show cannot run: "Your hardware doesn't support GLSL" (fatal). On ES the
// same table is filled from the core entry points (app/gl/shader_objects_es.h).
void initShaderEntryPoints(const ShaderBackend& backend = kDesktopShaders);

// The whole file in a malloc'd buffer (no terminator appended) that the
// caller frees; its size goes to lastFileSize. A file that cannot be read is
// fatal ("Couldn't find file %s"), and so is one too large for the memory
// there is ("out of memory reading file: %s"); when the report returns, the
// result is missingShaderSource with lastFileSize 0.
char* loadTextFile(const char* path);

// Compiles one stage (GL_VERTEX_SHADER_ARB or GL_FRAGMENT_SHADER_ARB) from
// `length` bytes of `source` (no terminator needed). A failed compile is
// fatal with the program name, "VS" or "FS" and the driver's log; when the
// report returns the result is the handle -1.
GLhandleARB compileShader(GLenum type, const char* name, const char* source, int length,
                          const ShaderBackend& backend = kDesktopShaders);

// Compiles the stages whose source is not missingShaderSource, attaches them
// and links. A failed link is fatal ("Error linking shader <name>", a line
// feed, the log); the program is returned in every case.
ShaderProgram createProgram(const char* name, const char* vs, int vsLength, const char* fs, int fsLength,
                            const ShaderBackend& backend = kDesktopShaders);

// Sets a uniform of the current program by name. The location is looked up
// right before every set, never cached: whoever draws with a program sets
// all of its uniforms again each frame.
void uniform1i(ShaderProgram program, const char* name, int value);
void uniform1f(ShaderProgram program, const char* name, float value);
void uniform2f(ShaderProgram program, const char* name, float x, float y);
void uniform3f(ShaderProgram program, const char* name, float x, float y, float z);

// createProgram from two source files; a path equal to missingShaderSource
// leaves that stage out.
ShaderProgram loadProgram(const char* name, const char* vsPath, const char* fsPath,
                          const ShaderBackend& backend = kDesktopShaders);
