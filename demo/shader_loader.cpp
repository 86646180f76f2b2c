#include "demo/shader_loader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/errors.h"
#include "app/extensions.h"
#include "platform/file.h"
#include "app/gl/es_names.h"
#include "app/gl/layer.h"
#include "app/gl/shader_objects_es.h"

// A marker compared by address, not by content: it stands for an absent path, text or stage. It is
// a static array, so it must never reach free.
char missingShaderSource[1] = {0};
// Second result of loadTextFile, overwritten by the next load, so a caller has to copy it before
// loading again.
int32_t lastFileSize = 0;
char shaderCompileLog[kShaderLogSize];
char shaderLinkLog[kShaderLogSize];

void initShaderEntryPoints(const ShaderBackend& backend) {
    // OpenGL ES 3.0 has GLSL ES built in, under the core names only.
    if (backend.dialect == ShaderDialect::es300) {
        if (!tglFetchEsShaderObjects()) fatalError("Your hardware doesn't support GLSL");
        return;
    }
    tarnFetchProc(tgl::glDeleteObjectARB, "glDeleteObjectARB");
    tarnFetchProc(tgl::glGetHandleARB, "glGetHandleARB");
    tarnFetchProc(tgl::glDetachObjectARB, "glDetachObjectARB");
    tarnFetchProc(tgl::glCreateShaderObjectARB, "glCreateShaderObjectARB");
    tarnFetchProc(tgl::glShaderSourceARB, "glShaderSourceARB");
    tarnFetchProc(tgl::glCompileShaderARB, "glCompileShaderARB");
    tarnFetchProc(tgl::glCreateProgramObjectARB, "glCreateProgramObjectARB");
    tarnFetchProc(tgl::glAttachObjectARB, "glAttachObjectARB");
    tarnFetchProc(tgl::glLinkProgramARB, "glLinkProgramARB");
    tarnFetchProc(tgl::glUseProgramObjectARB, "glUseProgramObjectARB");
    tarnFetchProc(tgl::glValidateProgramARB, "glValidateProgramARB");
    tarnFetchProc(tgl::glUniform1fARB, "glUniform1fARB");
    tarnFetchProc(tgl::glUniform2fARB, "glUniform2fARB");
    tarnFetchProc(tgl::glUniform3fARB, "glUniform3fARB");
    tarnFetchProc(tgl::glUniform4fARB, "glUniform4fARB");
    tarnFetchProc(tgl::glUniform1iARB, "glUniform1iARB");
    tarnFetchProc(tgl::glUniform2iARB, "glUniform2iARB");
    tarnFetchProc(tgl::glUniform3iARB, "glUniform3iARB");
    tarnFetchProc(tgl::glUniform4iARB, "glUniform4iARB");
    tarnFetchProc(tgl::glUniform1fvARB, "glUniform1fvARB");
    tarnFetchProc(tgl::glUniform2fvARB, "glUniform2fvARB");
    tarnFetchProc(tgl::glUniform3fvARB, "glUniform3fvARB");
    tarnFetchProc(tgl::glUniform4fvARB, "glUniform4fvARB");
    tarnFetchProc(tgl::glUniform1ivARB, "glUniform1ivARB");
    tarnFetchProc(tgl::glUniform2ivARB, "glUniform2ivARB");
    tarnFetchProc(tgl::glUniform3ivARB, "glUniform3ivARB");
    tarnFetchProc(tgl::glUniform4ivARB, "glUniform4ivARB");
    tarnFetchProc(tgl::glUniformMatrix2fvARB, "glUniformMatrix2fvARB");
    tarnFetchProc(tgl::glUniformMatrix3fvARB, "glUniformMatrix3fvARB");
    tarnFetchProc(tgl::glUniformMatrix4fvARB, "glUniformMatrix4fvARB");
    tarnFetchProc(tgl::glGetObjectParameterfvARB, "glGetObjectParameterfvARB");
    tarnFetchProc(tgl::glGetObjectParameterivARB, "glGetObjectParameterivARB");
    tarnFetchProc(tgl::glGetInfoLogARB, "glGetInfoLogARB");
    tarnFetchProc(tgl::glGetAttachedObjectsARB, "glGetAttachedObjectsARB");
    tarnFetchProc(tgl::glGetUniformLocationARB, "glGetUniformLocationARB");
    tarnFetchProc(tgl::glGetActiveUniformARB, "glGetActiveUniformARB");
    tarnFetchProc(tgl::glGetUniformfvARB, "glGetUniformfvARB");
    tarnFetchProc(tgl::glGetUniformivARB, "glGetUniformivARB");
    tarnFetchProc(tgl::glGetShaderSourceARB, "glGetShaderSourceARB");
    tarnFetchProc(tgl::glGetProgramivARB, "glGetProgramivARB");
    // The window system hands out an address for any name at all, so the
    // extension string is what tells whether the driver really has GLSL.
    if (!tgl::glLinkProgramARB || !tarnHasExtension("GL_ARB_shader_objects"))
        fatalError("Your hardware doesn't support GLSL");
}

