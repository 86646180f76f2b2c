#include "app/gl/es_immediate.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends triangle (a, b, c), given in its winding, turned so that `provoking`
// comes last; turning keeps the winding.
void triangle(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t provoking) {
    if (provoking == a) {
        out.insert(out.end(), {b, c, a});
    } else if (provoking == b) {
        out.insert(out.end(), {c, a, b});
    } else {
        out.insert(out.end(), {a, b, c});
    }
}

// A quad a, b, c, d in boundary order whose colour under GL_FLAT is d's: cut
// along the diagonal through d, so both halves hold it (the other diagonal
// would give the first half another vertex's colour).
void quad(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(out, a, b, d, d);
    triangle(out, b, c, d, d);
}

void setVertexAttrib(float* out, int size, const float* in, int inSize) {
    for (int i = 0; i < size && i < inSize; ++i) out[i] = in[i];
}

int componentBytes(GLenum type) {
    switch (type) {
    case GL_DOUBLE: return 8;
    case GL_FLOAT:
    case GL_INT: return 4;
    case GL_SHORT: return 2;
    default: return 1;   // GL_UNSIGNED_BYTE
    }
}

// Reads `size` components of element `index` of an array as floats.
int readArray(const EsClientArray& array, uint32_t index, float* out) {
    const int bytes = componentBytes(array.type);
    const int stride = array.stride ? array.stride : bytes * array.size;
    const auto* base = static_cast<const unsigned char*>(array.pointer) + std::size_t(stride) * index;
    for (int i = 0; i < array.size; ++i) {
        const unsigned char* p = base + bytes * i;
        switch (array.type) {
        case GL_FLOAT: {
            float v;
            std::memcpy(&v, p, 4);
            out[i] = v;
            break;
        }
        case GL_DOUBLE: {
            double v;
            std::memcpy(&v, p, 8);
            out[i] = float(v);
            break;
        }
        case GL_INT: {
            int32_t v;
            std::memcpy(&v, p, 4);
            out[i] = float(v);
            break;
        }
        case GL_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            out[i] = float(v);
            break;
        }
        // Colours in unsigned bytes are normalised, as glColorPointer takes them.
        case GL_UNSIGNED_BYTE: out[i] = float(*p) / 255.0f; break;
        default: out[i] = 0.0f; break;
        }
    }
    return array.size;
}

bool validArrayType(GLenum type, bool colour) {
    if (colour) return type == GL_FLOAT || type == GL_DOUBLE || type == GL_UNSIGNED_BYTE;
    return type == GL_FLOAT || type == GL_DOUBLE || type == GL_INT || type == GL_SHORT;
}

void setPointer(EsImmediate& im, EsClientArray& array, int size, GLenum type, int stride, const void* pointer,
                int minSize, bool colour) {
    if (size < minSize || size > 4 || stride < 0) return esSetError(im, GL_INVALID_VALUE);
    if (!validArrayType(type, colour)) return esSetError(im, GL_INVALID_ENUM);
    array.size = size;
    array.type = type;
    array.stride = stride;
    array.pointer = pointer;
}

EsClientArray* clientArray(EsClientArrays& arrays, GLenum name) {
    switch (name) {
    case GL_VERTEX_ARRAY: return &arrays.vertex;
    case GL_COLOR_ARRAY: return &arrays.color;
    case GL_NORMAL_ARRAY: return &arrays.normal;
    case GL_TEXTURE_COORD_ARRAY: return &arrays.texCoord[arrays.clientActiveUnit];
    default: return nullptr;
    }
}

uint32_t readIndex(GLenum type, const void* indices, int i) {
    switch (type) {
    case GL_UNSIGNED_BYTE: return static_cast<const uint8_t*>(indices)[i];
    case GL_UNSIGNED_SHORT: return static_cast<const uint16_t*>(indices)[i];
    default: return static_cast<const uint32_t*>(indices)[i];
    }
}

}  // namespace

bool esIsPrimitiveMode(GLenum mode) {
    switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON: return true;
    default: return false;
    }
}

