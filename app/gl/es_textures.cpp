// Textures on the OpenGL ES 3.0 backend: the forms ES takes, GLU's mipmap
// chain made on the CPU, and the table of uploaded levels.
#include "app/gl/es_textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/errors.h"
#include "app/gl/entry_points.h"

namespace {

struct FormRow {
    GLint desktop;
    GLint internalFormat;
    GLenum format;
    int components;
};

// Desktop internal formats and the ES pair each becomes. Intensity has no ES
// format: luminance-alpha with the value in both samples as it does.
constexpr FormRow kForms[] = {
    {1, GL_LUMINANCE, GL_LUMINANCE, 1},
    {GL_LUMINANCE, GL_LUMINANCE, GL_LUMINANCE, 1},
    {GL_LUMINANCE8, GL_LUMINANCE, GL_LUMINANCE, 1},
    {2, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
    {GL_ALPHA, GL_ALPHA, GL_ALPHA, 1},
    {GL_ALPHA8, GL_ALPHA, GL_ALPHA, 1},
    {GL_INTENSITY, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
    {GL_INTENSITY8, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2},
    {GL_RED, GL_R8, GL_RED, 1},
    {GL_R8, GL_R8, GL_RED, 1},
    {GL_RG, GL_RG8, GL_RG, 2},
    {GL_RG8, GL_RG8, GL_RG, 2},
    {3, GL_RGB8, GL_RGB, 3},
    {GL_RGB, GL_RGB8, GL_RGB, 3},
    {GL_RGB8, GL_RGB8, GL_RGB, 3},
    {4, GL_RGBA8, GL_RGBA, 4},
    {GL_RGBA, GL_RGBA8, GL_RGBA, 4},
    {GL_RGBA8, GL_RGBA8, GL_RGBA, 4},
};

bool isIntensity(GLint internalFormat) { return internalFormat == GL_INTENSITY || internalFormat == GL_INTENSITY8; }

// Bytes of one texel of client data in `format`; 0 for one not converted.
int sourceComponents(GLenum format) {
    switch (format) {
    case GL_RED:
    case GL_LUMINANCE:
    case GL_ALPHA: return 1;
    case GL_RG:
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA: return 4;
    default: return 0;
    }
}

// One client texel as desktop GL takes it to RGBA before the internal format
// picks its components.
void toRgba(const uint8_t* in, GLenum format, uint8_t out[4]) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 255;
    switch (format) {
    case GL_RED: out[0] = in[0]; break;
    case GL_RG: out[0] = in[0], out[1] = in[1]; break;
    case GL_LUMINANCE: out[0] = out[1] = out[2] = in[0]; break;
    case GL_LUMINANCE_ALPHA: out[0] = out[1] = out[2] = in[0], out[3] = in[1]; break;
    case GL_ALPHA: out[3] = in[0]; break;
    case GL_RGB: std::memcpy(out, in, 3); break;
    case GL_BGR: out[0] = in[2], out[1] = in[1], out[2] = in[0]; break;
    case GL_RGBA: std::memcpy(out, in, 4); break;
    case GL_BGRA: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3]; break;
    default: break;
    }
}

int targetIndex(GLenum target) {
    switch (target) {
    case GL_TEXTURE_2D: return 0;
    case GL_TEXTURE_CUBE_MAP:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_X:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_X:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Y:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Z:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Z: return 1;
    case GL_TEXTURE_3D: return 2;
    default: return -1;
    }
}

// The target a texture is bound to for an image target (a face: the cube).
GLenum bindingTarget(GLenum target) {
    const int index = targetIndex(target);
    return index == 1 ? GLenum(GL_TEXTURE_CUBE_MAP) : target;
}

// Calls `upload` with texels in the ES form: the caller's own, or converted
// ones with the unpack alignment at 1 for their tight rows (and put back).
template <typename Upload>
void uploadInForm(const EsTexForm& form, GLint desktopInternalFormat, GLenum format, int width, int height,
                  int depth, const void* pixels, Upload upload) {
    if (!form.convert || !pixels) {
        upload(pixels);
        return;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const std::vector<uint8_t> texels =
        esConvertTexels(pixels, width, height, depth, format, alignment, desktopInternalFormat, form);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload(texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

bool refused(const EsTexForm& form, GLint border, const char* call) {
    if (!form.ok) {
        fatalErrorf("%s: %s", call, form.refusal);
        return true;
    }
    if (border != 0) {
        fatalErrorf("%s: OpenGL ES 3.0 has no texture borders", call);
        return true;
    }
    return false;
}

void afterLevel0(EsTextureState* state, GLenum target, GLint level) {
    const EsTextureRecord* record = esTextureRecord(state, esBoundTexture(*state, target));
    if (level == 0 && record && record->generateMipmap) esGenerateMipmap(state, bindingTarget(target));
}
}  // namespace

void esGenerateMipmap(EsTextureState* state, GLenum target) {
    const GLuint name = esBoundTexture(*state, target);
    EsTextureRecord* record = esTextureRecord(state, name);
    if (record) {
        // Level 0 of each image of the target (the six faces of a cube map).
        std::vector<EsTextureLevel> bases;
        for (const EsTextureLevel& kept : record->levels)
            if (kept.level == 0 && bindingTarget(kept.target) == target) bases.push_back(kept);
        for (EsTextureLevel level : bases)
            while (level.width > 1 || level.height > 1 || (target == GL_TEXTURE_3D && level.depth > 1)) {
                level.width = std::max(1, level.width / 2);
                level.height = std::max(1, level.height / 2);
                if (target == GL_TEXTURE_3D) level.depth = std::max(1, level.depth / 2);
                ++level.level;
                esRecordLevel(state, name, level);
            }
    }
    if (tgl::glGenerateMipmapEXT) tgl::glGenerateMipmapEXT(target);
}

EsTexForm esTextureForm(GLint desktopInternalFormat, GLenum format, GLenum type) {
    EsTexForm form;
    if (type != GL_UNSIGNED_BYTE) {
        form.refusal = "the engine uploads only 8-bit texels to OpenGL ES";
        return form;
    }
    const int source = sourceComponents(format);
    if (source == 0) {
        form.refusal = "OpenGL ES 3.0 takes no texels in this format";
        return form;
    }
    for (const FormRow& row : kForms)
        if (row.desktop == desktopInternalFormat) {
            form.ok = true;
            form.internalFormat = row.internalFormat;
            form.format = row.format;
            form.type = GL_UNSIGNED_BYTE;
            form.components = row.components;
            form.convert = format != row.format || isIntensity(desktopInternalFormat);
            return form;
        }
    form.refusal = "OpenGL ES 3.0 has no such internal format";
    return form;
}

std::vector<uint8_t> esConvertTexels(const void* pixels, int width, int height, int depth, GLenum format,
                                     int unpackAlignment, GLint desktopInternalFormat, const EsTexForm& form) {
    const int in = sourceComponents(format);
    const std::size_t alignment = std::size_t(std::max(unpackAlignment, 1));
    const std::size_t rowBytes = (std::size_t(width) * in + alignment - 1) / alignment * alignment;
    const bool intensity = isIntensity(desktopInternalFormat);
    std::vector<uint8_t> out(std::size_t(width) * height * depth * form.components);
    const auto* source = static_cast<const uint8_t*>(pixels);
    uint8_t* target = out.data();
    for (int row = 0; row < height * depth; ++row) {
        const uint8_t* texel = source + std::size_t(row) * rowBytes;
        for (int x = 0; x < width; ++x, texel += in) {
            uint8_t rgba[4];
            toRgba(texel, format, rgba);
            switch (form.format) {
            case GL_LUMINANCE:
            case GL_RED: *target++ = rgba[0]; break;
            case GL_ALPHA: *target++ = rgba[3]; break;
            case GL_LUMINANCE_ALPHA:
                *target++ = rgba[0];
                *target++ = intensity ? rgba[0] : rgba[3];
                break;
            case GL_RG:
                *target++ = rgba[0];
                *target++ = rgba[1];
                break;
            case GL_RGB:
                std::memcpy(target, rgba, 3);
                target += 3;
                break;
            default:
                std::memcpy(target, rgba, 4);
                target += 4;
                break;
            }
        }
    }
    return out;
}

GLint esWrapMode(GLint desktopWrap) {
    return desktopWrap == GL_CLAMP || desktopWrap == GL_CLAMP_TO_BORDER ? GLint(GL_CLAMP_TO_EDGE) : desktopWrap;
}

int esGluNearestPower(int value) {
    if (value <= 0) return -1;
    int power = 1;
    for (;;) {
        if (value == 1) return power;
        if (value == 3) return power * 4;
        value >>= 1;
        power *= 2;
    }
}

EsImage esGluScale(const EsImage& in, int width, int height) {
    if (in.width == 2 * width && in.height == 2 * height) return esGluHalve(in);
    EsImage out;
    out.width = width;
    out.height = height;
    out.components = in.components;
    out.texels.resize(std::size_t(width) * height * in.components);
    const float convX = float(in.width) / float(width);
    const float convY = float(in.height) / float(height);
    const float area = convX * convY;
    for (int y = 0; y < height; ++y) {
        const float top = float(y) * convY;
        const float bottom = float(y + 1) * convY;
        const int firstRow = int(top);
        const int lastRow = std::min(int(std::ceil(bottom)), in.height) - 1;
        for (int x = 0; x < width; ++x) {
            const float left = float(x) * convX;
            const float right = float(x + 1) * convX;
            const int firstColumn = int(left);
            const int lastColumn = std::min(int(std::ceil(right)), in.width) - 1;
            float totals[4] = {0, 0, 0, 0};
            for (int row = firstRow; row <= lastRow; ++row) {
                const float h = std::min(bottom, float(row + 1)) - std::max(top, float(row));
                for (int column = firstColumn; column <= lastColumn; ++column) {
                    const float w = std::min(right, float(column + 1)) - std::max(left, float(column));
                    const uint8_t* texel = &in.texels[(std::size_t(row) * in.width + column) * in.components];
                    for (int c = 0; c < in.components; ++c) totals[c] += float(texel[c]) * w * h;
                }
            }
            uint8_t* target = &out.texels[(std::size_t(y) * width + x) * in.components];
            for (int c = 0; c < in.components; ++c) target[c] = uint8_t(std::min(totals[c] / area, 255.0f));
        }
    }
    return out;
}

EsImage esGluHalve(const EsImage& in) {
    EsImage out;
    out.components = in.components;
    out.width = std::max(in.width / 2, 1);
    out.height = std::max(in.height / 2, 1);
    out.texels.resize(std::size_t(out.width) * out.height * in.components);
    const int n = in.components;
    const auto at = [&](int x, int y, int c) { return int(in.texels[(std::size_t(y) * in.width + x) * n + c]); };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < n; ++c) {
                int value;
                if (in.width == 1)
                    value = (at(0, 2 * y, c) + at(0, 2 * y + 1, c)) / 2;
                else if (in.height == 1)
                    value = (at(2 * x, 0, c) + at(2 * x + 1, 0, c)) / 2;
                else
                    value = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                             at(2 * x + 1, 2 * y + 1, c) + 2) /
                            4;
                out.texels[(std::size_t(y) * out.width + x) * n + c] = uint8_t(value);
            }
    return out;
}

std::vector<EsImage> esGluMipmapChain(const EsImage& level0, int maxSize) {
    std::vector<EsImage> chain;
    if (level0.width < 1 || level0.height < 1) return chain;
    int width = esGluNearestPower(level0.width);
    int height = esGluNearestPower(level0.height);
    while (maxSize >= 1 && (width > maxSize || height > maxSize) && (width > 1 || height > 1)) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    chain.push_back(width == level0.width && height == level0.height ? level0 : esGluScale(level0, width, height));
    while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(esGluHalve(chain.back()));
    return chain;
}

EsTextureRecord* esTextureRecord(EsTextureState* state, GLuint name) {
    if (name == 0) return nullptr;
    for (EsTextureRecord& record : state->textures)
        if (record.name == name) return &record;
    state->textures.push_back(EsTextureRecord{});
    state->textures.back().name = name;
    return &state->textures.back();
}

GLuint esBoundTexture(const EsTextureState& state, GLenum target) {
    const int index = targetIndex(target);
    return index < 0 ? 0 : state.bound[state.activeUnit][index];
}

void esRecordLevel(EsTextureState* state, GLuint name, const EsTextureLevel& level) {
    EsTextureRecord* record = esTextureRecord(state, name);
    if (!record) return;
    for (EsTextureLevel& kept : record->levels)
        if (kept.target == level.target && kept.level == level.level) {
            kept = level;
            return;
        }
    record->levels.push_back(level);
}

bool esLevelParameter(const EsTextureState& state, GLuint name, GLenum target, GLint level, GLenum pname,
                      GLint* value) {
    for (const EsTextureRecord& record : state.textures) {
        if (record.name != name) continue;
        for (const EsTextureLevel& kept : record.levels) {
            if (kept.target != target || kept.level != level) continue;
            switch (pname) {
            case GL_TEXTURE_WIDTH: *value = kept.width; return true;
            case GL_TEXTURE_HEIGHT: *value = kept.height; return true;
            case GL_TEXTURE_DEPTH: *value = kept.depth; return true;
            case GL_TEXTURE_INTERNAL_FORMAT: *value = kept.internalFormat; return true;
            default: return false;
            }
        }
    }
    return false;
}

void esActiveTexture(EsTextureState* state, GLenum unit) {
    const int index = int(unit) - int(GL_TEXTURE0);
    if (index >= 0 && index < kEsTextureUnits) state->activeUnit = index;
    if (tgl::glActiveTextureARB) tgl::glActiveTextureARB(unit);
}

void esBindTexture(EsTextureState* state, GLenum target, GLuint name) {
    const int index = targetIndex(target);
    if (index >= 0) state->bound[state->activeUnit][index] = name;
    glBindTexture(target, name);
}

void esDeleteTextures(EsTextureState* state, GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        auto& textures = state->textures;
        textures.erase(std::remove_if(textures.begin(), textures.end(),
                                      [&](const EsTextureRecord& r) { return r.name == names[i]; }),
                       textures.end());
        // A deleted texture is unbound everywhere, as GL does.
        for (auto& unit : state->bound)
            for (GLuint& bound : unit)
                if (bound == names[i]) bound = 0;
    }
    glDeleteTextures(count, names);
}

