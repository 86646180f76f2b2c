// Trim shapes of a sprite picture and the draw that uses them.
#include "engine/particles/sprite_trim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"
#include "engine/texture/binding.h"

namespace {

// The part of the quad (in level-0 texels, 0 ... size) that samples can
// colour, as bounds along x, y, x + y and x - y.
struct Bounds {
    double lo[4], hi[4];
    bool any;
};

void include(Bounds* b, double x0, double x1, double y0, double y1, double size) {
    // Only the part inside the quad counts: the picture repeats beyond it.
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
    x1 = std::min(x1, size), y1 = std::min(y1, size);
    if (x0 >= x1 || y0 >= y1) return;
    const double lo[4] = {x0, y0, x0 + y0, x0 - y1}, hi[4] = {x1, y1, x1 + y1, x1 - y0};
    for (int k = 0; k < 4; k++) {
        b->lo[k] = b->any ? std::min(b->lo[k], lo[k]) : lo[k];
        b->hi[k] = b->any ? std::max(b->hi[k], hi[k]) : hi[k];
    }
    b->any = true;
}

// Adds what level m can colour: each non-zero texel widened by one texel of
// its level, with the copies one repeat to either side.
void includeLevel(Bounds* b, const uint8_t* alpha, int size, int m) {
    const int side = size >> m;
    const double cell = double(1 << m);
    for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++) {
            if (!alpha[std::size_t(j) * side + i]) continue;
            for (int dj = -1; dj <= 1; dj++)
                for (int di = -1; di <= 1; di++) {
                    const double x = i + di * side, y = j + dj * side;
                    include(b, (x - 0.5) * cell - 0.0, (x + 1.5) * cell, (y - 0.5) * cell, (y + 1.5) * cell, size);
                }
        }
}

// Cuts a convex polygon by the half-plane nx x + ny y <= d.
int clip(const double (*in)[2], int n, double nx, double ny, double d, double (*out)[2]) {
    int m = 0;
    for (int i = 0; i < n; i++) {
        const double* p = in[i];
        const double* q = in[(i + 1) % n];
        const double fp = nx * p[0] + ny * p[1] - d, fq = nx * q[0] + ny * q[1] - d;
        if (fp <= 0) out[m][0] = p[0], out[m][1] = p[1], m++;
        if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            const double u = fp / (fp - fq);
            out[m][0] = p[0] + u * (q[0] - p[0]);
            out[m][1] = p[1] + u * (q[1] - p[1]);
            m++;
        }
    }
    return m;
}

}  // namespace

