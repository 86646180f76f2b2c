// The matrix stacks and GLU's matrix calls of the OpenGL ES backend.
#include "app/gl/es_matrix.h"

#include <cmath>
#include <cstring>

#include "app/gl/es_matrix_analysis.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void fail(EsMatrices* s, GLenum error) {
    if (s->error == GL_NO_ERROR) s->error = error;
}

void resetStack(EsMatrixStack* stack, int capacity) {
    std::memcpy(stack->levels[0], kIdentity, sizeof kIdentity);
    std::memcpy(stack->inverse[0], kIdentity, sizeof kIdentity);
    stack->flags[0] = 0;
    stack->kind[0] = kEsKindIdentity;
    stack->depth = 1;
    stack->capacity = capacity;
}

// The stack the matrix calls work on, or null (and the error recorded) when
// the texture stacks are current and the active unit has none.
EsMatrixStack* current(EsMatrices* s) {
    switch (s->mode) {
        case GL_PROJECTION: return &s->projection;
        case GL_TEXTURE:
            if (s->activeUnit < kEsTextureUnits) return &s->texture[s->activeUnit];
            fail(s, GL_INVALID_OPERATION);
            return nullptr;
        default: return &s->modelview;
    }
}

float* top(EsMatrixStack* stack) { return stack->levels[stack->depth - 1]; }
unsigned& marks(EsMatrixStack* stack) { return stack->flags[stack->depth - 1]; }

// a = a * b, each element summed over k in order, in single precision: the
// product GL's definition of every matrix call names.
void multiply(float* a, const float* b) {
    float p[16];
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            p[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] +
                           a[12 + r] * b[4 * c + 3];
    std::memcpy(a, p, sizeof p);
}

// A product with a matrix the call knows to be of `kind` (Mesa's marks).
void multiplyCurrent(EsMatrices* s, const float* m, unsigned kind) {
    if (EsMatrixStack* stack = current(s)) {
        multiply(top(stack), m);
        marks(stack) = esMarksAfterProduct(marks(stack), kind);
    }
}