void esTexParameteri(EsTextureState* state, GLenum target, GLenum pname, GLint param) {
    if (pname == GL_GENERATE_MIPMAP) {
        if (EsTextureRecord* record = esTextureRecord(state, esBoundTexture(*state, target)))
            record->generateMipmap = param != GL_FALSE;
        return;
    }
    if (pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T || pname == GL_TEXTURE_WRAP_R)
        param = esWrapMode(param);
    glTexParameteri(target, pname, param);
}

void esTexImage2D(EsTextureState* state, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                  GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) {
    const EsTexForm form = esTextureForm(internalFormat, format, type);
    if (refused(form, border, "glTexImage2D")) return;
    uploadInForm(form, internalFormat, format, width, height, 1, pixels, [&](const void* texels) {
        glTexImage2D(target, level, form.internalFormat, width, height, 0, form.format, form.type, texels);
    });
    esRecordLevel(state, esBoundTexture(*state, target),
                  EsTextureLevel{target, level, width, height, 1, internalFormat});
    afterLevel0(state, target, level);
}

void esTexImage3D(EsTextureState* state, GLenum target, GLint level, GLint internalFormat, GLsizei width,
                  GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels) {
    const EsTexForm form = esTextureForm(internalFormat, format, type);
    if (refused(form, border, "glTexImage3D")) return;
    uploadInForm(form, internalFormat, format, width, height, depth, pixels, [&](const void* texels) {
        tgl::glTexImage3D(target, level, form.internalFormat, width, height, depth, 0, form.format, form.type,
                          texels);
    });
    esRecordLevel(state, esBoundTexture(*state, target),
                  EsTextureLevel{target, level, width, height, depth, internalFormat});
    afterLevel0(state, target, level);
}

