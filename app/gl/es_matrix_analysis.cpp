// Mesa's analysis and inversion of a matrix, float for float (see the
// header). Element (row r, column c) is m[4c + r].
#include "app/gl/es_matrix_analysis.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr unsigned kGeometry = 0xff;
constexpr unsigned kAnglePreserving = kEsMarkRotation | kEsMarkTranslation | kEsMarkUniformScale;
constexpr unsigned k3D =
    kEsMarkRotation | kEsMarkTranslation | kEsMarkUniformScale | kEsMarkGeneralScale | kEsMarkGeneral3D;

float at(const float* m, int r, int c) { return m[4 * c + r]; }
float& at(float* m, int r, int c) { return m[4 * c + r]; }
float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float dot2(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }

// Which elements are 0 (bits 0-15) and which diagonal ones are 1 (bit 16 + i).
constexpr unsigned zero(int i) { return 1u << i; }
constexpr unsigned one(int i) { return 1u << (i + 16); }
constexpr unsigned kNoTranslation = zero(12) | zero(13) | zero(14);
constexpr unsigned kNo2DScale = one(0) | one(5);
constexpr unsigned kIdentityMask = one(0) | zero(4) | zero(8) | zero(12) | zero(1) | one(5) | zero(9) | zero(13) |
                                   zero(2) | zero(6) | one(10) | zero(14) | zero(3) | zero(7) | zero(11) | one(15);
constexpr unsigned k2DNoRotation = zero(4) | zero(8) | zero(1) | zero(9) | zero(2) | zero(6) | one(10) | zero(14) |
                                   zero(3) | zero(7) | zero(11) | one(15);
constexpr unsigned k2DMask = zero(8) | zero(9) | zero(2) | zero(6) | one(10) | zero(14) | zero(3) | zero(7) |
                             zero(11) | one(15);
constexpr unsigned k3DNoRotation = zero(4) | zero(8) | zero(1) | zero(9) | zero(2) | zero(6) | zero(3) | zero(7) |
                                   zero(11) | one(15);
constexpr unsigned k3DMask = zero(3) | zero(7) | zero(11) | one(15);
constexpr unsigned kPerspectiveMask =
    zero(4) | zero(12) | zero(1) | zero(13) | zero(2) | zero(6) | zero(3) | zero(7) | zero(15);

// The tolerances are doubles, the differences floats squared in float,
// as Mesa's macros have them.
bool squareAbove(float x, double limit) { return double(x * x) > limit * limit; }
bool squareBelow(float x, double limit) { return double(x * x) < limit * limit; }