// GLU keeps its vectors in single precision.
void normalise(float v[3]) {
    float length = float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    if (length == 0.0f) return;
    for (int i = 0; i < 3; i++) v[i] /= length;
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void esMatricesReset(EsMatrices* s) {
    resetStack(&s->modelview, kEsModelviewStackDepth);
    resetStack(&s->projection, kEsProjectionStackDepth);
    for (EsMatrixStack& stack : s->texture) resetStack(&stack, kEsTextureStackDepth);
    s->mode = GL_MODELVIEW;
    s->activeUnit = 0;
    s->error = GL_NO_ERROR;
}

GLenum esMatricesTakeError(EsMatrices* s) {
    GLenum error = s->error;
    s->error = GL_NO_ERROR;
    return error;
}

void esMatrixMode(EsMatrices* s, GLenum mode) {
    switch (mode) {
        case GL_MODELVIEW:
        case GL_PROJECTION: s->mode = mode; return;
        case GL_TEXTURE:
            // GL refuses the texture stacks of a unit without coordinates.
            if (s->activeUnit >= kEsTextureUnits) {
                fail(s, GL_INVALID_OPERATION);
                return;
            }
            s->mode = mode;
            return;
        default: fail(s, GL_INVALID_ENUM);
    }
}

void esActiveTexture(EsMatrices* s, GLenum unit) {
    if (unit < GL_TEXTURE0 || unit >= GLenum(GL_TEXTURE0 + kEsActiveTextureUnits)) {
        fail(s, GL_INVALID_ENUM);
        return;
    }
    s->activeUnit = int(unit - GL_TEXTURE0);
}

void esLoadIdentity(EsMatrices* s) {
    EsMatrixStack* stack = current(s);
    if (!stack) return;
    // Known to be the identity, its inverse too; what the marks said of
    // the matrix before stays, as Mesa leaves it.
    std::memcpy(top(stack), kIdentity, sizeof kIdentity);
    std::memcpy(stack->inverse[stack->depth - 1], kIdentity, sizeof kIdentity);
    stack->kind[stack->depth - 1] = kEsKindIdentity;
    marks(stack) &= ~kEsStale;
}

void esLoadMatrixf(EsMatrices* s, const GLfloat* m) {
    EsMatrixStack* stack = current(s);
    // The same values again change nothing, marks included.
    if (!stack || std::memcmp(top(stack), m, sizeof kIdentity) == 0) return;
    std::memcpy(top(stack), m, sizeof kIdentity);
    marks(stack) = kEsMarkGeneral | kEsStale;
}

void esMultMatrixf(EsMatrices* s, const GLfloat* m) {
    // Nothing known of it: the kind is worked out from the values next time.
    multiplyCurrent(s, m, kEsMarkGeneral | kEsStaleMarks);
}

void esTranslatef(EsMatrices* s, GLfloat x, GLfloat y, GLfloat z) {
    EsMatrixStack* stack = current(s);
    if (!stack) return;
    // The product with a translation changes the last column only.
    float* m = top(stack);
    for (int r = 0; r < 4; r++) m[12 + r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    marks(stack) = esMarksAfterProduct(marks(stack), kEsMarkTranslation);
}

void esScalef(EsMatrices* s, GLfloat x, GLfloat y, GLfloat z) {
    EsMatrixStack* stack = current(s);
    if (!stack) return;
    float* m = top(stack);
    for (int r = 0; r < 4; r++) {
        m[r] *= x;
        m[4 + r] *= y;
        m[8 + r] *= z;
    }
    marks(stack) = esMarksAfterProduct(marks(stack), esScaleMarks(x, y, z));
}

void esRotatef(EsMatrices* s, GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    EsMatrixStack* stack = current(s);
    // A turn of no angle is no call at all, as Mesa takes it.
    if (!stack || angle == 0.0f) return;
    // The angle in radians is rounded to float before its sine and cosine,
    // as Mesa rounds it: a correctly rounded sine of the exact angle is a
    // unit in the last place away from desktop GL's about one time in four.
    const float radians = float(double(angle) * kPi / 180.0);
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    float m[16];
    std::memcpy(m, kIdentity, sizeof m);
    // About a coordinate axis (of any length or sense) the matrix is the
    // plane rotation itself, the axis's own element exactly 1 as GL gives
    // it, where the general formula leaves (1 - c) + c a rounding off.
    const float axis[3] = {x, y, z};
    for (int along = 0; along < 3; along++) {
        const int a = (along + 1) % 3, b = (along + 2) % 3;
        if (axis[along] == 0.0f || axis[a] != 0.0f || axis[b] != 0.0f) continue;
        const float turn = axis[along] < 0.0f ? -sine : sine;
        m[4 * a + a] = cosine;
        m[4 * b + b] = cosine;
        m[4 * a + b] = turn;    // row b, column a
        m[4 * b + a] = -turn;   // row a, column b
        multiply(top(stack), m);
        marks(stack) = esMarksAfterProduct(marks(stack), kEsMarkRotation);
        return;
    }
    // Otherwise the axis is made unit length first. GL leaves a zero axis
    // undefined; as Mesa does, an axis too short to point anywhere rotates
    // nothing.
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 1.0e-4f)) return;
    x /= length;
    y /= length;
    z /= length;
    const float k = 1.0f - cosine;
    const float xs = x * sine, ys = y * sine, zs = z * sine;
    const float general[16] = {
        x * x * k + cosine, y * x * k + zs, x * z * k - ys, 0.0f,
        x * y * k - zs, y * y * k + cosine, y * z * k + xs, 0.0f,
        x * z * k + ys, y * z * k - xs, z * z * k + cosine, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    multiply(top(stack), general);
    marks(stack) = esMarksAfterProduct(marks(stack), kEsMarkRotation);
}

// glOrtho and glFrustum take doubles, but GL keeps matrices in single
// precision and Mesa works in it from the start; so does this, so that the
// two round alike.
void esOrtho(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top_, GLdouble zNear,
             GLdouble zFar) {
    const float l = float(left), r = float(right), b = float(bottom), t = float(top_);
    const float n = float(zNear), f = float(zFar);
    if (l == r || b == t || n == f) {
        fail(s, GL_INVALID_VALUE);
        return;
    }
    const float m[16] = {
        2.0f / (r - l), 0.0f, 0.0f, 0.0f,
        0.0f, 2.0f / (t - b), 0.0f, 0.0f,
        0.0f, 0.0f, -2.0f / (f - n), 0.0f,
        -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.0f,
    };
    multiplyCurrent(s, m, kEsMarkGeneralScale | kEsMarkTranslation);
}

void esFrustum(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top_, GLdouble zNear,
               GLdouble zFar) {
    const float l = float(left), r = float(right), b = float(bottom), t = float(top_);
    const float n = float(zNear), f = float(zFar);
    if (n <= 0.0f || f <= 0.0f || n == f || l == r || b == t) {
        fail(s, GL_INVALID_VALUE);
        return;
    }
    const float m[16] = {
        2.0f * n / (r - l), 0.0f, 0.0f, 0.0f,
        0.0f, 2.0f * n / (t - b), 0.0f, 0.0f,
        (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1.0f,
        0.0f, 0.0f, -(2.0f * f * n) / (f - n), 0.0f,
    };
    multiplyCurrent(s, m, kEsMarkPerspective);
}

void esPushMatrix(EsMatrices* s) {
    EsMatrixStack* stack = current(s);
    if (!stack) return;
    if (stack->depth >= stack->capacity) {
        fail(s, GL_STACK_OVERFLOW);
        return;
    }
    const int below = stack->depth - 1;
    // Desktop GL works out the kind of the matrix it pushes, as a draw
    // does: a camera's matrix pushed and then scaled is inverted as a
    // rotation of uniform scale, not as the general matrix the values alone
    // would make of it.
    esAnalyseMatrix({stack->levels[below], &stack->flags[below], &stack->kind[below], stack->inverse[below]});
    std::memcpy(stack->levels[below + 1], stack->levels[below], sizeof kIdentity);
    std::memcpy(stack->inverse[below + 1], stack->inverse[below], sizeof kIdentity);
    stack->flags[below + 1] = stack->flags[below];
    stack->kind[below + 1] = stack->kind[below];
    stack->depth++;
}

void esPopMatrix(EsMatrices* s) {
    EsMatrixStack* stack = current(s);
    if (!stack) return;
    if (stack->depth <= 1) {
        fail(s, GL_STACK_UNDERFLOW);
        return;
    }
    stack->depth--;
}

// GLU works out the matrix in double and hands it to GL, which keeps floats.
// Arguments GLU cannot make a matrix of leave the state alone, without an
// error, as GLU does.
void esPerspective(EsMatrices* s, GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    const double half = fovy / 2.0 * kPi / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(half);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return;
    const double cotangent = std::cos(half) / sine;
    const float m[16] = {
        float(cotangent / aspect), 0.0f, 0.0f, 0.0f,
        0.0f, float(cotangent), 0.0f, 0.0f,
        0.0f, 0.0f, float(-(zFar + zNear) / depth), -1.0f,
        0.0f, 0.0f, float(-2.0 * zNear * zFar / depth), 0.0f,
    };
    esMultMatrixf(s, m);
}

void esLookAt(EsMatrices* s, GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
              GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    // The side vector is made unit length, not the up vector GLU is given;
    // the up vector it uses is side x forward, so the basis is orthonormal
    // whatever up it was given.
    float forward[3] = {float(centerX - eyeX), float(centerY - eyeY), float(centerZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    float side[3];
    normalise(forward);
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, up);
    const float m[16] = {
        side[0], up[0], -forward[0], 0.0f,
        side[1], up[1], -forward[1], 0.0f,
        side[2], up[2], -forward[2], 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    if (!current(s)) return;
    esMultMatrixf(s, m);
    esTranslatef(s, float(-eyeX), float(-eyeY), float(-eyeZ));
}

void esOrtho2D(EsMatrices* s, GLdouble left, GLdouble right, GLdouble bottom, GLdouble top_) {
    esOrtho(s, left, right, bottom, top_, -1.0, 1.0);
}

const float* esModelviewMatrix(const EsMatrices* s) { return s->modelview.levels[s->modelview.depth - 1]; }

const float* esProjectionMatrix(const EsMatrices* s) { return s->projection.levels[s->projection.depth - 1]; }

const float* esTextureMatrix(const EsMatrices* s, int unit) {
    if (unit < 0 || unit >= kEsTextureUnits) return kIdentity;
    const EsMatrixStack& stack = s->texture[unit];
    return stack.levels[stack.depth - 1];
}

bool esMatricesGetFloatv(const EsMatrices* s, GLenum name, GLfloat* out) {
    const float* m = nullptr;
    switch (name) {
        case GL_MODELVIEW_MATRIX: m = esModelviewMatrix(s); break;
        case GL_PROJECTION_MATRIX: m = esProjectionMatrix(s); break;
        case GL_TEXTURE_MATRIX: m = esTextureMatrix(s, s->activeUnit); break;
        default: {
            GLint value = 0;
            if (!esMatricesGetIntegerv(s, name, &value)) return false;
            *out = GLfloat(value);
            return true;
        }
    }
    std::memcpy(out, m, sizeof kIdentity);
    return true;
}

bool esMatricesGetIntegerv(const EsMatrices* s, GLenum name, GLint* out) {
    switch (name) {
        case GL_MATRIX_MODE: *out = GLint(s->mode); return true;
        case GL_ACTIVE_TEXTURE: *out = GLint(GL_TEXTURE0 + s->activeUnit); return true;
        case GL_MODELVIEW_STACK_DEPTH: *out = s->modelview.depth; return true;
        case GL_PROJECTION_STACK_DEPTH: *out = s->projection.depth; return true;
        case GL_TEXTURE_STACK_DEPTH:
            // A unit without coordinates has no stack to grow: one level.
            *out = s->activeUnit < kEsTextureUnits ? s->texture[s->activeUnit].depth : 1;
            return true;
        case GL_MAX_MODELVIEW_STACK_DEPTH: *out = kEsModelviewStackDepth; return true;
        case GL_MAX_PROJECTION_STACK_DEPTH: *out = kEsProjectionStackDepth; return true;
        case GL_MAX_TEXTURE_STACK_DEPTH: *out = kEsTextureStackDepth; return true;
        default: return false;
    }
}

void esModelviewProjection(const EsMatrices* s, float out[16]) {
    std::memcpy(out, esProjectionMatrix(s), sizeof kIdentity);
    multiply(out, esModelviewMatrix(s));
}

void esMatricesAnalyse(EsMatrices* s) {
    EsMatrixStack& m = s->modelview;
    const int i = m.depth - 1;
    esAnalyseMatrix({m.levels[i], &m.flags[i], &m.kind[i], m.inverse[i]});
}

void esNormalMatrix(const EsMatrices* s, float out[9]) {
    // The inverse as the next draw finds it, worked out on a copy if stale.
    const EsMatrixStack& stack = s->modelview;
    const int i = stack.depth - 1;
    float m[16], inverse[16];
    std::memcpy(m, stack.levels[i], sizeof m);
    std::memcpy(inverse, stack.inverse[i], sizeof inverse);
    unsigned flags = stack.flags[i];
    int kind = stack.kind[i];
    esAnalyseMatrix({m, &flags, &kind, inverse});
    // Row r of the inverse is column r of the normal matrix.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out[3 * r + c] = inverse[4 * c + r];
}
