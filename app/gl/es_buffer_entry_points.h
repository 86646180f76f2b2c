#pragma once
// The OpenGL ES 3.0 entry points the ES backend's vertex buffers need
// (buffer objects, vertex arrays, generic attributes), fetched from the
// current context; like the engine's other tables they live in its own
// namespace and are called only from app/gl/.
#include "app/gl.h"

namespace tgl::es {
extern PFNGLGENBUFFERSPROC glGenBuffers;
extern PFNGLDELETEBUFFERSPROC glDeleteBuffers;
extern PFNGLBINDBUFFERPROC glBindBuffer;
extern PFNGLBUFFERDATAPROC glBufferData;
extern PFNGLBUFFERSUBDATAPROC glBufferSubData;
extern PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
extern PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays;
extern PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
extern PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
extern PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
extern PFNGLDISABLEVERTEXATTRIBARRAYPROC glDisableVertexAttribArray;
extern PFNGLVERTEXATTRIB4FVPROC glVertexAttrib4fv;
// The state calls whose 1.1 forms ES renamed or replaced, for the attribute
// stack's restore.
extern PFNGLCLEARDEPTHFPROC glClearDepthf;
extern PFNGLDEPTHRANGEFPROC glDepthRangef;
extern PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate;
}  // namespace tgl::es

// Fetches the table from the current context; false when one is missing.
bool esFetchBufferEntryPoints();