EsPrimitive esTriangulate(GLenum mode, int count, GLenum shadeModel) {
    EsPrimitive p;
    std::vector<uint32_t>& out = p.indices;
    const uint32_t n = count > 0 ? uint32_t(count) : 0;
    switch (mode) {
    case GL_POINTS:
        p.mode = GL_POINTS;
        for (uint32_t i = 0; i < n; ++i) out.push_back(i);
        break;
    case GL_LINES:
        // Lines take their colour from their second vertex in both.
        p.mode = GL_LINES;
        for (uint32_t i = 0; i + 1 < n; i += 2) out.insert(out.end(), {i, i + 1});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        p.mode = mode;
        if (n >= 2)
            for (uint32_t i = 0; i < n; ++i) out.push_back(i);
        break;
    case GL_TRIANGLES:
        for (uint32_t i = 0; i + 2 < n; i += 3) out.insert(out.end(), {i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
        // Every other triangle is turned round so all face the same way;
        // the newest vertex provokes.
        for (uint32_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                out.insert(out.end(), {i, i + 1, i + 2});
            else
                out.insert(out.end(), {i + 1, i, i + 2});
        }
        break;
    case GL_TRIANGLE_FAN:
        for (uint32_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
        break;
    case GL_QUADS:
        for (uint32_t i = 0; i + 3 < n; i += 4) {
            if (shadeModel == GL_FLAT)
                quad(out, i, i + 1, i + 2, i + 3);
            else
                out.insert(out.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        }
        break;
    case GL_QUAD_STRIP:
        // Quad k runs 2k, 2k+1, 2k+3, 2k+2 round its boundary; its colour is
        // 2k+3's.
        for (uint32_t i = 0; i + 3 < n; i += 2) quad(out, i + 2, i, i + 1, i + 3);
        break;
    case GL_POLYGON:
        // A fan from the first vertex, which gives the polygon its colour.
        for (uint32_t i = 1; i + 1 < n; ++i) triangle(out, 0, i, i + 1, 0);
        break;
    default: break;
    }
    return p;
}

void esSetError(EsImmediate& im, GLenum error) {
    if (im.error == GL_NO_ERROR) im.error = error;
}

GLenum esTakeError(EsImmediate& im) {
    const GLenum error = im.error;
    im.error = GL_NO_ERROR;
    return error;
}

void esShadeModel(EsImmediate& im, GLenum mode) {
    if (mode != GL_FLAT && mode != GL_SMOOTH) return esSetError(im, GL_INVALID_ENUM);
    if (im.inside) return esSetError(im, GL_INVALID_OPERATION);
    im.shadeModel = mode;
}

void esBegin(EsImmediate& im, GLenum mode) {
    if (im.inside) return esSetError(im, GL_INVALID_OPERATION);
    if (!esIsPrimitiveMode(mode)) return esSetError(im, GL_INVALID_ENUM);
    im.inside = true;
    im.mode = mode;
    im.vertices.clear();
}

EsPrimitive esEnd(EsImmediate& im) {
    if (!im.inside) {
        esSetError(im, GL_INVALID_OPERATION);
        return EsPrimitive{GL_TRIANGLES, {}};
    }
    im.inside = false;
    return esTriangulate(im.mode, int(im.vertices.size()), im.shadeModel);
}

void esVertex3f(EsImmediate& im, float x, float y, float z) {
    // Outside glBegin/glEnd a vertex means nothing in GL; it is dropped.
    if (!im.inside) return;
    EsVertex v = im.current;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = 1.0f;
    im.vertices.push_back(v);
}

void esVertex2f(EsImmediate& im, float x, float y) { esVertex3f(im, x, y, 0.0f); }
void esVertex3fv(EsImmediate& im, const float* v) { esVertex3f(im, v[0], v[1], v[2]); }

void esColor4f(EsImmediate& im, float r, float g, float b, float a) {
    float* c = im.current.color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void esColor3f(EsImmediate& im, float r, float g, float b) { esColor4f(im, r, g, b, 1.0f); }
void esNormal3f(EsImmediate& im, float x, float y, float z) {
    im.current.normal[0] = x;
    im.current.normal[1] = y;
    im.current.normal[2] = z;
}
void esColor4fv(EsImmediate& im, const float* v) { esColor4f(im, v[0], v[1], v[2], v[3]); }

void esMultiTexCoord2f(EsImmediate& im, GLenum unit, float s, float t) {
    const int n = int(unit) - int(GL_TEXTURE0);
    if (n < 0 || n >= kEsTextureUnits) return esSetError(im, GL_INVALID_ENUM);
    float* c = im.current.texCoord[n];
    c[0] = s;
    c[1] = t;
    c[2] = 0.0f;
    c[3] = 1.0f;
}

void esTexCoord2f(EsImmediate& im, float s, float t) { esMultiTexCoord2f(im, GL_TEXTURE0, s, t); }

void esEnableClientState(EsImmediate& im, EsClientArrays& arrays, GLenum array) {
    EsClientArray* a = clientArray(arrays, array);
    if (!a) return esSetError(im, GL_INVALID_ENUM);
    a->enabled = true;
}

void esDisableClientState(EsImmediate& im, EsClientArrays& arrays, GLenum array) {
    EsClientArray* a = clientArray(arrays, array);
    if (!a) return esSetError(im, GL_INVALID_ENUM);
    a->enabled = false;
}

bool esClientArrayIsEnabled(const EsClientArrays& arrays, GLenum array, GLboolean* out) {
    const EsClientArray* a = clientArray(const_cast<EsClientArrays&>(arrays), array);
    if (!a) return false;
    *out = a->enabled ? GL_TRUE : GL_FALSE;
    return true;
}

void esClientActiveTexture(EsImmediate& im, EsClientArrays& arrays, GLenum unit) {
    const int n = int(unit) - int(GL_TEXTURE0);
    if (n < 0 || n >= kEsClientTextureUnits) return esSetError(im, GL_INVALID_ENUM);
    arrays.clientActiveUnit = n;
}

void esVertexPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                     const void* pointer) {
    setPointer(im, arrays.vertex, size, type, stride, pointer, 2, false);
}

void esColorPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                    const void* pointer) {
    setPointer(im, arrays.color, size, type, stride, pointer, 3, true);
}

void esNormalPointer(EsImmediate& im, EsClientArrays& arrays, GLenum type, int stride, const void* pointer) {
    // A normal always has three components.
    setPointer(im, arrays.normal, 3, type, stride, pointer, 3, false);
}

void esTexCoordPointer(EsImmediate& im, EsClientArrays& arrays, int size, GLenum type, int stride,
                       const void* pointer) {
    setPointer(im, arrays.texCoord[arrays.clientActiveUnit], size, type, stride, pointer, 1, false);
}

EsPrimitive esDrawElements(EsImmediate& im, const EsClientArrays& arrays, GLenum mode, int count,
                           GLenum type, const void* indices, std::vector<EsVertex>& vertices) {
    vertices.clear();
    if (count < 0) {
        esSetError(im, GL_INVALID_VALUE);
        return {};
    }
    if (!esIsPrimitiveMode(mode)) {
        esSetError(im, GL_INVALID_ENUM);
        return {};
    }
    if (type != GL_UNSIGNED_INT && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_BYTE) {
        esSetError(im, GL_INVALID_ENUM);
        return {};
    }
    if (im.inside) {
        esSetError(im, GL_INVALID_OPERATION);
        return {};
    }
    if (count == 0 || !arrays.vertex.enabled || !indices) return esTriangulate(mode, 0, im.shadeModel);

    uint32_t lowest = UINT32_MAX, highest = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t e = readIndex(type, indices, i);
        lowest = std::min(lowest, e);
        highest = std::max(highest, e);
    }
    vertices.assign(std::size_t(highest - lowest) + 1, im.current);
    for (uint32_t e = lowest; e <= highest; ++e) {
        EsVertex& v = vertices[e - lowest];
        float values[4];
        // Missing components take GL's defaults: z 0, w 1; a colour's alpha 1.
        const float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(v.position, position, sizeof position);
        setVertexAttrib(v.position, 4, values, readArray(arrays.vertex, e, values));
        if (arrays.color.enabled) {
            v.color[3] = 1.0f;
            setVertexAttrib(v.color, 4, values, readArray(arrays.color, e, values));
        }
        if (arrays.normal.enabled) setVertexAttrib(v.normal, 3, values, readArray(arrays.normal, e, values));
        for (int unit = 0; unit < kEsTextureUnits; ++unit) {
            if (!arrays.texCoord[unit].enabled) continue;
            const float texDefault[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(v.texCoord[unit], texDefault, sizeof texDefault);
            setVertexAttrib(v.texCoord[unit], 4, values, readArray(arrays.texCoord[unit], e, values));
        }
        if (arrays.texCoord[kEsTangentUnit].enabled) {
            const float tangentDefault[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            std::memcpy(v.tangent, tangentDefault, sizeof tangentDefault);
            setVertexAttrib(v.tangent, 4, values, readArray(arrays.texCoord[kEsTangentUnit], e, values));
        }
    }
    // The primitive's vertex k is element k of the index list.
    EsPrimitive p = esTriangulate(mode, count, im.shadeModel);
    for (uint32_t& k : p.indices) k = readIndex(type, indices, int(k)) - lowest;
    return p;
}

void esPushClientAttrib(EsImmediate& im, EsClientArrayStack& stack, const EsClientArrays& arrays, GLbitfield mask) {
    if (im.inside) return esSetError(im, GL_INVALID_OPERATION);
    if (int(stack.levels.size()) >= kEsClientStackDepth) return esSetError(im, GL_STACK_OVERFLOW);
    stack.levels.push_back({(mask & GL_CLIENT_VERTEX_ARRAY_BIT) != 0, arrays});
}

void esPopClientAttrib(EsImmediate& im, EsClientArrayStack& stack, EsClientArrays& arrays) {
    if (im.inside) return esSetError(im, GL_INVALID_OPERATION);
    if (stack.levels.empty()) return esSetError(im, GL_STACK_UNDERFLOW);
    if (stack.levels.back().arrays) arrays = stack.levels.back().saved;
    stack.levels.pop_back();
}
