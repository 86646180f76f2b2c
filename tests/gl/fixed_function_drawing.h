#pragma once
// Drawing the fixed-function cases (fixed_function_cases.h) as one quad
// into an RGBA8 framebuffer object of kSize x kSize (so alpha is read back
// on any window): through the ES backend's record and generated programs
// on an OpenGL ES 3.0 context, or through desktop GL's own pipeline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "app/extensions.h"
#include "app/gl.h"
#include "app/gl/es_fixed_state.h"
#include "app/gl/es_program.h"
#include "fixed_function_cases.h"

namespace fixed_cases {

constexpr int kSize = 16;   // the framebuffer's side

// What the drawing needs beyond OpenGL 1.1 on either kind of context.
struct TestEntries {
    PFNGLACTIVETEXTUREPROC activeTexture;
    PFNGLTEXIMAGE3DPROC texImage3D;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
};

inline bool fetchTestEntries(TestEntries* e) {
    tarnFetchProc(e->activeTexture, "glActiveTexture");
    tarnFetchProc(e->texImage3D, "glTexImage3D");
    tarnFetchProc(e->genFramebuffers, "glGenFramebuffers");
    tarnFetchProc(e->bindFramebuffer, "glBindFramebuffer");
    tarnFetchProc(e->genRenderbuffers, "glGenRenderbuffers");
    tarnFetchProc(e->bindRenderbuffer, "glBindRenderbuffer");
    tarnFetchProc(e->renderbufferStorage, "glRenderbufferStorage");
    tarnFetchProc(e->framebufferRenderbuffer, "glFramebufferRenderbuffer");
    tarnFetchProc(e->checkFramebufferStatus, "glCheckFramebufferStatus");
    tarnFetchProc(e->deleteFramebuffers, "glDeleteFramebuffers");
    tarnFetchProc(e->deleteRenderbuffers, "glDeleteRenderbuffers");
    return e->activeTexture && e->texImage3D && e->genFramebuffers && e->bindFramebuffer && e->genRenderbuffers &&
           e->bindRenderbuffer && e->renderbufferStorage && e->framebufferRenderbuffer && e->checkFramebufferStatus &&
           e->deleteFramebuffers && e->deleteRenderbuffers;
}

// An RGBA8 framebuffer of kSize x kSize with a depth buffer, bound.
struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
};
inline bool makeTarget(const TestEntries& e, Target* t) {
    e.genFramebuffers(1, &t->framebuffer);
    e.bindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    e.genRenderbuffers(1, &t->color);
    e.bindRenderbuffer(GL_RENDERBUFFER, t->color);
    e.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    e.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color);
    glViewport(0, 0, kSize, kSize);
    return e.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
inline void dropTarget(const TestEntries& e, Target* t) {
    e.bindFramebuffer(GL_FRAMEBUFFER, 0);
    e.deleteFramebuffers(1, &t->framebuffer);
    e.deleteRenderbuffers(1, &t->color);
}

// The case's textures on their units, nearest filtering, one level.
inline std::vector<GLuint> makeTextures(const TestEntries& e, const Case& c) {
    std::vector<GLuint> names;
    for (int u = 0; u < 4; ++u) {
        const UnitTexture& t = c.textures[u];
        if (t.kind == Texture::none) continue;
        GLuint name = 0;
        glGenTextures(1, &name);
        names.push_back(name);
        e.activeTexture(GLenum(GL_TEXTURE0 + u));
        const GLenum target = t.kind == Texture::cube ? GL_TEXTURE_CUBE_MAP
                              : t.kind == Texture::volume ? GL_TEXTURE_3D
                                                          : GL_TEXTURE_2D;
        glBindTexture(target, name);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t.kind == Texture::cube) {
            for (int face = 0; face < 6; ++face)
                glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, &t.texels[4 * face]);
        } else if (t.kind == Texture::volume) {
            glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
            e.texImage3D(target, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.texels.data());
        } else {
            const GLsizei texels = GLsizei(t.texels.size() / 4);
            const GLsizei width = t.width ? t.width : texels;
            glTexImage2D(target, 0, GL_RGBA8, width, texels / width, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.texels.data());
        }
    }
    e.activeTexture(GL_TEXTURE0);
    return names;
}

// Column-major matrices of a case: the model-view puts the quad at eyeZ,
// the projection is glOrtho(-1, 1, -1, 1, 0.5, 100).
struct Matrices {
    float modelview[16], projection[16], modelviewProjection[16], normal[9], texture[16];
};
inline Matrices matricesOf(const Case& c) {
    Matrices m{};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m.modelview, identity, sizeof identity);
    m.modelview[14] = c.eyeZ;
    std::memcpy(m.projection, identity, sizeof identity);
    const float n = 0.5f, f = 100.0f;
    m.projection[10] = -2.0f / (f - n);
    m.projection[14] = -(f + n) / (f - n);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m.projection[4 * k + row] * m.modelview[4 * col + k];
            m.modelviewProjection[4 * col + row] = sum;
        }
    const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m.normal, normal, sizeof normal);
    std::memcpy(m.texture, identity, sizeof identity);
    m.texture[12] = c.textureShiftS;
    return m;
}

