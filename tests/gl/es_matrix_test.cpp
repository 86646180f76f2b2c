// The OpenGL ES backend's own matrix stacks against desktop GL's: each case
// is a short sequence of the matrix and GLU calls the engine makes, played
// through the GL layer on Mesa's compatibility profile and on the backend's
// record, and after every call the two must hold the same matrices (every
// element, every stack the call could touch), the same depths, matrix mode
// and active unit, and raise the same error.
#include "app/gl/es_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/gl/layer.h"
#include "demo/scene.h"
#include "demo/shader_loader.h"
#include "gl_test_helpers.h"

namespace {

enum class Call { Mode, Active, Identity, Load, Mult, Translate, Rotate, Scale, Ortho, Frustum, Push, Pop,
                  Perspective, LookAt, Ortho2D };

struct Step {
    Call call;
    double a[9];
    int repeat;
};

Step step(Call call, std::initializer_list<double> args = {}, int repeat = 1) {
    Step s{call, {}, repeat};
    std::copy(args.begin(), args.end(), s.a);
    return s;
}
Step mode(GLenum m) { return step(Call::Mode, {double(m)}); }
Step active(int unit) { return step(Call::Active, {double(GL_TEXTURE0 + unit)}); }
Step identity() { return step(Call::Identity); }
Step translate(double x, double y, double z) { return step(Call::Translate, {x, y, z}); }
Step rotate(double angle, double x, double y, double z) { return step(Call::Rotate, {angle, x, y, z}); }
Step scale(double x, double y, double z) { return step(Call::Scale, {x, y, z}); }
Step push(int times = 1) { return step(Call::Push, {}, times); }
Step pop(int times = 1) { return step(Call::Pop, {}, times); }
Step ortho(double l, double r, double b, double t, double n, double f) {
    return step(Call::Ortho, {l, r, b, t, n, f});
}
Step frustum(double l, double r, double b, double t, double n, double f) {
    return step(Call::Frustum, {l, r, b, t, n, f});
}
Step perspective(double fovy, double aspect, double n, double f) { return step(Call::Perspective, {fovy, aspect, n, f}); }
Step lookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz) {
    return step(Call::LookAt, {ex, ey, ez, cx, cy, cz, ux, uy, uz});
}
Step ortho2D(double l, double r, double b, double t) { return step(Call::Ortho2D, {l, r, b, t}); }

