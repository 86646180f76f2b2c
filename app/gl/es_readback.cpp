#include "app/gl/es_readback.h"

#include <cstddef>
#include <vector>

int esReadComponents(GLenum format) {
    switch (format) {
        case GL_RGB:
        case GL_BGR: return 3;
        case GL_RGBA:
        case GL_BGRA: return 4;
        default: return 0;
    }
}

void esPackFromRgba(const uint8_t* rgba, int width, int height, GLenum format, const EsPackState& pack,
                    uint8_t* out) {
    const int components = esReadComponents(format);
    if (components == 0 || width <= 0 || height <= 0) return;
    const bool swapRedBlue = format == GL_BGR || format == GL_BGRA;
    const std::size_t alignment = pack.alignment > 0 ? std::size_t(pack.alignment) : 1;
    const std::size_t rowPixels = std::size_t(pack.rowLength > 0 ? pack.rowLength : width);
    const std::size_t stride = (rowPixels * components + alignment - 1) / alignment * alignment;
    uint8_t* first = out + std::size_t(pack.skipRows) * stride + std::size_t(pack.skipPixels) * components;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = rgba + std::size_t(y) * width * 4;
        uint8_t* row = first + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x, in += 4, row += components) {
            row[0] = swapRedBlue ? in[2] : in[0];
            row[1] = in[1];
            row[2] = swapRedBlue ? in[0] : in[2];
            if (components == 4) row[3] = in[3];
        }
    }
}

namespace {

EsPackState driverPackState() {
    EsPackState pack;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack.alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &pack.rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &pack.skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &pack.skipPixels);
    return pack;
}

void setDriverPackState(const EsPackState& pack) {
    glPixelStorei(GL_PACK_ALIGNMENT, pack.alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, pack.rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, pack.skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, pack.skipPixels);
}

}  // namespace

void tglEsReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    // RGBA bytes are ES's own; what the backend cannot rewrite goes to the
    // driver as it is, and the driver's error says so.
    if (format == GL_RGBA || type != GL_UNSIGNED_BYTE || esReadComponents(format) == 0 || width <= 0 ||
        height <= 0) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
    const EsPackState asked = driverPackState();
    setDriverPackState(EsPackState{});   // RGBA rows are tight at the default alignment of 4
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    setDriverPackState(asked);
    esPackFromRgba(rgba.data(), width, height, format, asked, static_cast<uint8_t*>(pixels));
}
