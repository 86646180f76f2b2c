#include "app/gl/es_drawing.h"

bool esDrawingOpen(EsDrawing& d) { return esStreamOpen(d.stream); }

void esDrawingClose(EsDrawing& d) {
    esFreeLists(d.lists);
    esStreamClose(d.stream);
}

void esDrawingEnd(EsDrawing& d) {
    const bool inside = d.im.inside;
    const EsPrimitive p = esEnd(d.im);
    if (!inside) return;
    if (d.lists.compiling) return esSetError(d.im, GL_INVALID_OPERATION);
    if (d.prepare) d.prepare();
    esStreamDraw(d.stream, d.im.vertices.data(), int(d.im.vertices.size()), p);
}

void esDrawingDrawElements(EsDrawing& d, GLenum mode, int count, GLenum type, const void* indices) {
    if (d.lists.compiling) return esListDrawElements(d.lists, d.im, d.arrays, mode, count, type, indices);
    const EsPrimitive p = esDrawElements(d.im, d.arrays, mode, count, type, indices, d.gathered);
    if (d.prepare) d.prepare();
    esStreamDraw(d.stream, d.gathered.data(), int(d.gathered.size()), p);
}

void esDrawingCallList(EsDrawing& d, GLuint list) {
    if (d.prepare && !d.lists.compiling) d.prepare();
    esCallList(d.lists, d.im, list);
}