// Matrices loaded or multiplied whole, by index: a general one with a
// projective bottom row, and the basis the engine builds to turn z onto a
// direction (here (0.3, -0.7, 0.65) made unit length).
const float kLoaded[][16] = {
    {0.9f, -0.2f, 0.1f, 0.01f, 0.3f, 1.1f, -0.4f, -0.02f, -0.15f, 0.25f, 0.8f, 0.005f, 2.5f, -1.25f, 7.0f, 1.0f},
    {-0.907959f, 0.0f, -0.419058f, 0.0f, -0.305567f, 0.684326f, 0.662045f, 0.0f,
     0.286770f, 0.729176f, -0.621335f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
};
Step load(int index) { return step(Call::Load, {double(index)}); }
Step mult(int index) { return step(Call::Mult, {double(index)}); }

// Through the GL layer; glLoadMatrixf and glFrustum, which the engine never
// calls and the layer so has no wrapper for, directly.
void playOnGl(const Step& s) {
    const double* a = s.a;
    auto f = [a](int i) { return float(a[i]); };
    switch (s.call) {
        case Call::Mode: tglMatrixMode(GLenum(a[0])); break;
        case Call::Active: tglActiveTextureARB(GLenum(a[0])); break;
        case Call::Identity: tglLoadIdentity(); break;
        case Call::Load: glLoadMatrixf(kLoaded[int(a[0])]); break;
        case Call::Mult: tglMultMatrixf(kLoaded[int(a[0])]); break;
        case Call::Translate: tglTranslatef(f(0), f(1), f(2)); break;
        case Call::Rotate: tglRotatef(f(0), f(1), f(2), f(3)); break;
        case Call::Scale: tglScalef(f(0), f(1), f(2)); break;
        case Call::Ortho: tglOrtho(a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case Call::Frustum: glFrustum(a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case Call::Push: tglPushMatrix(); break;
        case Call::Pop: tglPopMatrix(); break;
        case Call::Perspective: tgluPerspective(a[0], a[1], a[2], a[3]); break;
        case Call::LookAt: tgluLookAt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
        case Call::Ortho2D: tgluOrtho2D(a[0], a[1], a[2], a[3]); break;
    }
}

void playOnRecord(EsMatrices* m, const Step& s) {
    const double* a = s.a;
    auto f = [a](int i) { return float(a[i]); };
    switch (s.call) {
        case Call::Mode: esMatrixMode(m, GLenum(a[0])); break;
        case Call::Active: esActiveTexture(m, GLenum(a[0])); break;
        case Call::Identity: esLoadIdentity(m); break;
        case Call::Load: esLoadMatrixf(m, kLoaded[int(a[0])]); break;
        case Call::Mult: esMultMatrixf(m, kLoaded[int(a[0])]); break;
        case Call::Translate: esTranslatef(m, f(0), f(1), f(2)); break;
        case Call::Rotate: esRotatef(m, f(0), f(1), f(2), f(3)); break;
        case Call::Scale: esScalef(m, f(0), f(1), f(2)); break;
        case Call::Ortho: esOrtho(m, a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case Call::Frustum: esFrustum(m, a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case Call::Push: esPushMatrix(m); break;
        case Call::Pop: esPopMatrix(m); break;
        case Call::Perspective: esPerspective(m, a[0], a[1], a[2], a[3]); break;
        case Call::LookAt: esLookAt(m, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
        case Call::Ortho2D: esOrtho2D(m, a[0], a[1], a[2], a[3]); break;
    }
}

// Distance in units in the last place between two floats of the same sign
// (and 0 between +0 and -0).
int64_t ulps(float x, float y) {
    auto key = [](float v) {
        int32_t i;
        std::memcpy(&i, &v, sizeof i);
        return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
    };
    return std::llabs(key(x) - key(y));
}

// How far apart the two may be: 2 units in the last place, or half a unit
// in the last place of 1 (2^-24) absolute, for elements that cancel to
// nearly nothing from terms of order 1, where one rounding of those terms
// is many ulps of the small result. On Mesa 22.3 every element of every
// call in the table came out equal to the bit; the margin is for a driver
// that rounds a sine otherwise.
constexpr int64_t kMaxUlps = 2;
constexpr float kAbsoluteFloor = 1.0f / 16777216.0f;

struct Worst {
    int64_t ulps = 0;      // beyond the absolute floor
    float absolute = 0.0f;
    int unequal = 0;       // elements not equal to the bit
    int compared = 0;
};

void expectSame(const char* what, const float* gl, const float* es, Worst* worst, int n = 16) {
    for (int i = 0; i < n; i++) {
        worst->compared++;
        const float d = std::fabs(gl[i] - es[i]);
        const int64_t u = (gl[i] == es[i]) ? 0 : ulps(gl[i], es[i]);
        if (d > kAbsoluteFloor) worst->ulps = std::max(worst->ulps, u);
        worst->absolute = std::max(worst->absolute, d);
        if (gl[i] != es[i]) worst->unequal++;
        EXPECT_TRUE(d <= kAbsoluteFloor || u <= kMaxUlps)
            << what << " element " << i << ": desktop GL " << gl[i] << ", record " << es[i] << " (" << u << " ulps)";
    }
}

// Desktop GL back to its initial matrix state, errors read and dropped.
void resetGl() {
    const GLenum depths[] = {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH};
    const GLenum modes[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
    for (int unit = kEsTextureUnits - 1; unit >= 0; unit--) {
        tglActiveTextureARB(GL_TEXTURE0 + unit);
        for (int k = 0; k < 3; k++) {
            if (unit > 0 && k < 2) continue;
            tglMatrixMode(modes[k]);
            while (glInt(depths[k]) > 1) tglPopMatrix();
            tglLoadIdentity();
        }
    }
    tglMatrixMode(GL_MODELVIEW);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void compareState(EsMatrices* es, Worst* worst) {
    float gl[16], mine[16];
    const GLenum matrices[] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
    for (GLenum name : matrices) {
        tglGetFloatv(name, gl);
        ASSERT_TRUE(esMatricesGetFloatv(es, name, mine));
        expectSame(name == GL_MODELVIEW_MATRIX ? "modelview" : name == GL_PROJECTION_MATRIX ? "projection" : "texture",
                   gl, mine, worst);
    }
    const GLenum integers[] = {GL_MATRIX_MODE, GL_ACTIVE_TEXTURE, GL_MODELVIEW_STACK_DEPTH,
                               GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH};
    for (GLenum name : integers) {
        GLint recorded = -1;
        ASSERT_TRUE(esMatricesGetIntegerv(es, name, &recorded));
        EXPECT_EQ(glInt(name), recorded) << "state 0x" << std::hex << name;
    }
    // Every unit's texture stack, not only the active one's: a call on the
    // wrong unit shows here. Reading them moves the active unit; it is put back.
    const GLint unit = glInt(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < kEsTextureUnits; u++) {
        tglActiveTextureARB(GL_TEXTURE0 + u);
        tglGetFloatv(GL_TEXTURE_MATRIX, gl);
        const std::string what = "texture unit " + std::to_string(u);
        expectSame(what.c_str(), gl, esTextureMatrix(es, u), worst);
        EXPECT_EQ(glInt(GL_TEXTURE_STACK_DEPTH), es->texture[u].depth) << what;
    }
    tglActiveTextureARB(GLenum(unit));
}

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// The engine's own uses (engine/render/view.cpp, text/font.cpp,
// texture/binding.cpp and picture_quads.cpp, demo/scene.cpp and passes.cpp),
// with the values a scene gives them, and the edges GL defines.
std::vector<Case> cases() {
    const double wide = 16.0 / 9.0;
    return {
        {"the default camera: perspective of 90 degrees, looking at the origin from -z",
         {mode(GL_TEXTURE), identity(), mode(GL_PROJECTION), identity(), translate(0, 0, 0),
          perspective(90.0, wide, 0.1f, 1000.0), rotate(0, 0, 0, 1), mode(GL_MODELVIEW), identity(),
          lookAt(0, 0, -2.5, 0, 0, 0, 0, 1, 0)}},
        {"a shifted, rolled camera with a tilted up vector off the axes",
         {mode(GL_TEXTURE), identity(), mode(GL_PROJECTION), identity(), translate(0.1f, -0.05f, 0),
          perspective(37.5f, wide, 0.5f, 250.0), rotate(12.5f, 0, 0, 1), mode(GL_MODELVIEW), identity(),
          lookAt(3.2f, 1.7f, -8.4f, 0.5f, -0.3f, 1.1f, 0.1f, 1.0f, 0.05f)}},
        {"a camera looking nearly straight down",
         {mode(GL_PROJECTION), identity(), perspective(60.0, wide, 0.1f, 1000.0), mode(GL_MODELVIEW), identity(),
          lookAt(0.0, 10.0, 0.001f, 0, 0, 0, 0, 1, 0)}},
        {"the 2D set-ups: the screen ortho, the loading bar's, a pixel one",
         {mode(GL_PROJECTION), identity(), ortho(-1, 1, -1, 1, 1, -1), mode(GL_MODELVIEW), identity(),
          mode(GL_PROJECTION), identity(), ortho2D(-1, 1, -1, 1), mode(GL_MODELVIEW), identity(),
          mode(GL_PROJECTION), identity(), ortho2D(0, 640, 0, 480), translate(0.375f, 0.375f, 0),
          mode(GL_MODELVIEW), identity(), translate(12, 40, 0)}},
        {"a line of text placed, turned and set glyph by glyph",
         {mode(GL_PROJECTION), identity(), ortho(-1, 1, -1, 1, 1, -1), mode(GL_MODELVIEW), identity(), push(),
          rotate(17.5f, 0, 0, 1), translate(-0.8f, 0.6f, 0), scale(0.05f, float(0.04 * wide), 1),
          scale(0.5625f, 1, 1), rotate(90, 0, 0, 1), translate(-3.3f, 0, 0), translate(1, 0, 0), push(),
          translate(0.02f, -0.01f, 0), translate(-(1 - 0.61f), 0, 0), pop(), translate(2 * 0.61f * 1.1f, 0, 0),
          push(), translate(-(1 - 0.83f), 0, 0), pop(), translate(2 * 0.83f * 1.1f, 0, 0), pop()}},
        {"the scene's box and sky on a camera",
         {mode(GL_PROJECTION), identity(), perspective(75.0, wide, 0.1f, 1000.0), mode(GL_MODELVIEW), identity(),
          lookAt(1.5f, 2.0f, -6.0f, 0, 0.5f, 0, 0, 1, 0), push(), scale(3, 3, 3), rotate(23.7f, 1, 0, 0), pop(),
          push(), scale(100, 100, 100), pop()}},
        {"rotations about odd axes, long and short, and no axis at all",
         {rotate(33, 1, 2, 3), rotate(-147.5f, -0.3f, 0.8f, 0.2f), rotate(720.25f, 0, -5, 0),
          rotate(45, 0.001f, 0, 0), rotate(10, 0, 0, -1), rotate(0, 1, 0, 0), rotate(30, 0, 0, 0),
          rotate(-90, 0, 2, 0), rotate(1e-3f, 0.6f, -0.8f, 0), rotate(359.99f, -7, 3, 11)}},
        {"a model flattened to a plane, with no inverse",
         {translate(1, 2, 3), rotate(30, 0, 1, 0), scale(2, 2, 0)}},
        {"whole matrices loaded and multiplied",
         {load(0), mult(1), translate(-1, 2, -3), mult(0), mode(GL_PROJECTION), load(1), mult(0),
          rotate(40, 0.2f, 0.4f, -0.9f)}},
        {"a frustum, and the arguments GL refuses",
         {mode(GL_PROJECTION), translate(0.2f, 0, 0), frustum(-0.1f, 0.1f, -0.05625f, 0.05625f, 0.1f, 100),
          frustum(-1, 1, -1, 1, 0, 10), frustum(-1, 1, -1, 1, 2, -3), frustum(-1, 1, -1, 1, 5, 5),
          frustum(1, 1, -1, 1, 1, 10), ortho(-1, 1, 2, 2, -1, 1), ortho(-1, 1, -1, 1, 3, 3), mode(0x1234),
          perspective(0, wide, 1, 10), perspective(45, 0, 1, 10), perspective(45, wide, 5, 5),
          scale(2, 2, 2)}},
        {"texture matrices per unit, as the texture-matrix calls set them",
         {mode(GL_MODELVIEW), translate(1, 2, 3), mode(GL_TEXTURE), active(2), scale(2, 3, 1), active(0),
          mode(GL_MODELVIEW), mode(GL_TEXTURE), active(3), translate(0.25f, -0.5f, 0), active(0),
          mode(GL_MODELVIEW), mode(GL_TEXTURE), active(1), rotate(30, 0, 0, 1), rotate(12, 0.3f, 0.3f, 0.9f),
          active(0), mode(GL_MODELVIEW), scale(2, 2, 2)}},
        {"a picture's texture panned, zoomed and turned about its middle",
         {active(0), mode(GL_TEXTURE), identity(), scale(0.625f, 0.46875f, 1), translate(0.13f, -0.07f, 0),
          translate(0.5f, 0.5f, 0), scale(float(1.2 / 1.5), float(0.9 / 1.5), 1), rotate(-8.5f, 0, 0, 1),
          translate(-0.5f, -0.5f, 0), mode(GL_MODELVIEW), active(1), mode(GL_TEXTURE), identity(),
          mode(GL_MODELVIEW), active(0), mode(GL_TEXTURE), translate(0.01f, 0.02f, 0), mode(GL_MODELVIEW)}},
        {"pushes and pops on one unit's stack while another unit is made active",
         {mode(GL_TEXTURE), active(1), push(), translate(0.5f, 0, 0), active(2), push(), scale(4, 4, 1), active(1),
          pop(), active(2), rotate(45, 0, 0, 1), pop(), active(3), pop(), active(0), mode(GL_MODELVIEW)}},
        {"the state saved and restored, three deep, with changes at each level",
         {mode(GL_TEXTURE), push(), mode(GL_PROJECTION), push(), mode(GL_MODELVIEW), push(), translate(1, 0, 0),
          mode(GL_PROJECTION), ortho(-2, 2, -1, 1, -1, 1), mode(GL_TEXTURE), scale(2, 2, 2), mode(GL_TEXTURE),
          push(), mode(GL_PROJECTION), push(), mode(GL_MODELVIEW), push(), rotate(10, 0, 1, 0),
          mode(GL_TEXTURE), push(), mode(GL_PROJECTION), push(), mode(GL_MODELVIEW), push(), scale(3, 3, 3),
          mode(GL_TEXTURE), pop(), mode(GL_PROJECTION), pop(), mode(GL_MODELVIEW), pop(), mode(GL_TEXTURE), pop(),
          mode(GL_PROJECTION), pop(), mode(GL_MODELVIEW), pop(), mode(GL_TEXTURE), pop(), mode(GL_PROJECTION),
          pop(), mode(GL_MODELVIEW), pop()}},
        {"every stack filled past its depth and emptied past its bottom",
         {translate(1, 2, 3), push(kEsModelviewStackDepth + 1), translate(5, 5, 5), pop(kEsModelviewStackDepth + 1),
          mode(GL_PROJECTION), scale(2, 1, 1), push(kEsProjectionStackDepth + 1), pop(kEsProjectionStackDepth + 1),
          mode(GL_TEXTURE), active(3), rotate(5, 0, 0, 1), push(kEsTextureStackDepth + 1), scale(7, 7, 7),
          pop(kEsTextureStackDepth + 1), active(0), push(kEsTextureStackDepth), pop(kEsTextureStackDepth)}},
    };
}

// Plays a case on both from GL's initial state, comparing after every call.
void play(const Case& c, EsMatrices* es, Worst* worst) {
    resetGl();
    esMatricesReset(es);
    compareState(es, worst);
    int index = 0;
    for (const Step& s : c.steps) {
        for (int r = 0; r < s.repeat; r++) {
            SCOPED_TRACE(testing::Message() << "call " << index << " repetition " << r);
            playOnGl(s);
            playOnRecord(es, s);
            EXPECT_EQ(glGetError(), esMatricesTakeError(es));
            compareState(es, worst);
        }
        index++;
    }
}

// What desktop GL's own shaders are given of the matrices it derives,
// gl_ModelViewProjectionMatrix and gl_NormalMatrix, read back through a
// program that writes element i into pixel i of a float target.
struct Derived {
    float mvp[16];
    float normal[9];
};

constexpr int kProbeWidth = 32;

const char* const kProbeVertex = R"(#version 120
varying vec4 value;
void main() {
    int i = int(gl_Vertex.x + 0.5);
    float v;
    if (i < 16) {
        v = gl_ModelViewProjectionMatrix[i / 4][i - 4 * (i / 4)];
    } else {
        int j = i - 16;
        v = gl_NormalMatrix[j / 3][j - 3 * (j / 3)];
    }
    value = vec4(v);
    gl_Position = vec4((float(i) + 0.5) / 16.0 - 1.0, 0.0, 0.0, 1.0);
}
)";
const char* const kProbeFragment = R"(#version 120
varying vec4 value;
void main() { gl_FragColor = value; }
)";

struct Probe {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    ShaderProgram program = 0;
};

Probe makeProbe() {
    Probe p;
    initShaderEntryPoints();
    p.program = createProgram("matrix probe", kProbeVertex, int(std::strlen(kProbeVertex)), kProbeFragment,
                              int(std::strlen(kProbeFragment)));
    tglGenTextures(1, &p.texture);
    tglBindTexture(GL_TEXTURE_2D, p.texture);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    tglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, kProbeWidth, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
    tglBindTexture(GL_TEXTURE_2D, 0);
    tglGenFramebuffersEXT(1, &p.framebuffer);
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, p.framebuffer);
    tglFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, p.texture, 0);
    EXPECT_EQ(tglCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return p;
}

void freeProbe(const Probe& p) {
    tgl::glDeleteFramebuffersEXT(1, &p.framebuffer);
    tglDeleteTextures(1, &p.texture);
    tgl::glDeleteObjectARB(p.program);
}

Derived readDerived(const Probe& p) {
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, p.framebuffer);
    tglPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);
    tglViewport(0, 0, kProbeWidth, 1);
    tglDisable(GL_DEPTH_TEST);
    tglDisable(GL_BLEND);
    tglUseProgramObjectARB(p.program);
    tglBegin(GL_POINTS);
    for (int i = 0; i < 25; i++) tglVertex2f(float(i), 0.0f);
    tglEnd();
    tglUseProgramObjectARB(0);
    float pixels[kProbeWidth][4];
    tglReadPixels(0, 0, kProbeWidth, 1, GL_RGBA, GL_FLOAT, pixels);
    tglPopAttrib();
    tglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "drawing the probe";
    Derived d;
    for (int i = 0; i < 16; i++) d.mvp[i] = pixels[i][0];
    for (int i = 0; i < 9; i++) d.normal[i] = pixels[16 + i][0];
    return d;
}

}  // namespace

class EsMatrixStacks : public GlTest {};

TEST_F(EsMatrixStacks, DepthsAreWhatMesaOffers) {
    // The record's stacks are as deep as desktop GL's on this driver, so a
    // sequence that overflows one overflows the other.
    EXPECT_EQ(glInt(GL_MAX_MODELVIEW_STACK_DEPTH), kEsModelviewStackDepth);
    EXPECT_EQ(glInt(GL_MAX_PROJECTION_STACK_DEPTH), kEsProjectionStackDepth);
    EXPECT_EQ(glInt(GL_MAX_TEXTURE_STACK_DEPTH), kEsTextureStackDepth);
    EXPECT_GE(glInt(GL_MAX_TEXTURE_COORDS), kEsTextureUnits);
    EsMatrices es;
    esMatricesReset(&es);
    GLint value = 0;
    const GLenum limits[] = {GL_MAX_MODELVIEW_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH, GL_MAX_TEXTURE_STACK_DEPTH};
    for (GLenum name : limits) {
        ASSERT_TRUE(esMatricesGetIntegerv(&es, name, &value));
        EXPECT_EQ(value, glInt(name));
    }
}

TEST_F(EsMatrixStacks, EveryCallLeavesWhatDesktopGlLeaves) {
    Worst worst;
    EsMatrices es;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        play(c, &es, &worst);
    }
    // What the table measured, for the record of how close the two are.
    RecordProperty("worst_ulps", std::to_string(worst.ulps));
    RecordProperty("worst_absolute", std::to_string(worst.absolute));
    RecordProperty("unequal_elements", std::to_string(worst.unequal));
    std::printf("%d elements compared, %d not equal to the bit; worst %lld ulps beyond the floor, %g absolute\n",
                worst.compared, worst.unequal, (long long)worst.ulps, double(worst.absolute));
    resetGl();
}

// At the end of every case, the product and the normal matrix the record
// derives for the shaders against those desktop GL hands its own shaders.
// GL defines the normal matrix from the modelview's upper 3x3, which Mesa
// takes from the inverse of the whole 4x4: the two agree while the bottom
// row is (0, 0, 0, 1), as in everything the engine builds, so a modelview
// with any other bottom row has its product compared only.
TEST_F(EsMatrixStacks, DerivedMatricesAreWhatDesktopGlGivesItsShaders) {
    const Probe probe = makeProbe();
    Worst product, ignored;
    EsMatrices es;
    int normalsCompared = 0, normalUnequal = 0;
    float normalWorst = 0.0f;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        play(c, &es, &ignored);
        const Derived gl = readDerived(probe);
        float mvp[16];
        esModelviewProjection(&es, mvp);
        expectSame("modelview-projection", gl.mvp, mvp, &product);
        const float* mv = esModelviewMatrix(&es);
        if (mv[3] != 0.0f || mv[7] != 0.0f || mv[11] != 0.0f || mv[15] != 1.0f) continue;
        float mine[9];
        esNormalMatrix(&es, mine);
        // Mesa inverts a modelview it knows to be a rotation by transposing
        // it, and one of uniform scale by transposing and dividing; the
        // record does as Mesa does, and the two agree to the bit (an exact
        // inverse parts from Mesa's by a few parts in ten million where the
        // float rotations have drifted from orthonormal, enough to move a
        // lit value across a rounding edge now and then).
        float largest = 0.0f;
        for (float v : gl.normal) largest = std::max(largest, std::fabs(v));
        for (int i = 0; i < 9; i++) {
            const float d = std::fabs(gl.normal[i] - mine[i]);
            normalWorst = std::max(normalWorst, d / largest);
            if (gl.normal[i] != mine[i]) normalUnequal++;
            EXPECT_EQ(gl.normal[i], mine[i]) << "normal matrix element " << i;
        }
        normalsCompared++;
    }
    EXPECT_GE(normalsCompared, 10);
    std::printf("product: %d of %d elements not equal to the bit, worst %lld ulps beyond the floor, %g absolute\n",
                product.unequal, product.compared, (long long)product.ulps, double(product.absolute));
    std::printf("normal matrix: %d of %d elements not equal to the bit, worst %g of the largest element\n",
                normalUnequal, 9 * normalsCompared, double(normalWorst));
    resetGl();
    freeProbe(probe);
}

