#include "app/gl/es_buffer_entry_points.h"

#include "app/extensions.h"

namespace tgl::es {
PFNGLGENBUFFERSPROC glGenBuffers;
PFNGLDELETEBUFFERSPROC glDeleteBuffers;
PFNGLBINDBUFFERPROC glBindBuffer;
PFNGLBUFFERDATAPROC glBufferData;
PFNGLBUFFERSUBDATAPROC glBufferSubData;
PFNGLGENVERTEXARRAYSPROC glGenVertexArrays;
PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays;
PFNGLBINDVERTEXARRAYPROC glBindVertexArray;
PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
PFNGLDISABLEVERTEXATTRIBARRAYPROC glDisableVertexAttribArray;
PFNGLVERTEXATTRIB4FVPROC glVertexAttrib4fv;
PFNGLCLEARDEPTHFPROC glClearDepthf;
PFNGLDEPTHRANGEFPROC glDepthRangef;
PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate;
}  // namespace tgl::es

bool esFetchBufferEntryPoints() {
    using namespace tgl::es;
    tarnFetchProc(glGenBuffers, "glGenBuffers");
    tarnFetchProc(glDeleteBuffers, "glDeleteBuffers");
    tarnFetchProc(glBindBuffer, "glBindBuffer");
    tarnFetchProc(glBufferData, "glBufferData");
    tarnFetchProc(glBufferSubData, "glBufferSubData");
    tarnFetchProc(glGenVertexArrays, "glGenVertexArrays");
    tarnFetchProc(glDeleteVertexArrays, "glDeleteVertexArrays");
    tarnFetchProc(glBindVertexArray, "glBindVertexArray");
    tarnFetchProc(glVertexAttribPointer, "glVertexAttribPointer");
    tarnFetchProc(glEnableVertexAttribArray, "glEnableVertexAttribArray");
    tarnFetchProc(glDisableVertexAttribArray, "glDisableVertexAttribArray");
    tarnFetchProc(glVertexAttrib4fv, "glVertexAttrib4fv");
    tarnFetchProc(glClearDepthf, "glClearDepthf");
    tarnFetchProc(glDepthRangef, "glDepthRangef");
    tarnFetchProc(glBlendFuncSeparate, "glBlendFuncSeparate");
    return glGenBuffers && glDeleteBuffers && glBindBuffer && glBufferData && glBufferSubData &&
           glGenVertexArrays && glDeleteVertexArrays && glBindVertexArray && glVertexAttribPointer &&
           glEnableVertexAttribArray && glDisableVertexAttribArray && glVertexAttrib4fv && glClearDepthf &&
           glDepthRangef && glBlendFuncSeparate;
}
