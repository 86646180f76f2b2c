#include "app/gl/es_drawing.h"

#include "app/gl/es_wide_lines.h"

namespace {

// Draws `p` over `vertices` now: lines wider than a pixel as quads. Face
// culling and polygon offset are GL's for polygons and never touch a line,
// so the quads are drawn without them.
void drawNow(EsDrawing& d, const EsVertex* vertices, int vertexCount, const EsPrimitive& p) {
    const int pixels = esLineWidthPixels(d.lineWidth);
    if (pixels <= 1 || !esIsLineMode(p.mode) || !d.matrices) return esStreamDraw(d.stream, vertices, vertexCount, p);
    float mvp[16];
    esModelviewProjection(d.matrices, mvp);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const EsPrimitive quads = esWidenLines(vertices, p, pixels, d.im.shadeModel == GL_FLAT, mvp, viewport, d.widened);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE), offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    if (cull) glDisable(GL_CULL_FACE);
    if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
    esStreamDraw(d.stream, d.widened.data(), int(d.widened.size()), quads);
    if (cull) glEnable(GL_CULL_FACE);
    if (offset) glEnable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

void esDrawingLineWidth(EsDrawing& d, float width) {
    if (!(width > 0.0f)) return esSetError(d.im, GL_INVALID_VALUE);
    d.lineWidth = width;
}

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
    drawNow(d, d.im.vertices.data(), int(d.im.vertices.size()), p);
}

void esDrawingDrawElements(EsDrawing& d, GLenum mode, int count, GLenum type, const void* indices) {
    if (d.lists.compiling) return esListDrawElements(d.lists, d.im, d.arrays, mode, count, type, indices);
    const EsPrimitive p = esDrawElements(d.im, d.arrays, mode, count, type, indices, d.gathered);
    if (d.prepare) d.prepare();
    drawNow(d, d.gathered.data(), int(d.gathered.size()), p);
}

void esDrawingCallList(EsDrawing& d, GLuint list) {
    if (d.prepare && !d.lists.compiling) d.prepare();
    const EsList* played = esFindList(d.lists, list);
    const bool wide = esLineWidthPixels(d.lineWidth) > 1 && d.matrices;
    if (!played || !wide || d.im.inside) return esCallList(d.lists, d.im, list);
    // Its lines as quads, for the width and matrices of now; the rest as compiled.
    for (const EsListDraw& draw : played->draws) {
        if (draw.lineIndices.empty()) {
            esPlayListDraw(draw, d.im);
            continue;
        }
        esListLineVertices(draw, d.im, d.widenedFrom);
        drawNow(d, d.widenedFrom.data(), int(d.widenedFrom.size()), EsPrimitive{draw.mode, draw.lineIndices});
    }
}