void fromValues(EsMatrixRecord r) {
    const float* m = r.m;
    unsigned mask = 0;
    for (int i = 0; i < 16; i++)
        if (m[i] == 0.0f) mask |= 1u << i;
    if (m[0] == 1.0f) mask |= 1u << 16;
    if (m[5] == 1.0f) mask |= 1u << 21;
    if (m[10] == 1.0f) mask |= 1u << 26;
    if (m[15] == 1.0f) mask |= 1u << 31;
    unsigned& marks = *r.marks;
    marks &= ~kGeometry;
    if ((mask & kNoTranslation) != kNoTranslation) marks |= kEsMarkTranslation;
    if (mask == kIdentityMask) {
        *r.kind = kEsKindIdentity;
    } else if ((mask & k2DNoRotation) == k2DNoRotation) {
        *r.kind = kEsKind2DNoRotation;
        if ((mask & kNo2DScale) != kNo2DScale) marks |= kEsMarkGeneralScale;
    } else if ((mask & k2DMask) == k2DMask) {
        const float mm = dot2(m, m), m4m4 = dot2(m + 4, m + 4), mm4 = dot2(m, m + 4);
        *r.kind = kEsKind2D;
        if (squareAbove(mm - 1, 1e-6) || squareAbove(m4m4 - 1, 1e-6)) marks |= kEsMarkGeneralScale;
        marks |= squareAbove(mm4, 1e-6) ? kEsMarkGeneral3D : kEsMarkRotation;
    } else if ((mask & k3DNoRotation) == k3DNoRotation) {
        *r.kind = kEsKind3DNoRotation;
        if (squareBelow(m[0] - m[5], 1e-6) && squareBelow(m[0] - m[10], 1e-6)) {
            const double d = double(m[0]) - 1.0;
            if (d * d > 1e-6 * 1e-6) marks |= kEsMarkUniformScale;
        } else {
            marks |= kEsMarkGeneralScale;
        }
    } else if ((mask & k3DMask) == k3DMask) {
        const float c1 = dot3(m, m), c2 = dot3(m + 4, m + 4), c3 = dot3(m + 8, m + 8), d1 = dot3(m, m + 4);
        *r.kind = kEsKind3D;
        if (squareBelow(c1 - c2, 1e-6) && squareBelow(c1 - c3, 1e-6)) {
            const double d = double(c1) - 1.0;
            if (d * d > 1e-6 * 1e-6) marks |= kEsMarkUniformScale;
        } else {
            marks |= kEsMarkGeneralScale;
        }
        if (squareBelow(d1, 1e-6)) {
            float cp[3] = {m[1] * m[6] - m[2] * m[5], m[2] * m[4] - m[0] * m[6], m[0] * m[5] - m[1] * m[4]};
            for (int i = 0; i < 3; i++) cp[i] = cp[i] - m[8 + i];
            marks |= double(dot3(cp, cp)) < 1e-6 * 1e-6 ? kEsMarkRotation : kEsMarkGeneral3D;
        } else {
            marks |= kEsMarkGeneral3D;
        }
    } else if ((mask & kPerspectiveMask) == kPerspectiveMask && m[11] == -1.0f) {
        *r.kind = kEsKindPerspective;
        marks |= kEsMarkGeneral;
    } else {
        *r.kind = kEsKindGeneral;
        marks |= kEsMarkGeneral;
    }
}

void fromMarks(EsMatrixRecord r) {
    const float* m = r.m;
    const unsigned marks = *r.marks;
    if (esMarksOnly(marks, 0)) {
        *r.kind = kEsKindIdentity;
    } else if (esMarksOnly(marks, kEsMarkTranslation | kEsMarkUniformScale | kEsMarkGeneralScale)) {
        *r.kind = (m[10] == 1.0f && m[14] == 0.0f) ? kEsKind2DNoRotation : kEsKind3DNoRotation;
    } else if (esMarksOnly(marks, k3D)) {
        const bool flat = m[8] == 0.0f && m[9] == 0.0f && m[2] == 0.0f && m[6] == 0.0f && m[10] == 1.0f &&
                          m[14] == 0.0f;
        *r.kind = flat ? kEsKind2D : kEsKind3D;
    } else if (m[4] == 0.0f && m[12] == 0.0f && m[1] == 0.0f && m[13] == 0.0f && m[2] == 0.0f && m[6] == 0.0f &&
               m[3] == 0.0f && m[7] == 0.0f && m[11] == -1.0f && m[15] == 0.0f) {
        *r.kind = kEsKindPerspective;
    } else {
        *r.kind = kEsKindGeneral;
    }
}