char* loadTextFile(const char* path) {
    FILE* file = platformOpenFile(path, "rb");
    long size = -1;
    if (file && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // A directory opens fine on Linux but has no readable size; it is as
    // missing as a file that is not there.
    if (!file || size < 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        if (file) std::fclose(file);
        lastFileSize = 0;
        fatalErrorf("Couldn't find file %s", path);
        return missingShaderSource;
    }
    char* buffer = static_cast<char*>(std::malloc(size > 0 ? size_t(size) : 1));
    if (!buffer) {
        std::fclose(file);
        lastFileSize = 0;
        fatalErrorf("out of memory reading file: %s", path);
        return missingShaderSource;
    }
    size_t got = std::fread(buffer, 1, size_t(size), file);
    std::fclose(file);
    // A file that shrank while being read counts with what actually arrived,
    // so no caller ever looks at bytes that were never written.
    lastFileSize = int32_t(got);
    return buffer;
}

GLhandleARB compileShader(GLenum type, const char* name, const char* source, int length,
                          const ShaderBackend& backend) {
    GLhandleARB shader = tglCreateShaderObjectARB(type);
    // The prelude is a text of its own in front of the shader's: the
    // driver reads the strings as one. Where there is none (desktop GL) the
    // driver gets the one text it always had.
    const std::string prelude = shaderPrelude(backend, type);
    const GLcharARB* texts[2] = {prelude.c_str(), source};
    const GLint lengths[2] = {GLint(prelude.size()), length};
    const int first = prelude.empty() ? 1 : 0;
    tglShaderSourceARB(shader, 2 - first, texts + first, lengths + first);
    tglCompileShaderARB(shader);
    GLint compiled = 0;
    tglGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled) return shader;
    shaderCompileLog[0] = 0;
    tglGetInfoLogARB(shader, kShaderLogSize, nullptr, shaderCompileLog);
    fatalErrorf("Error compiling shader %s [%s]: %s", name, type == GL_VERTEX_SHADER_ARB ? "VS" : "FS",
                shaderCompileLog);
    return GLhandleARB(-1);
}

ShaderProgram createProgram(const char* name, const char* vs, int vsLength, const char* fs, int fsLength,
                            const ShaderBackend& backend) {
    ShaderProgram program = tglCreateProgramObjectARB();
    // Desktop GL draws a program without a vertex stage through its fixed
    // vertex path; ES has none, and its link would fail with the driver's
    // words only. The program is returned unlinked, as after a failed link.
    if (backend.dialect == ShaderDialect::es300 && vs == missingShaderSource) {
        fatalErrorf("Shader %s has no vertex stage: OpenGL ES 3.0 has no fixed-function vertex path", name);
        return program;
    }
    // Stages are attached and never detached or deleted: the programs live
    // as long as the process.
    if (vs != missingShaderSource)
        tglAttachObjectARB(program, compileShader(GL_VERTEX_SHADER_ARB, name, vs, vsLength, backend));
    if (fs != missingShaderSource)
        tglAttachObjectARB(program, compileShader(GL_FRAGMENT_SHADER_ARB, name, fs, fsLength, backend));
    // The ES backend feeds every program from the same attribute locations;
    // names a program does not have are bound all the same, harmlessly.
    if (backend.dialect == ShaderDialect::es300)
        for (int i = 0; i < kEsAttribCount; i++) tglBindAttribLocationARB(program, GLuint(i), kEsAttribNames[i]);
    tglLinkProgramARB(program);
    GLint linked = 0;
    tglGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        shaderLinkLog[0] = 0;
        tglGetInfoLogARB(program, kShaderLogSize, nullptr, shaderLinkLog);
        fatalErrorf("Error linking shader %s\n%s", name, shaderLinkLog);
    }
    return program;
}

ShaderProgram loadProgram(const char* name, const char* vsPath, const char* fsPath, const ShaderBackend& backend) {
    char* vs = missingShaderSource;
    int vsLength = 0;
    char* fs = missingShaderSource;
    int fsLength = 0;
    if (vsPath != missingShaderSource) {
        vs = loadTextFile(vsPath);
        vsLength = lastFileSize;
    }
    if (fsPath != missingShaderSource) {
        fs = loadTextFile(fsPath);
        fsLength = lastFileSize;
    }
    ShaderProgram program = createProgram(name, vs, vsLength, fs, fsLength, backend);
    // The driver keeps its own copy of the source text.
    if (vs != missingShaderSource) std::free(vs);
    if (fs != missingShaderSource) std::free(fs);
    return program;
}

void uniform1i(ShaderProgram program, const char* name, int value) {
    tglUniform1iARB(tglGetUniformLocationARB(program, name), value);
}
void uniform1f(ShaderProgram program, const char* name, float value) {
    tglUniform1fARB(tglGetUniformLocationARB(program, name), value);
}
void uniform2f(ShaderProgram program, const char* name, float x, float y) {
    tglUniform2fARB(tglGetUniformLocationARB(program, name), x, y);
}
void uniform3f(ShaderProgram program, const char* name, float x, float y, float z) {
    tglUniform3fARB(tglGetUniformLocationARB(program, name), x, y, z);
}
