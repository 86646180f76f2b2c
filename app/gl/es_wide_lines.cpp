#include "app/gl/es_wide_lines.h"

#include "app/gl/es_matrix_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFloats = int(sizeof(EsVertex) / sizeof(float));
static_assert(sizeof(EsVertex) == sizeof(float) * kFloats, "EsVertex holds floats only");

void transform(const float m[16], const float p[4], double out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = double(m[r]) * p[0] + double(m[4 + r]) * p[1] + double(m[8 + r]) * p[2] + double(m[12 + r]) * p[3];
}

EsVertex mix(const EsVertex& a, const EsVertex& b, double t) {
    const auto* fa = reinterpret_cast<const float*>(&a);
    const auto* fb = reinterpret_cast<const float*>(&b);
    EsVertex v;
    auto* fv = reinterpret_cast<float*>(&v);
    for (int i = 0; i < kFloats; ++i) fv[i] = float(double(fa[i]) + (double(fb[i]) - double(fa[i])) * t);
    return v;
}

// One end of a segment: its vertex, clip position and window position.
struct End {
    EsVertex v;
    double clip[4];
    double x, y;
};

struct Widening {
    const float* mvp;
    double inverse[16];
    const int* viewport;
    double half;   // half the width in pixels
    bool flat;     // GL_FLAT: a line is its second vertex's colour
};

void placeInWindow(const Widening& w, End& e) {
    e.x = (e.clip[0] / e.clip[3] * 0.5 + 0.5) * w.viewport[2] + w.viewport[0];
    e.y = (e.clip[1] / e.clip[3] * 0.5 + 0.5) * w.viewport[3] + w.viewport[1];
}

// `e` moved `sx`, `sy` pixels in the window: the clip position's x and y
// moved by that times w, taken back to the vertex's own coordinates.
EsVertex shifted(const Widening& w, const End& e, double sx, double sy) {
    const double dx = sx * 2.0 / w.viewport[2] * e.clip[3];
    const double dy = sy * 2.0 / w.viewport[3] * e.clip[3];
    EsVertex v = e.v;
    for (int r = 0; r < 4; ++r) v.position[r] = float(double(e.v.position[r]) + w.inverse[r] * dx + w.inverse[4 + r] * dy);
    return v;
}

// Whether the segment from (ax, ay) to (bx, by) meets the diamond
// |x - cx| + |y - cy| < 1/2 of a pixel centre: the segment clipped by the
// diamond's four sides.
bool meetsDiamond(double ax, double ay, double bx, double by, double cx, double cy) {
    double lo = 0.0, hi = 1.0;
    const double dx = bx - ax, dy = by - ay;
    for (const double sx : {-1.0, 1.0})
        for (const double sy : {-1.0, 1.0}) {
            // sx (x - cx) + sy (y - cy) < 1/2 along a + t (b - a)
            const double start = sx * (ax - cx) + sy * (ay - cy), rate = sx * dx + sy * dy;
            if (rate == 0.0) {
                if (start >= 0.5) return false;
            } else if (rate > 0.0) {
                hi = std::min(hi, (0.5 - start) / rate);
            } else {
                lo = std::max(lo, (0.5 - start) / rate);
            }
        }
    return lo < hi;
}

bool insideDiamond(double x, double y, double cx, double cy) { return std::fabs(x - cx) + std::fabs(y - cy) < 0.5; }

// GL's diamond-exit rule for the column (or row, `xMajor` false) of major
// coordinate `cell` that the segment a-b starts or ends in: a pixel of it is
// drawn when the segment crosses that pixel's diamond and does not end
// inside it. Mesa widens the one-pixel line's columns, so this decides
// whether the wide line's end column is drawn too.
bool diamondDraws(const End& a, const End& b, bool xMajor, double cell) {
    const double ua = xMajor ? a.x : a.y, va = xMajor ? a.y : a.x;
    const double ub = xMajor ? b.x : b.y, vb = xMajor ? b.y : b.x;
    const double centre = cell + 0.5;
    const double v = va + (vb - va) * (centre - ua) / (ub - ua);
    for (int k = -1; k <= 1; ++k) {
        const double vc = std::floor(v) + 0.5 + k;
        const double cx = xMajor ? centre : vc, cy = xMajor ? vc : centre;
        if (meetsDiamond(a.x, a.y, b.x, b.y, cx, cy) && !insideDiamond(b.x, b.y, cx, cy)) return true;
    }
    return false;
}

// Where along the major axis the quad should start (`start` true) or end so
// that it covers the end column just when the diamond rule draws it: the
// endpoint itself when the quad already agrees, else the column's edge.
// The quad covers the pixel centres from its start up to its end.
double endAt(const End& a, const End& b, bool xMajor, bool start) {
    const End& e = start ? a : b;
    const double u = xMajor ? e.x : e.y;
    const double other = start ? (xMajor ? b.x : b.y) : (xMajor ? a.x : a.y);
    const bool forward = start ? other > u : u > other;
    const double cell = std::floor(u), centre = cell + 0.5;
    // Does the quad reach the centre of the end's own column?
    const bool covers = start ? (forward ? centre >= u : centre <= u) : (forward ? centre < u : centre > u);
    if (covers == diamondDraws(a, b, xMajor, cell)) return u;
    // Past the centre on the side that flips it.
    const bool towardHigh = start ? (covers == forward) : (covers != forward);
    return towardHigh ? cell + 1.0 : cell;
}