// Gaussian elimination with partial pivoting, rows swapped by pointer.
bool invertGeneral(const float* m, float* out) {
    float wtmp[4][8];
    float *r0 = wtmp[0], *r1 = wtmp[1], *r2 = wtmp[2], *r3 = wtmp[3];
    for (int c = 0; c < 4; c++) {
        r0[c] = at(m, 0, c);
        r1[c] = at(m, 1, c);
        r2[c] = at(m, 2, c);
        r3[c] = at(m, 3, c);
    }
    for (int c = 4; c < 8; c++) r0[c] = r1[c] = r2[c] = r3[c] = 0.0f;
    r0[4] = r1[5] = r2[6] = r3[7] = 1.0f;
    auto swap = [](float*& a, float*& b) {
        float* t = a;
        a = b;
        b = t;
    };
    if (std::fabs(r3[0]) > std::fabs(r2[0])) swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) swap(r1, r0);
    if (0.0f == r0[0]) return false;
    float m0, m1, m2, m3, s;
    m1 = r1[0] / r0[0];
    m2 = r2[0] / r0[0];
    m3 = r3[0] / r0[0];
    for (int c = 1; c < 4; c++) {
        s = r0[c];
        r1[c] -= m1 * s;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }
    for (int c = 4; c < 8; c++) {
        s = r0[c];
        if (s != 0.0f) {
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }
    if (std::fabs(r3[1]) > std::fabs(r2[1])) swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) swap(r2, r1);
    if (0.0f == r1[1]) return false;
    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    r2[2] -= m2 * r1[2];
    r3[2] -= m3 * r1[2];
    r2[3] -= m2 * r1[3];
    r3[3] -= m3 * r1[3];
    for (int c = 4; c < 8; c++) {
        s = r1[c];
        if (0.0f != s) {
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }
    if (std::fabs(r3[2]) > std::fabs(r2[2])) swap(r3, r2);
    if (0.0f == r2[2]) return false;
    m3 = r3[2] / r2[2];
    for (int c = 3; c < 8; c++) r3[c] -= m3 * r2[c];
    if (0.0f == r3[3]) return false;
    s = 1.0f / r3[3];
    for (int c = 4; c < 8; c++) r3[c] *= s;
    m2 = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; c++) r2[c] = s * (r2[c] - r3[c] * m2);
    m1 = r1[3];
    for (int c = 4; c < 8; c++) r1[c] -= r3[c] * m1;
    m0 = r0[3];
    for (int c = 4; c < 8; c++) r0[c] -= r3[c] * m0;
    m1 = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; c++) r1[c] = s * (r1[c] - r2[c] * m1);
    m0 = r0[2];
    for (int c = 4; c < 8; c++) r0[c] -= r2[c] * m0;
    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; c++) r0[c] = s * (r0[c] - r1[c] * m0);
    for (int c = 0; c < 4; c++) {
        at(out, 0, c) = r0[4 + c];
        at(out, 1, c) = r1[4 + c];
        at(out, 2, c) = r2[4 + c];
        at(out, 3, c) = r3[4 + c];
    }
    return true;
}

// The translation column of an inverse whose upper 3x3 is in place.
void inverseTranslation(const float* in, float* out) {
    for (int r = 0; r < 3; r++)
        at(out, r, 3) = -(at(in, 0, 3) * at(out, r, 0) + at(in, 1, 3) * at(out, r, 1) + at(in, 2, 3) * at(out, r, 2));
}

// The upper 3x3 by cofactors over the determinant, whose six terms are
// summed positive and negative apart.
bool invert3DGeneral(const float* in, float* out) {
    float pos = 0.0f, neg = 0.0f, t;
    auto add = [&](float term) {
        if (term >= 0.0f)
            pos += term;
        else
            neg += term;
    };
    t = at(in, 0, 0) * at(in, 1, 1) * at(in, 2, 2);
    add(t);
    t = at(in, 1, 0) * at(in, 2, 1) * at(in, 0, 2);
    add(t);
    t = at(in, 2, 0) * at(in, 0, 1) * at(in, 1, 2);
    add(t);
    t = -at(in, 2, 0) * at(in, 1, 1) * at(in, 0, 2);
    add(t);
    t = -at(in, 1, 0) * at(in, 0, 1) * at(in, 2, 2);
    add(t);
    t = -at(in, 0, 0) * at(in, 2, 1) * at(in, 1, 2);
    add(t);
    float det = pos + neg;
    if (std::fabs(det) < 1e-25f) return false;
    det = 1.0f / det;
    at(out, 0, 0) = ((at(in, 1, 1) * at(in, 2, 2) - at(in, 2, 1) * at(in, 1, 2)) * det);
    at(out, 0, 1) = (-(at(in, 0, 1) * at(in, 2, 2) - at(in, 2, 1) * at(in, 0, 2)) * det);
    at(out, 0, 2) = ((at(in, 0, 1) * at(in, 1, 2) - at(in, 1, 1) * at(in, 0, 2)) * det);
    at(out, 1, 0) = (-(at(in, 1, 0) * at(in, 2, 2) - at(in, 2, 0) * at(in, 1, 2)) * det);
    at(out, 1, 1) = ((at(in, 0, 0) * at(in, 2, 2) - at(in, 2, 0) * at(in, 0, 2)) * det);
    at(out, 1, 2) = (-(at(in, 0, 0) * at(in, 1, 2) - at(in, 1, 0) * at(in, 0, 2)) * det);
    at(out, 2, 0) = ((at(in, 1, 0) * at(in, 2, 1) - at(in, 2, 0) * at(in, 1, 1)) * det);
    at(out, 2, 1) = (-(at(in, 0, 0) * at(in, 2, 1) - at(in, 2, 0) * at(in, 0, 1)) * det);
    at(out, 2, 2) = ((at(in, 0, 0) * at(in, 1, 1) - at(in, 1, 0) * at(in, 0, 1)) * det);
    inverseTranslation(in, out);
    return true;
}