// The quad's four corners as a triangle strip: position, colour, normal
// and texture coordinates.
struct Corner {
    float position[4];
    float color[4];
    float normal[3];
    float texCoord[4];
};
inline std::vector<Corner> cornersOf(const Case& c) {
    const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    std::vector<Corner> corners(4);
    if (!c.corners.empty()) {
        for (int i = 0; i < 4; ++i) {
            const float* v = c.corners[std::size_t(i)].data();
            std::memcpy(corners[i].position, v, 4 * sizeof(float));
            std::memcpy(corners[i].color, v + 4, 4 * sizeof(float));
            std::memcpy(corners[i].normal, v + 8, 3 * sizeof(float));
            set4(corners[i].texCoord, v[11], v[12], 0.0f, 1.0f);
        }
        return corners;
    }
    for (int i = 0; i < 4; ++i) {
        Corner& k = corners[i];
        set4(k.position, xy[i][0], xy[i][1], 0.0f, 1.0f);
        std::memcpy(k.color, i >= 2 && c.lastColorDiffers ? c.lastColor : c.color, sizeof k.color);
        std::memcpy(k.normal, c.normal, sizeof k.normal);
        std::memcpy(k.texCoord, c.texCoord, sizeof k.texCoord);
    }
    return corners;
}

// The target's pixels, bottom row first, RGBA bytes.
inline std::vector<unsigned char> readTarget() {
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Every pixel of the target within one level of the case's colour (the
// clear colour when the quad is dropped).
inline void expectPixels(const Case& c) {
    const std::vector<unsigned char> pixels = readTarget();
    const float* want = c.discarded ? kClear : c.expected;
    int wrong = 0;
    for (int p = 0; p < kSize * kSize && wrong < 4; ++p) {
        for (int ch = 0; ch < 4; ++ch) {
            const int expected = int(std::lround(want[ch] * 255.0f));
            const int got = pixels[4 * p + ch];
            if (std::abs(got - expected) > 1) {
                ADD_FAILURE() << c.name << ": pixel " << p << " channel " << ch << " is " << got << ", GL's formula gives "
                              << expected;
                ++wrong;
            }
        }
    }
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- Through the ES backend.

inline void applyToEs(EsFixedState* s, const Call& c) {
    switch (c.op) {
        case Op::enable: esFixedEnable(s, c.a, true); break;
        case Op::disable: esFixedEnable(s, c.a, false); break;
        case Op::activeTexture: esFixedActiveTexture(s, c.a); break;
        case Op::texEnvMode: esFixedTexEnvi(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.a)); break;
        case Op::texEnvColor: esFixedTexEnvfv(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.v); break;
        case Op::fogMode: esFixedFogi(s, GL_FOG_MODE, GLint(c.a)); break;
        case Op::fogf: esFixedFogf(s, c.a, c.v[0]); break;
        case Op::fogColor: esFixedFogfv(s, GL_FOG_COLOR, c.v); break;
        case Op::alphaFunc: esFixedAlphaFunc(s, c.a, c.v[0]); break;
        case Op::lightf: esFixedLightf(s, c.a, c.b, c.v[0]); break;
        case Op::lightfv: esFixedLightfv(s, c.a, c.b, c.v, kIdentity); break;
        case Op::materialf: esFixedMaterialf(s, c.a, c.b, c.v[0]); break;
        case Op::materialfv: esFixedMaterialfv(s, c.a, c.b, c.v); break;
        case Op::shadeModel: esFixedShadeModel(s, c.a); break;
    }
}

// The record after the calls, which must all be taken.
inline EsFixedState esStateOf(const std::vector<Call>& calls) {
    EsFixedState s;
    esFixedReset(&s);
    for (const Call& c : calls) applyToEs(&s, c);
    EXPECT_EQ(esFixedTakeError(&s), GLenum(GL_NO_ERROR));
    EXPECT_EQ(esFixedTakeUnsupported(&s), nullptr);
    return s;
}

// What the ES drawing needs beyond the programs.
struct EsEntries {
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
    PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray;
};
inline bool fetchEsEntries(EsEntries* es) {
    tarnFetchProc(es->genBuffers, "glGenBuffers");
    tarnFetchProc(es->bindBuffer, "glBindBuffer");
    tarnFetchProc(es->bufferData, "glBufferData");
    tarnFetchProc(es->deleteBuffers, "glDeleteBuffers");
    tarnFetchProc(es->vertexAttribPointer, "glVertexAttribPointer");
    tarnFetchProc(es->enableVertexAttribArray, "glEnableVertexAttribArray");
    return es->genBuffers && es->bindBuffer && es->bufferData && es->deleteBuffers && es->vertexAttribPointer &&
           es->enableVertexAttribArray;
}

// The case's quad, from a vertex buffer of its own, through the program of
// `state`, into the cleared target; the GL error state checked after.
inline void drawOnEs(const TestEntries& entries, const EsEntries& es, EsProgramCache* cache, const Case& c,
                     const EsFixedState& state) {
    std::string message;
    const EsProgram* program = esProgramFor(cache, esFixedVariantKey(&state), &message);
    ASSERT_NE(program, nullptr) << message;
    const std::vector<GLuint> textures = makeTextures(entries, c);
    const Matrices m = matricesOf(c);
    const EsDrawMatrices matrices{m.modelview, m.modelviewProjection, m.normal, {m.texture, m.texture, m.texture, m.texture}};
    esUseFixedProgram(program, &state, matrices);

    const std::vector<Corner> corners = cornersOf(c);
    GLuint buffer = 0;
    es.genBuffers(1, &buffer);
    es.bindBuffer(GL_ARRAY_BUFFER, buffer);
    es.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(Corner)), corners.data(), GL_STREAM_DRAW);
    auto attribute = [&](int location, int size, std::size_t offset) {
        es.enableVertexAttribArray(GLuint(location));
        es.vertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, sizeof(Corner),
                               reinterpret_cast<const void*>(offset));
    };
    attribute(kEsAttribVertex, 4, offsetof(Corner, position));
    attribute(kEsAttribColor, 4, offsetof(Corner, color));
    attribute(kEsAttribNormal, 3, offsetof(Corner, normal));
    for (int u = 0; u < kEsTextureUnits; ++u) attribute(kEsAttribTexCoord0 + u, 4, offsetof(Corner, texCoord));

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;

    es.bindBuffer(GL_ARRAY_BUFFER, 0);
    es.deleteBuffers(1, &buffer);
    glDeleteTextures(GLsizei(textures.size()), textures.data());
}

