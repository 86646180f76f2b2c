#pragma once
// What the wide-line tests draw: seeded points, the two views and the
// draw through the layer from immediate mode or the client arrays.
#include <cstdint>
#include <vector>

#include "app/gl/layer.h"

namespace wide_lines {

struct Point {
    float x, y, z;
};

// Seeded endpoints (a fixed LCG): fractional positions, every direction.
// `walk`: instead a walk of steps along the axes, as the show's lines
// crackle, each step `walk` long (from under a pixel to a few).
inline std::vector<Point> seededPoints(int count, uint32_t seed, float w, float h, float walk = 0.0f) {
    std::vector<Point> points;
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    if (walk > 0.0f) {
        float p[3] = {w / 2, h / 2, 0.0f};
        for (int i = 0; i < count; ++i) {
            points.push_back({p[0], p[1], p[2]});
            const int axis = int(next() * 3.0f) % 3;
            p[axis] += (next() < 0.5f ? -walk : walk) * (0.5f + next());
        }
        return points;
    }
    for (int i = 0; i < count; ++i) {
        const float x = 12.0f + next() * (w - 24.0f), y = 12.0f + next() * (h - 24.0f);
        points.push_back({x, y, 0.0f});
    }
    return points;
}

// Immediate mode, the client arrays, or the arrays compiled into a display
// list and played.
enum Source { kImmediate, kArrays, kList };

inline void pixelView(int width, int height) {
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tglOrtho(0, width, 0, height, -1, 1);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
}
// The plane z = 0 seen from in front, turned about y and x, so the
// widening has to go through a projection with w other than 1.
inline void tiltedView(int width, int height) {
    tglMatrixMode(GL_PROJECTION);
    tglLoadIdentity();
    tgluPerspective(60.0, double(width) / height, 1.0, 1000.0);
    tglMatrixMode(GL_MODELVIEW);
    tglLoadIdentity();
    tglTranslatef(0.0f, 0.0f, -140.0f);
    tglRotatef(25.0f, 0.0f, 1.0f, 0.0f);
    tglRotatef(-20.0f, 1.0f, 0.0f, 0.0f);
    tglTranslatef(-width / 2.0f, -height / 2.0f, 0.0f);
}

inline void draw(GLenum mode, Source source, const std::vector<Point>& points) {
    if (source == kImmediate) {
        tglBegin(mode);
        for (const Point& p : points) tglVertex3f(p.x, p.y, p.z);
        tglEnd();
        return;
    }
    std::vector<uint16_t> indices;
    for (std::size_t i = 0; i < points.size(); ++i) indices.push_back(uint16_t(i));
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(3, GL_FLOAT, sizeof(Point), points.data());
    // One list name for the whole test program, compiled anew each time.
    static GLuint list = 0;
    if (source == kList) {
        if (!list) list = tglGenLists(1);
        tglNewList(list, GL_COMPILE);
    }
    tglDrawElements(mode, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    if (source == kList) tglEndList();
    tglPopClientAttrib();
    if (source == kList) tglCallList(list);
}

}  // namespace wide_lines