// The end moved along the segment to major coordinate `u` on the screen:
// its attributes taken on (or beyond) the line, with the perspective's
// correction, so they follow the line as GL's planes through the endpoints
// give them.
End movedTo(const Widening& w, const End& from, const End& to, bool xMajor, double u) {
    const double uf = xMajor ? from.x : from.y, ut = xMajor ? to.x : to.y;
    const double s = (u - uf) / (ut - uf);
    if (s == 0.0) return from;
    const double t = s * from.clip[3] / ((1.0 - s) * to.clip[3] + s * from.clip[3]);
    End e;
    e.v = mix(from.v, to.v, t);
    for (int i = 0; i < 4; ++i) e.clip[i] = from.clip[i] + (to.clip[i] - from.clip[i]) * t;
    placeInWindow(w, e);
    if (xMajor) e.x = u; else e.y = u;
    return e;
}

void segment(const Widening& w, const EsVertex& va, const EsVertex& vb, std::vector<EsVertex>& out,
             std::vector<uint32_t>& indices) {
    End a{va, {}, 0, 0}, b{vb, {}, 0, 0};
    transform(w.mvp, va.position, a.clip);
    transform(w.mvp, vb.position, b.clip);
    // The near plane, z = -w: GL clips the line there before widening it.
    const double da = a.clip[2] + a.clip[3], db = b.clip[2] + b.clip[3];
    if (da < 0.0 && db < 0.0) return;
    End* behind = da < 0.0 ? &a : db < 0.0 ? &b : nullptr;
    if (behind) {
        const double t = da < 0.0 ? da / (da - db) : db / (db - da);
        const End& from = behind == &a ? a : b;
        const End& to = behind == &a ? b : a;
        EsVertex v = mix(from.v, to.v, t);
        double clip[4];
        for (int i = 0; i < 4; ++i) clip[i] = from.clip[i] + (to.clip[i] - from.clip[i]) * t;
        behind->v = v;
        for (int i = 0; i < 4; ++i) behind->clip[i] = clip[i];
    }
    if (a.clip[3] <= 0.0 || b.clip[3] <= 0.0) return;
    placeInWindow(w, a);
    placeInWindow(w, b);
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0.0 && dy == 0.0) return;
    // Widened across the minor axis, as Mesa widens its aliased lines.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double sx = xMajor ? 0.0 : w.half, sy = xMajor ? w.half : 0.0;
    const double ua = endAt(a, b, xMajor, true), ub = endAt(a, b, xMajor, false);
    // A segment within one column whose pixel the rule does not draw: its
    // start moved past its end, nothing left between them.
    if ((ub - ua) * (xMajor ? dx : dy) <= 0.0) return;
    const End a0 = a;
    a = movedTo(w, a0, b, xMajor, ua);
    b = movedTo(w, b, a0, xMajor, ub);
    if (w.flat)
        for (int i = 0; i < 4; ++i) b.v.color[i] = vb.color[i];
    const uint32_t first = uint32_t(out.size());
    // Each corner carries its end's attributes, so they are constant
    // across the line and run along it, as Mesa interpolates its wide lines.
    out.push_back(shifted(w, a, -sx, -sy));   // first + 0
    out.push_back(shifted(w, a, sx, sy));     // first + 1
    out.push_back(shifted(w, b, -sx, -sy));   // first + 2
    out.push_back(shifted(w, b, sx, sy));     // first + 3
    // Both triangles end with a corner of the second vertex: under GL_FLAT
    // ES colours a triangle by its last vertex, and GL a line by its second.
    indices.insert(indices.end(), {first + 1, first, first + 2, first + 1, first + 2, first + 3});
}

}  // namespace

int esLineWidthPixels(float width) {
    const long pixels = std::lround(double(width));
    return pixels < 1 ? 1 : pixels > 1 << 20 ? 1 << 20 : int(pixels);
}

bool esIsLineMode(GLenum mode) { return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP; }

EsPrimitive esWidenLines(const EsVertex* vertices, const EsPrimitive& lines, int pixels, bool flat,
                         const float mvp[16], const int viewport[4], std::vector<EsVertex>& out) {
    out.clear();
    EsPrimitive p;
    p.mode = GL_TRIANGLES;
    Widening w{mvp, {}, viewport, 0.5 * pixels, flat};
    float inverse[16];
    if (viewport[2] <= 0 || viewport[3] <= 0 || !esInvertGeneral(mvp, inverse)) return p;
    for (int i = 0; i < 16; ++i) w.inverse[i] = inverse[i];
    const std::vector<uint32_t>& k = lines.indices;
    const std::size_t n = k.size();
    if (lines.mode == GL_LINES) {
        for (std::size_t i = 0; i + 1 < n; i += 2) segment(w, vertices[k[i]], vertices[k[i + 1]], out, p.indices);
    } else if (n >= 2) {
        for (std::size_t i = 0; i + 1 < n; ++i) segment(w, vertices[k[i]], vertices[k[i + 1]], out, p.indices);
        if (lines.mode == GL_LINE_LOOP) segment(w, vertices[k[n - 1]], vertices[k[0]], out, p.indices);
    }
    return p;
}