// ---- Through desktop GL's fixed-function pipeline.

inline void applyToDesktop(const TestEntries& e, const Call& c) {
    switch (c.op) {
        case Op::enable: glEnable(c.a); break;
        case Op::disable: glDisable(c.a); break;
        case Op::activeTexture: e.activeTexture(c.a); break;
        case Op::texEnvMode: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.a)); break;
        case Op::texEnvColor: glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.v); break;
        case Op::fogMode: glFogi(GL_FOG_MODE, GLint(c.a)); break;
        case Op::fogf: glFogf(c.a, c.v[0]); break;
        case Op::fogColor: glFogfv(GL_FOG_COLOR, c.v); break;
        case Op::alphaFunc: glAlphaFunc(c.a, c.v[0]); break;
        case Op::lightf: glLightf(c.a, c.b, c.v[0]); break;
        case Op::lightfv: glLightfv(c.a, c.b, c.v); break;   // the model-view is the identity then
        case Op::materialf: glMaterialf(c.a, c.b, c.v[0]); break;
        case Op::materialfv: glMaterialfv(c.a, c.b, c.v); break;
        case Op::shadeModel: glShadeModel(c.a); break;
    }
}

// The case's calls, matrices and quad in immediate mode, into the cleared
// target, every attribute put back after; the GL error state checked.
inline void drawOnDesktop(const TestEntries& entries, PFNGLMULTITEXCOORD4FVARBPROC multiTexCoord4fv, const Case& c) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const std::vector<GLuint> textures = makeTextures(entries, c);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const Call& call : c.calls) applyToDesktop(entries, call);

    const Matrices m = matricesOf(c);
    auto textureMatrices = [&](const float* matrix) {
        glMatrixMode(GL_TEXTURE);
        for (int u = 0; u < 4; ++u) {
            entries.activeTexture(GLenum(GL_TEXTURE0 + u));
            glLoadMatrixf(matrix);
        }
        entries.activeTexture(GL_TEXTURE0);
        glMatrixMode(GL_MODELVIEW);
    };
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.modelview);
    textureMatrices(m.texture);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    for (const Corner& k : cornersOf(c)) {
        glColor4fv(k.color);
        glNormal3fv(k.normal);
        for (int u = 0; u < 4; ++u) multiTexCoord4fv(GLenum(GL_TEXTURE0 + u), k.texCoord);
        glVertex4fv(k.position);
    }
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;

    textureMatrices(kIdentity);
    glLoadIdentity();
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glPopAttrib();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
}

}  // namespace fixed_cases
