#include "app/gl/es_stream.h"

#include <cstdint>

#include "app/gl/es_buffer_entry_points.h"

using namespace tgl::es;

namespace {

// The store's size for `bytes`: the next power of two from 4 KiB, so
// stores of few sizes come and go and the driver can recycle them.
std::size_t storeSize(std::size_t bytes) {
    std::size_t size = 4096;
    while (size < bytes) size *= 2;
    return size;
}

void upload(GLenum target, std::size_t& storeBytes, const void* data, std::size_t bytes) {
    if (bytes > storeBytes) storeBytes = storeSize(bytes);
    glBufferData(target, GLsizeiptr(storeBytes), nullptr, GL_STREAM_DRAW);   // orphan
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

const void* offsetOf(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

void esSetVertexLayout() {
    const GLsizei stride = sizeof(EsVertex);
    glVertexAttribPointer(kEsAttribVertex, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(EsVertex, position)));
    glVertexAttribPointer(kEsAttribColor, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(EsVertex, color)));
    glVertexAttribPointer(kEsAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(EsVertex, normal)));
    for (int unit = 0; unit < kEsTextureUnits; ++unit)
        glVertexAttribPointer(kEsAttribTexCoord0 + unit, 4, GL_FLOAT, GL_FALSE, stride,
                              offsetOf(offsetof(EsVertex, texCoord) + sizeof(float[4]) * std::size_t(unit)));
    glVertexAttribPointer(kEsAttribTangent, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(EsVertex, tangent)));
    for (int attribute = 0; attribute < kEsAttribCount; ++attribute) glEnableVertexAttribArray(GLuint(attribute));
}

bool esStreamOpen(EsStream& stream) {
    if (!esFetchBufferEntryPoints()) return false;
    glGenVertexArrays(1, &stream.vertexArray);
    glGenBuffers(1, &stream.vertexBuffer);
    glGenBuffers(1, &stream.indexBuffer);
    if (!stream.vertexArray || !stream.vertexBuffer || !stream.indexBuffer) {
        esStreamClose(stream);
        return false;
    }
    // The layout is set once: orphaning keeps the buffer names, so the
    // vertex array's pointers stay right for every store.
    glBindVertexArray(stream.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, stream.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream.indexBuffer);
    esSetVertexLayout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    stream.vertexBytes = stream.indexBytes = 0;
    return true;
}

void esStreamClose(EsStream& stream) {
    if (stream.vertexArray) glDeleteVertexArrays(1, &stream.vertexArray);
    if (stream.vertexBuffer) glDeleteBuffers(1, &stream.vertexBuffer);
    if (stream.indexBuffer) glDeleteBuffers(1, &stream.indexBuffer);
    stream = EsStream{};
}

void esStreamDraw(EsStream& stream, const EsVertex* vertices, int vertexCount, const EsPrimitive& primitive) {
    if (vertexCount <= 0 || primitive.indices.empty()) return;
    glBindVertexArray(stream.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, stream.vertexBuffer);
    upload(GL_ARRAY_BUFFER, stream.vertexBytes, vertices, sizeof(EsVertex) * std::size_t(vertexCount));
    // The element buffer is the vertex array's: bound with it.
    upload(GL_ELEMENT_ARRAY_BUFFER, stream.indexBytes, primitive.indices.data(),
           sizeof(uint32_t) * primitive.indices.size());
    glDrawElements(primitive.mode, GLsizei(primitive.indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
