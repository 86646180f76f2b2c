#include "app/gl/es_lists.h"

#include <algorithm>

#include "app/gl/es_buffer_entry_points.h"
#include "app/gl/es_stream.h"

using namespace tgl::es;

namespace {

void freeList(EsList& list) {
    for (EsListDraw& d : list.draws) {
        if (d.vertexArray) glDeleteVertexArrays(1, &d.vertexArray);
        if (d.vertexBuffer) glDeleteBuffers(1, &d.vertexBuffer);
        if (d.indexBuffer) glDeleteBuffers(1, &d.indexBuffer);
    }
    list.draws.clear();
}

// The attribute arrays a draw carries are enabled in its vertex array; the
// others are disabled there and read the constant set before each play.
void setCarriedLayout(const EsCarried& carried) {
    esSetVertexLayout();
    if (!carried.color) glDisableVertexAttribArray(kEsAttribColor);
    if (!carried.normal) glDisableVertexAttribArray(kEsAttribNormal);
    for (int unit = 0; unit < kEsTextureUnits; ++unit)
        if (!carried.texCoord[unit]) glDisableVertexAttribArray(GLuint(kEsAttribTexCoord0 + unit));
    if (!carried.tangent) glDisableVertexAttribArray(kEsAttribTangent);
}

void setConstant(GLuint location, const float* value, int size) {
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < size; ++i) v[i] = value[i];
    glVertexAttrib4fv(location, v);
}

}  // namespace

void esPlayListDraw(const EsListDraw& d, const EsImmediate& im) {
    const EsVertex& c = im.current;
    if (!d.carried.color) setConstant(kEsAttribColor, c.color, 4);
    if (!d.carried.normal) setConstant(kEsAttribNormal, c.normal, 3);
    for (int unit = 0; unit < kEsTextureUnits; ++unit)
        if (!d.carried.texCoord[unit]) setConstant(GLuint(kEsAttribTexCoord0 + unit), c.texCoord[unit], 4);
    if (!d.carried.tangent) setConstant(kEsAttribTangent, c.tangent, 4);
    glBindVertexArray(d.vertexArray);
    glDrawElements(d.mode, d.indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

EsCarried esCarriedAttributes(const EsClientArrays& arrays) {
    EsCarried carried;
    carried.color = arrays.color.enabled;
    carried.normal = arrays.normal.enabled;
    for (int unit = 0; unit < kEsTextureUnits; ++unit) carried.texCoord[unit] = arrays.texCoord[unit].enabled;
    carried.tangent = arrays.texCoord[kEsTangentUnit].enabled;
    return carried;
}

GLuint esGenLists(EsLists& lists, EsImmediate& im, int range) {
    if (range < 0) {
        esSetError(im, GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0) return 0;
    // The first run of `range` names never given out.
    std::size_t first = 0, run = 0;
    for (std::size_t i = 0; i < lists.named.size() && run < std::size_t(range); ++i) {
        if (lists.named[i]) {
            run = 0;
            first = i + 1;
        } else {
            ++run;
        }
    }
    const std::size_t end = first + std::size_t(range);
    if (lists.named.size() < end) lists.named.resize(end, false);
    if (lists.lists.size() < end) lists.lists.resize(end);
    for (std::size_t i = first; i < end; ++i) lists.named[i] = true;
    return GLuint(first + 1);
}

void esNewList(EsLists& lists, EsImmediate& im, GLuint list, GLenum mode) {
    if (list == 0) return esSetError(im, GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return esSetError(im, GL_INVALID_ENUM);
    if (lists.compiling || im.inside) return esSetError(im, GL_INVALID_OPERATION);
    lists.compiling = list;
    lists.compileMode = mode;
    lists.pending = EsList{};
}

void esEndList(EsLists& lists, EsImmediate& im) {
    if (!lists.compiling || im.inside) return esSetError(im, GL_INVALID_OPERATION);
    // The list is replaced only now, as in GL: until glEndList it plays as before.
    const std::size_t at = lists.compiling - 1;
    if (lists.lists.size() <= at) lists.lists.resize(at + 1);
    if (lists.named.size() <= at) lists.named.resize(at + 1, false);
    lists.named[at] = true;
    freeList(lists.lists[at]);
    lists.lists[at] = std::move(lists.pending);
    lists.pending = EsList{};
    lists.compiling = 0;
}

void esListDrawElements(EsLists& lists, EsImmediate& im, const EsClientArrays& arrays, GLenum mode, int count,
                        GLenum type, const void* indices) {
    std::vector<EsVertex> vertices;
    const EsPrimitive p = esDrawElements(im, arrays, mode, count, type, indices, vertices);
    if (p.indices.empty()) return;
    EsListDraw d;
    d.mode = p.mode;
    d.indexCount = int(p.indices.size());
    d.carried = esCarriedAttributes(arrays);
    glGenVertexArrays(1, &d.vertexArray);
    glGenBuffers(1, &d.vertexBuffer);
    glGenBuffers(1, &d.indexBuffer);
    glBindVertexArray(d.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(EsVertex) * vertices.size()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint32_t) * p.indices.size()), p.indices.data(),
                 GL_STATIC_DRAW);
    setCarriedLayout(d.carried);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (p.mode == GL_LINES || p.mode == GL_LINE_STRIP || p.mode == GL_LINE_LOOP) {
        d.lineVertices = vertices;
        d.lineIndices = p.indices;
    }
    lists.pending.draws.push_back(d);
    if (lists.compileMode == GL_COMPILE_AND_EXECUTE) esPlayListDraw(d, im);
}

void esCallList(EsLists& lists, EsImmediate& im, GLuint list) {
    if (im.inside) return esSetError(im, GL_INVALID_OPERATION);
    if (list == 0 || list > lists.lists.size()) return;
    for (const EsListDraw& d : lists.lists[list - 1].draws) esPlayListDraw(d, im);
}

const EsList* esFindList(const EsLists& lists, GLuint list) {
    if (list == 0 || list > lists.lists.size()) return nullptr;
    return &lists.lists[list - 1];
}

void esListLineVertices(const EsListDraw& d, const EsImmediate& im, std::vector<EsVertex>& out) {
    out = d.lineVertices;
    const EsVertex& c = im.current;
    for (EsVertex& v : out) {
        if (!d.carried.color) std::copy(c.color, c.color + 4, v.color);
        if (!d.carried.normal) std::copy(c.normal, c.normal + 3, v.normal);
        for (int unit = 0; unit < kEsTextureUnits; ++unit)
            if (!d.carried.texCoord[unit]) std::copy(c.texCoord[unit], c.texCoord[unit] + 4, v.texCoord[unit]);
        if (!d.carried.tangent) std::copy(c.tangent, c.tangent + 4, v.tangent);
    }
}

void esFreeLists(EsLists& lists) {
    for (EsList& list : lists.lists) freeList(list);
    freeList(lists.pending);
    lists = EsLists{};
}