GLint esBuild2DMipmaps(EsTextureState* state, GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                       GLenum format, GLenum type, const void* pixels) {
    if (width < 1 || height < 1) return GLU_INVALID_VALUE;
    const EsTexForm form = esTextureForm(internalFormat, format, type);
    if (!form.ok) {
        fatalErrorf("gluBuild2DMipmaps: %s", form.refusal);
        return GLU_INVALID_ENUM;
    }
    // The chain is made in the ES format's own components, tight rows.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EsImage level0;
    level0.width = width;
    level0.height = height;
    level0.components = form.components;
    if (form.convert) {
        level0.texels = esConvertTexels(pixels, width, height, 1, format, alignment, internalFormat, form);
    } else {
        const std::size_t row = std::size_t(width) * form.components;
        const std::size_t a = std::size_t(std::max(alignment, 1));
        const std::size_t stride = (row + a - 1) / a * a;
        level0.texels.resize(row * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&level0.texels[row * y], static_cast<const uint8_t*>(pixels) + stride * y, row);
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const std::vector<EsImage> chain = esGluMipmapChain(level0, maxSize);
    const GLuint name = esBoundTexture(*state, target);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const EsImage& image = chain[k];
        glTexImage2D(target, GLint(k), form.internalFormat, image.width, image.height, 0, form.format, form.type,
                     image.texels.data());
        esRecordLevel(state, name, EsTextureLevel{target, GLint(k), image.width, image.height, 1, internalFormat});
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}

void esGetTexLevelParameteriv(const EsTextureState& state, GLenum target, GLint level, GLenum pname,
                              GLint* value) {
    // GL answers 0 for a level that holds no image.
    if (!esLevelParameter(state, esBoundTexture(state, target), target, level, pname, value)) *value = 0;
}
