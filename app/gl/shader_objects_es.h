#pragma once
// The shader-object table (app/gl/entry_points.h, the ARB names desktop GL
// has had since 1.5) over OpenGL ES 3.0, which has only the core names of
// OpenGL 2.0: there shaders and programs are told apart by the call, where
// the ARB names take either kind of object. Calls with a core counterpart
// of the same form get that entry point itself; the ones that take either
// kind (parameters, logs, deletion) get a function here that asks which
// kind the object is. GL_ARB_vertex_program's glGetProgramivARB and
// glGetHandleARB have no counterpart and stay empty.

#include <string>

// Fills the table from the current ES context, plus glBindAttribLocationARB
// (which the ES backend needs before every link): the one table the show's
// programs, the ES backend's own and the tests' are made through. False
// when the context lacks one of the core entry points, their names added to
// `missing` (when given), comma-separated.
bool tglFetchEsShaderObjects(std::string* missing = nullptr);