// Mesa works out what kind of matrix the modelview is when it draws, from
// the marks the calls since the last draw left or, after a general product
// such as gluLookAt's, from the values; the kind decides how it inverts.
// The show's scene, frame by frame, draw by draw (the sky in its sphere,
// the relief box scaled and tilted, the lines over it), at demo times
// across the show: each draw's normal matrix and product are desktop GL's
// to the bit.
TEST_F(EsMatrixStacks, TheScenesDrawsGetDesktopGlsNormalMatricesDrawByDraw) {
    const Probe probe = makeProbe();
    EsMatrices es;
    resetGl();
    esMatricesReset(&es);
    int draws = 0;
    auto run = [&](const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            playOnGl(s);
            playOnRecord(&es, s);
        }
    };
    auto draw = [&](const char* what) {
        SCOPED_TRACE(what);
        const Derived gl = readDerived(probe);
        esMatricesAnalyse(&es);
        float mvp[16], normal[9];
        esModelviewProjection(&es, mvp);
        esNormalMatrix(&es, normal);
        for (int i = 0; i < 16; i++) EXPECT_EQ(gl.mvp[i], mvp[i]) << "product element " << i;
        for (int i = 0; i < 9; i++) EXPECT_EQ(gl.normal[i], normal[i]) << "normal matrix element " << i;
        draws++;
    };
    for (float t : {0.5f, 2.0f, 6.0f, 10.0f, 14.0f, 17.0f}) {
        SCOPED_TRACE(testing::Message() << "demo time " << t);
        const SceneValues v = sceneValuesAt(t);
        run({mode(GL_TEXTURE), identity(), mode(GL_PROJECTION), identity(), translate(0, 0, 0),
             perspective(70.0, 16.0 / 9.0, 0.01f, 200.0f), rotate(v.roll, 0, 0, 1), mode(GL_MODELVIEW), identity(),
             lookAt(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, 0, 1, 0), push(),
             scale(100, 100, 100)});
        draw("the sky");
        run({pop(), push(), scale(3, 3, 3), rotate(v.boxTilt, 1, 0, 0)});
        draw("the relief box");
        run({pop(), push(), scale(3, 3, 3), rotate(v.boxTilt, 1, 0, 0)});
        draw("the lines");
        run({pop()});
        draw("on the camera itself");
    }
    EXPECT_EQ(draws, 24);
    resetGl();
    freeProbe(probe);
}
