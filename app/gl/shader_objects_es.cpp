#include "app/gl/shader_objects_es.h"

#include <string>

#include "app/extensions.h"

namespace {
PFNGLISSHADERPROC isShader = nullptr;
PFNGLGETSHADERIVPROC getShaderiv = nullptr;
PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
PFNGLDELETESHADERPROC deleteShader = nullptr;
PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;

// The ARB parameter names are the core ones (GL_OBJECT_COMPILE_STATUS_ARB
// is GL_COMPILE_STATUS and so on) but for the object's type, which core GL
// knows from the object itself.
void APIENTRY getObjectParameteriv(GLhandleARB object, GLenum name, GLint* value) {
    const bool shader = isShader(object);
    if (name == GL_OBJECT_TYPE_ARB)
        *value = shader ? GL_SHADER_OBJECT_ARB : GL_PROGRAM_OBJECT_ARB;
    else if (shader)
        getShaderiv(object, name, value);
    else
        getProgramiv(object, name, value);
}

void APIENTRY getObjectParameterfv(GLhandleARB object, GLenum name, GLfloat* value) {
    GLint whole = 0;
    getObjectParameteriv(object, name, &whole);
    *value = GLfloat(whole);
}

void APIENTRY getInfoLog(GLhandleARB object, GLsizei size, GLsizei* length, GLcharARB* log) {
    if (isShader(object))
        getShaderInfoLog(object, size, length, log);
    else
        getProgramInfoLog(object, size, length, log);
}

void APIENTRY deleteObject(GLhandleARB object) {
    if (isShader(object))
        deleteShader(object);
    else
        deleteProgram(object);
}

std::string* missingNames = nullptr;

// The core entry point `name` into an ARB slot of the same form (GLhandleARB
// is GLuint wherever the show runs on ES); false, its name added to the
// missing ones, when the context lacks it.
template <typename T>
bool fetchAs(T& entry, const char* name) {
    tarnFetchProc(entry, name);
    if (!entry && missingNames) *missingNames += std::string(missingNames->empty() ? "" : ", ") + name;
    return entry != nullptr;
}
}  // namespace

bool tglFetchEsShaderObjects(std::string* missing) {
    missingNames = missing;
    bool all = fetchAs(isShader, "glIsShader");
    all = fetchAs(getShaderiv, "glGetShaderiv") && all;
    all = fetchAs(getProgramiv, "glGetProgramiv") && all;
    all = fetchAs(getShaderInfoLog, "glGetShaderInfoLog") && all;
    all = fetchAs(getProgramInfoLog, "glGetProgramInfoLog") && all;
    all = fetchAs(deleteShader, "glDeleteShader") && all;
    all = fetchAs(deleteProgram, "glDeleteProgram") && all;
    all = fetchAs(tgl::glDetachObjectARB, "glDetachShader") && all;
    all = fetchAs(tgl::glCreateShaderObjectARB, "glCreateShader") && all;
    all = fetchAs(tgl::glShaderSourceARB, "glShaderSource") && all;
    all = fetchAs(tgl::glCompileShaderARB, "glCompileShader") && all;
    all = fetchAs(tgl::glCreateProgramObjectARB, "glCreateProgram") && all;
    all = fetchAs(tgl::glAttachObjectARB, "glAttachShader") && all;
    all = fetchAs(tgl::glLinkProgramARB, "glLinkProgram") && all;
    all = fetchAs(tgl::glUseProgramObjectARB, "glUseProgram") && all;
    all = fetchAs(tgl::glValidateProgramARB, "glValidateProgram") && all;
    all = fetchAs(tgl::glUniform1fARB, "glUniform1f") && all;
    all = fetchAs(tgl::glUniform2fARB, "glUniform2f") && all;
    all = fetchAs(tgl::glUniform3fARB, "glUniform3f") && all;
    all = fetchAs(tgl::glUniform4fARB, "glUniform4f") && all;
    all = fetchAs(tgl::glUniform1iARB, "glUniform1i") && all;
    all = fetchAs(tgl::glUniform2iARB, "glUniform2i") && all;
    all = fetchAs(tgl::glUniform3iARB, "glUniform3i") && all;
    all = fetchAs(tgl::glUniform4iARB, "glUniform4i") && all;
    all = fetchAs(tgl::glUniform1fvARB, "glUniform1fv") && all;
    all = fetchAs(tgl::glUniform2fvARB, "glUniform2fv") && all;
    all = fetchAs(tgl::glUniform3fvARB, "glUniform3fv") && all;
    all = fetchAs(tgl::glUniform4fvARB, "glUniform4fv") && all;
    all = fetchAs(tgl::glUniform1ivARB, "glUniform1iv") && all;
    all = fetchAs(tgl::glUniform2ivARB, "glUniform2iv") && all;
    all = fetchAs(tgl::glUniform3ivARB, "glUniform3iv") && all;
    all = fetchAs(tgl::glUniform4ivARB, "glUniform4iv") && all;
    all = fetchAs(tgl::glUniformMatrix2fvARB, "glUniformMatrix2fv") && all;
    all = fetchAs(tgl::glUniformMatrix3fvARB, "glUniformMatrix3fv") && all;
    all = fetchAs(tgl::glUniformMatrix4fvARB, "glUniformMatrix4fv") && all;
    all = fetchAs(tgl::glGetAttachedObjectsARB, "glGetAttachedShaders") && all;
    all = fetchAs(tgl::glGetUniformLocationARB, "glGetUniformLocation") && all;
    all = fetchAs(tgl::glGetActiveUniformARB, "glGetActiveUniform") && all;
    all = fetchAs(tgl::glGetUniformfvARB, "glGetUniformfv") && all;
    all = fetchAs(tgl::glGetUniformivARB, "glGetUniformiv") && all;
    all = fetchAs(tgl::glGetShaderSourceARB, "glGetShaderSource") && all;
    all = fetchAs(tgl::glBindAttribLocationARB, "glBindAttribLocation") && all;
    tgl::glDeleteObjectARB = deleteObject;
    tgl::glGetObjectParameterivARB = getObjectParameteriv;
    tgl::glGetObjectParameterfvARB = getObjectParameterfv;
    tgl::glGetInfoLogARB = getInfoLog;
    tgl::glGetHandleARB = nullptr;
    tgl::glGetProgramivARB = nullptr;
    missingNames = nullptr;
    return all;
}