bool invert3D(const float* in, float* out, unsigned marks) {
    if (!esMarksOnly(marks, kAnglePreserving)) return invert3DGeneral(in, out);
    if (marks & kEsMarkUniformScale) {
        float scale = at(in, 0, 0) * at(in, 0, 0) + at(in, 0, 1) * at(in, 0, 1) + at(in, 0, 2) * at(in, 0, 2);
        if (scale == 0.0f) return false;
        scale = 1.0f / scale;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) at(out, c, r) = scale * at(in, r, c);
    } else if (marks & kEsMarkRotation) {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) at(out, c, r) = at(in, r, c);
    } else {
        std::memcpy(out, kIdentity, sizeof kIdentity);
        for (int r = 0; r < 3; r++) at(out, r, 3) = -at(in, r, 3);
        return true;
    }
    if (marks & kEsMarkTranslation)
        inverseTranslation(in, out);
    else
        at(out, 0, 3) = at(out, 1, 3) = at(out, 2, 3) = 0.0f;
    return true;
}

bool invertNoRotation(const float* in, float* out, unsigned marks, int dimensions) {
    for (int i = 0; i < dimensions; i++)
        if (at(in, i, i) == 0.0f) return false;
    std::memcpy(out, kIdentity, sizeof kIdentity);
    for (int i = 0; i < dimensions; i++) at(out, i, i) = 1.0f / at(in, i, i);
    if (marks & kEsMarkTranslation)
        for (int i = 0; i < dimensions; i++) at(out, i, 3) = -(at(in, i, 3) * at(out, i, i));
    return true;
}

bool invert(EsMatrixRecord r) {
    switch (*r.kind) {
        case kEsKindIdentity: std::memcpy(r.inverse, kIdentity, sizeof kIdentity); return true;
        case kEsKind3DNoRotation: return invertNoRotation(r.m, r.inverse, *r.marks, 3);
        case kEsKind2DNoRotation: return invertNoRotation(r.m, r.inverse, *r.marks, 2);
        case kEsKind2D:
        case kEsKind3D: return invert3D(r.m, r.inverse, *r.marks);
        default: return invertGeneral(r.m, r.inverse);   // general and perspective
    }
}

}  // namespace

bool esInvertGeneral(const float* m, float* out) { return invertGeneral(m, out); }

bool esMarksOnly(unsigned marks, unsigned allowed) { return (kGeometry & ~allowed & marks) == 0; }

unsigned esMarksAfterProduct(unsigned before, unsigned marks) {
    return before | marks | kEsStaleKind | kEsStaleInverse;
}

unsigned esScaleMarks(float x, float y, float z) {
    return std::fabs(x - y) < 1e-8 && std::fabs(x - z) < 1e-8 ? kEsMarkUniformScale : kEsMarkGeneralScale;
}

void esAnalyseMatrix(EsMatrixRecord r) {
    if (*r.marks & kEsStaleKind) {
        if (*r.marks & kEsStaleMarks)
            fromValues(r);
        else
            fromMarks(r);
    }
    if (*r.marks & kEsStaleInverse) {
        if (invert(r)) {
            *r.marks &= ~kEsMarkSingular;
        } else {
            *r.marks |= kEsMarkSingular;
            std::memcpy(r.inverse, kIdentity, sizeof kIdentity);
        }
        *r.marks &= ~kEsStaleInverse;
    }
    *r.marks &= ~(kEsStaleMarks | kEsStaleKind);
}