namespace {

// The quad cut by the first planeCount bounds (widened by the margin).
SpriteShape cutShape(const Bounds& b, double size, double margin, int planeCount) {
    double poly[2][16][2];
    const double start[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    std::memcpy(poly[0], start, sizeof start);
    int n = 4, from = 0;
    const double planes[8][3] = {
        {-1, 0, -(b.lo[0] - margin)}, {1, 0, b.hi[0] + margin},
        {0, -1, -(b.lo[1] - margin)}, {0, 1, b.hi[1] + margin},
        {-1, -1, -(b.lo[2] - 2 * margin)}, {1, 1, b.hi[2] + 2 * margin},
        {-1, 1, -(b.lo[3] - 2 * margin)}, {1, -1, b.hi[3] + 2 * margin},
    };
    for (int p = 0; p < planeCount && n > 0; p++) {
        n = clip(poly[from], n, planes[p][0], planes[p][1], planes[p][2], poly[1 - from]);
        from = 1 - from;
    }
    // Corners that coincide (a cut through a corner) are dropped.
    SpriteShape shape{};
    for (int i = 0; i < n && shape.cornerCount < kSpriteTrimMaxCorners; i++) {
        const double* p = poly[from][i];
        const double* q = poly[from][(i + n - 1) % n];
        if (n > 1 && std::fabs(p[0] - q[0]) < 1e-9 && std::fabs(p[1] - q[1]) < 1e-9) continue;
        shape.corners[shape.cornerCount][0] = float(p[0] / size);
        shape.corners[shape.cornerCount][1] = float(p[1] / size);
        shape.cornerCount++;
    }
    return shape;
}

}  // namespace

void tarnSpriteTrimFromLevels(const uint8_t* const* levels, int size, int levelCount, float margin,
                              SpriteTrim* trim) {
    std::memset(trim, 0, sizeof *trim);
    if (size <= 0 || levelCount <= 0) return;
    levelCount = std::min(levelCount, kSpriteTrimLevels);
    trim->textureSize = size;
    trim->octagonFromPixels = 64.0f;
    Bounds b{};
    for (int k = 0; k < levelCount; k++) {
        includeLevel(&b, levels[k], size, k);
        trim->levels = k + 1;
        if (!b.any) continue;   // nothing visible at these levels: nothing drawn
        trim->rectangle[k] = cutShape(b, size, margin, 4);
        trim->octagon[k] = cutShape(b, size, margin, 8);
    }
}

void tarnSpriteTrimFromTexture(const Texture* texture, SpriteTrim* trim) {
    std::memset(trim, 0, sizeof *trim);
    // Shapes are in the quad's coordinates: only a texture the quad spans
    // exactly once can be read that way.
    if (!texture || texture->scaleS != 1.0f || texture->scaleT != 1.0f) return;
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (width <= 0 || width != height || (width & (width - 1))) return;
    const int levelCount = (texture->flags & RF_NO_MIPMAP) ? 1 : int(std::log2(double(width))) + 1;
    std::vector<std::vector<uint8_t>> alpha(levelCount);
    std::vector<const uint8_t*> levels(levelCount);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int k = 0; k < levelCount; k++) {
        alpha[k].resize(std::size_t(width >> k) * (width >> k));
        glGetTexImage(GL_TEXTURE_2D, k, GL_ALPHA, GL_UNSIGNED_BYTE, alpha[k].data());
        levels[k] = alpha[k].data();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Half a texel more than the samples' reach: the rasteriser's
    // coordinates are fixed point.
    tarnSpriteTrimFromLevels(levels.data(), width, levelCount, 0.5f, trim);
}

namespace {

// What a batch needs of the view: the matrices, and the fewest pixels that
// one unit at depth 1 spans, in any direction on the screen.
struct TrimView {
    float modelview[16], projection[16];
    double pixelsAtUnitDepth;
};

TrimView trimView() {
    TrimView v;
    glGetFloatv(GL_MODELVIEW_MATRIX, v.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Eye-space x and y to pixels, per unit of depth: the projection's
    // upper 2 x 2 block (it holds the roll as well) scaled by the viewport.
    // A sprite is smallest on the screen along this map's weakest direction,
    // its smaller singular value.
    const double a = v.projection[0] * viewport[2] / 2.0, b = v.projection[4] * viewport[2] / 2.0;
    const double c = v.projection[1] * viewport[3] / 2.0, d = v.projection[5] * viewport[3] / 2.0;
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    v.pixelsAtUnitDepth = std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2.0));
    return v;
}

const SpriteShape wholeQuad = {4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The shape a sprite of corner distance `size` at centre p takes (the
// whole quad without a trim), or null when the quad lies wholly outside the
// clip volume.
const SpriteShape* trimShape(const TrimView& v, const SpriteTrim* trim, const Vec3& p, float size) {
    const float* m = v.modelview;
    double e[4];
    for (int r = 0; r < 4; r++) e[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    const float* P = v.projection;
    double c[4], reach[4];
    for (int r = 0; r < 4; r++) {
        c[r] = P[r] * e[0] + P[4 + r] * e[1] + P[8 + r] * e[2] + P[12 + r] * e[3];
        // The corners lie in the eye's xy plane through the centre, within
        // `size` of it along each of x and y.
        reach[r] = size * (std::fabs(P[r]) + std::fabs(P[4 + r]));
    }
    for (int axis = 0; axis < 3; axis++) {
        if (c[axis] - reach[axis] > c[3] + reach[3]) return nullptr;    // every corner beyond +w
        if (c[axis] + reach[axis] < -(c[3] + reach[3])) return nullptr; // every corner beyond -w
    }
    if (!trim) return &wholeQuad;
    const double depth = -e[2];
    if (depth <= 0) return &trim->rectangle[trim->levels - 1];
    // The level a sample can come from: the nearest to log2 of the texels
    // per pixel along the sprite's narrowest direction on the screen, with
    // half a level more for the rasteriser's estimate of that slope.
    const double pixels = double(size) * std::sqrt(2.0) * v.pixelsAtUnitDepth / depth;
    const double lod = std::log2(double(trim->textureSize) / std::max(pixels, 1e-6));
    const int level = std::min(std::max(int(std::floor(lod + 1.0)), 0), trim->levels - 1);
    return pixels >= trim->octagonFromPixels ? &trim->octagon[level] : &trim->rectangle[level];
}

void drawTrimmedBatch(const TrimView& view, const SpriteTrim* trim, const Vec3* positions, const float* rotations,
                      const float* sizes, const float* colours, const int* indices, int n, const Vec3& right,
                      const Vec3& up, float sizeScale, float colourScale, int particleFlags) {
    void* mark = tarnScratchAlloc(0);
    const unsigned most = unsigned(n) * kSpriteTrimMaxCorners;
    auto* vertices = static_cast<Vec3*>(tarnScratchAlloc(most * sizeof(Vec3)));
    auto* texCoords = static_cast<float*>(tarnScratchAlloc(most * 2 * sizeof(float)));
    auto* cornerColours = static_cast<float*>(tarnScratchAlloc(most * 4 * sizeof(float)));
    auto* triangleIndices =
        static_cast<uint32_t*>(tarnScratchAlloc(unsigned(n) * (kSpriteTrimMaxCorners - 2) * 3 * sizeof(uint32_t)));
    if (!vertices || !texCoords || !cornerColours || !triangleIndices) {
        tarnScratchFree(mark);
        return;
    }
    int vertexCount = 0, indexCount = 0;
    for (int j = 0; j < n; ++j) {
        const int particle = indices[j];
        const float size = sizes ? float(double(sizeScale) * sizes[particle]) : sizeScale;
        const SpriteShape* shape = trimShape(view, trim, positions[particle], size);
        if (!shape) continue;
        const int corners = shape->cornerCount;
        if (corners < 3) continue;   // nothing the picture shows there
        float c[4] = {colourScale, colourScale, colourScale, colourScale};
        if (colours) {
            const float* own = colours + 4 * std::size_t(particle);
            for (int k = 0; k < 4; ++k) c[k] = float(double(colourScale) * own[k]);
        }
        const int a = tarnParticleAngleIndex(rotations, particleAngleRandom, particle, particleFlags);
        Vec3 offsetA, offsetB;
        tarnParticleCornerOffsets(size, particleAngleSin[a], particleAngleCos[a], right, up, &offsetA, &offsetB);
        const Vec3& p = positions[particle];
        // The quad maps (s, t) to P + a (1 - s - t) + b (s - t): the corners
        // (0, 0), (1, 0), (1, 1), (0, 1) at P + a, P + b, P - a, P - b.
        for (int k = 0; k < corners; ++k) {
            const float s = shape->corners[k][0], t = shape->corners[k][1];
            const float fa = 1.0f - s - t, fb = s - t;
            vertices[vertexCount + k] = Vec3{p.x + (offsetA.x * fa + offsetB.x * fb),
                                             p.y + (offsetA.y * fa + offsetB.y * fb),
                                             p.z + (offsetA.z * fa + offsetB.z * fb)};
            texCoords[2 * (vertexCount + k)] = s;
            texCoords[2 * (vertexCount + k) + 1] = t;
            std::memcpy(cornerColours + 4 * (vertexCount + k), c, sizeof c);
        }
        for (int k = 1; k + 1 < corners; ++k) {
            triangleIndices[indexCount++] = uint32_t(vertexCount);
            triangleIndices[indexCount++] = uint32_t(vertexCount + k);
            triangleIndices[indexCount++] = uint32_t(vertexCount + k + 1);
        }
        vertexCount += corners;
    }
    if (indexCount > 0) {
        tarnDrawParticleElements(GL_TRIANGLES, vertices, texCoords, cornerColours, triangleIndices, indexCount);
        AppState.framePolygonCount += indexCount / 3;
        AppState.frameVertexCount += vertexCount;
    }
    tarnScratchFree(mark);
}

}  // namespace

void tarnDrawTrimmedParticles(const Texture* texture, const SpriteTrim* trim, const Vec3* positions,
                              const Vec3* normals, const float* rotations, const float* sizes, const float* colours,
                              int count, const Camera* camera, float sizeScale, float colourScale,
                              int particleFlags, RenderFlags renderFlags) {
    if (trim->levels <= 0) {
        tarnDrawParticles(texture, positions, normals, rotations, sizes, colours, count, camera, sizeScale,
                          colourScale, particleFlags, renderFlags);
        return;
    }
    if (!tarnParticleAngleTablesReady()) return;
    ParticleDrawOrder order;
    void* mark = nullptr;
    if (!tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) return;
    tarnBindTexture(texture, renderFlags);
    const TrimView view = trimView();
    for (int first = 0; first < order.count; first += kParticleBatch) {
        const int n = std::min(kParticleBatch, order.count - first);
        drawTrimmedBatch(view, trim, positions, rotations, sizes, colours, order.indices + first, n, order.right,
                         order.up, sizeScale, colourScale, particleFlags);
    }
    tarnEndParticleDraw(mark);
}

void tarnDrawVisibleParticles(const Texture* texture, const Vec3* positions, const Vec3* normals,
                              const float* rotations, const float* sizes, const float* colours, int count,
                              const Camera* camera, float sizeScale, float colourScale, int particleFlags,
                              RenderFlags renderFlags) {
    ParticleDrawOrder order;
    void* mark = nullptr;
    if (!tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) return;
    tarnBindTexture(texture, renderFlags);
    const TrimView view = trimView();
    auto* kept = static_cast<int*>(tarnScratchAlloc(unsigned(kParticleBatch) * sizeof(int)));
    for (int first = 0; kept && first < order.count; first += kParticleBatch) {
        const int n = std::min(kParticleBatch, order.count - first);
        int visible = 0;
        for (int j = 0; j < n; ++j) {
            const int particle = order.indices[first + j];
            const float size = sizes ? float(double(sizeScale) * sizes[particle]) : sizeScale;
            if (trimShape(view, nullptr, positions[particle], size)) kept[visible++] = particle;
        }
        // The kept quads exactly as the plain draw builds them.
        tarnBuildParticleQuads(positions, normals, rotations, sizes, colours, order.keys + first, kept, visible,
                               &order.right, &order.up, sizeScale, colourScale, particleFlags);
    }
    tarnEndParticleDraw(mark);
}
