// Trim shapes of a sprite picture and the draw that uses them.
#include "engine/particles/sprite_trim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/gl/es_textures.h"
#include "app/gl/layer.h"
#include "engine/geometry/math.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"
#include "engine/texture/binding.h"

namespace {

// A direction to bound the shape along.
struct Direction {
    double x, y;
};

// The part of the quad (in level-0 texels, 0 ... size) that samples can
// colour, as the farthest it reaches along each direction.
struct Bounds {
    int count;
    Direction directions[kSpriteTrimMaxSides];
    double reach[kSpriteTrimMaxSides];
    bool any;
};

Bounds boundsAlong(int sides) {
    Bounds b{};
    b.count = sides;
    const bool quarters = sides % 4 == 0;
    for (int j = 0; j < sides; j++) {
        // Whole quarter turns exactly where the count has them, so that the
        // rectangle's sides are the axes themselves.
        const int quarter = quarters ? j * 4 / sides : 0, within = j - quarter * sides / 4;
        const double angle = 2.0 * kPi * within / sides;
        const double c = std::cos(angle), s = std::sin(angle);
        const double turned[4][2] = {{c, s}, {-s, c}, {-c, -s}, {s, -c}};
        b.directions[j] = Direction{turned[quarter][0], turned[quarter][1]};
    }
    // Without the axes among them (6 sides: a hexagon) the shape would
    // reach past the rectangle at its corners: it is cut by the rectangle's
    // sides as well, a few corners more.
    if (!quarters) {
        const Direction axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const Direction& d : axes) b.directions[b.count++] = d;
    }
    return b;
}

void include(Bounds* b, double x0, double x1, double y0, double y1, double size) {
    // Only the part inside the quad counts: the picture repeats beyond it.
    x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
    x1 = std::min(x1, size), y1 = std::min(y1, size);
    if (x0 >= x1 || y0 >= y1) return;
    for (int j = 0; j < b->count; j++) {
        const Direction& d = b->directions[j];
        const double reach = std::max(d.x * x0, d.x * x1) + std::max(d.y * y0, d.y * y1);
        b->reach[j] = b->any ? std::max(b->reach[j], reach) : reach;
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
                    include(b, (x - 0.5) * cell, (x + 1.5) * cell, (y - 0.5) * cell, (y + 1.5) * cell, size);
                }
        }
}

constexpr int kMaxPolygon = kSpriteTrimMaxSides + 8;

// Cuts a convex polygon by the half-plane nx x + ny y <= d.
int clip(const double (*in)[2], int n, double nx, double ny, double d, double (*out)[2]) {
    int m = 0;
    for (int i = 0; i < n && m + 2 <= kMaxPolygon; i++) {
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

// The quad cut along every direction of the bounds (widened by the margin
// along x and y).
SpriteShape cutShape(const Bounds& b, double size, double margin) {
    double poly[2][kMaxPolygon][2];
    const double start[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    std::memcpy(poly[0], start, sizeof start);
    int n = 4, from = 0;
    for (int j = 0; j < b.count && n > 0; j++) {
        const Direction& d = b.directions[j];
        const double limit = b.reach[j] + margin * (std::fabs(d.x) + std::fabs(d.y));
        n = clip(poly[from], n, d.x, d.y, limit, poly[1 - from]);
        from = 1 - from;
    }
    // Corners that coincide (a cut through a corner) are dropped.
    SpriteShape shape{};
    for (int i = 0; i < n && shape.cornerCount < kSpriteTrimMaxSides; i++) {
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

void tarnSpriteTrimFromLevels(const uint8_t* const* levels, int size, int levelCount, float margin, int sides,
                              SpriteTrim* trim) {
    std::memset(trim, 0, sizeof *trim);
    if (size <= 0 || levelCount <= 0) return;
    // Room for the rectangle's four sides where the count lacks them.
    sides = std::clamp(sides, 4, kSpriteTrimMaxSides);
    if (sides % 4) sides = std::min(sides, kSpriteTrimMaxSides - 4);
    levelCount = std::min(levelCount, kSpriteTrimLevels);
    trim->textureSize = size;
    trim->sides = sides;
    trim->fineFromPixels = 64.0f;
    trim->cutFromPixels = 0.0f;
    Bounds rectangle = boundsAlong(4), fine = boundsAlong(sides);
    for (int k = 0; k < levelCount; k++) {
        includeLevel(&rectangle, levels[k], size, k);
        includeLevel(&fine, levels[k], size, k);
        trim->levels = k + 1;
        if (!fine.any) continue;   // nothing visible at these levels: nothing drawn
        trim->rectangle[k] = cutShape(rectangle, size, margin);
        trim->fine[k] = cutShape(fine, size, margin);
    }
}

std::vector<std::vector<uint8_t>> tarnSpriteAlphaLevels(const Texture* texture, const std::vector<uint8_t>& texels) {
    std::vector<std::vector<uint8_t>> alpha;
    if (!texture) return alpha;
    const int size = texture->width;
    if (size <= 0 || size != texture->height || (size & (size - 1)) ||
        texels.size() != std::size_t(size) * size * 4)
        return alpha;
    std::vector<EsImage> chain(1);
    chain[0].width = chain[0].height = size;
    chain[0].components = 4;
    chain[0].texels = texels;
    if (!(texture->flags & RF_NO_MIPMAP)) {
        GLint maxSize = 0;
        tglGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        chain = esGluMipmapChain(chain[0], maxSize);
    }
    for (const EsImage& level : chain) {
        std::vector<uint8_t> a(std::size_t(level.width) * level.height);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = level.texels[i * 4 + 3];
        alpha.push_back(std::move(a));
    }
    return alpha;
}

void tarnSpriteTrimFromTexels(const Texture* texture, const std::vector<uint8_t>& texels, int sides,
                              SpriteTrim* trim) {
    std::memset(trim, 0, sizeof *trim);
    // Shapes are in the quad's coordinates: only a texture the quad spans
    // exactly once can be read that way.
    if (!texture || texture->scaleS != 1.0f || texture->scaleT != 1.0f) return;
    const std::vector<std::vector<uint8_t>> alpha = tarnSpriteAlphaLevels(texture, texels);
    if (alpha.empty()) return;
    std::vector<const uint8_t*> levels;
    for (const std::vector<uint8_t>& level : alpha) levels.push_back(level.data());
    // Half a texel more than the samples' reach: the rasteriser's
    // coordinates are fixed point.
    tarnSpriteTrimFromLevels(levels.data(), texture->width, int(levels.size()), 0.5f, sides, trim);
}

namespace {

// What a batch needs of the view: the clip test's matrices, and the fewest
// pixels that one unit at depth 1 spans, in any direction on the screen.
struct TrimView {
    ParticleClip clip;
    double pixelsAtUnitDepth;
};

TrimView trimView() {
    TrimView v;
    v.clip = tarnParticleClip();
    GLint viewport[4];
    tglGetIntegerv(GL_VIEWPORT, viewport);
    // Eye-space x and y to pixels, per unit of depth: the projection's
    // upper 2 x 2 block (it holds the roll as well) scaled by the viewport.
    // A sprite is smallest on the screen along this map's weakest direction,
    // its smaller singular value.
    const float* P = v.clip.projection;
    const double a = P[0] * viewport[2] / 2.0, b = P[4] * viewport[2] / 2.0;
    const double c = P[1] * viewport[3] / 2.0, d = P[5] * viewport[3] / 2.0;
    const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
    v.pixelsAtUnitDepth = std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2.0));
    return v;
}

// The quad itself, drawn as the rasteriser splits a quad: the very
// triangles, corners and order of tarnDrawParticles, so to the bit its
// picture.
const SpriteShape wholeQuad = {4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The shape a sprite of corner distance `size` at centre p takes, or null
// when the quad lies wholly outside the clip volume.
const SpriteShape* trimShape(const TrimView& v, const SpriteTrim* trim, const Vec3& p, float size) {
    double depth = 0;
    if (tarnParticleQuadOffScreen(v.clip, p, size, &depth)) return nullptr;
    if (depth <= 0) return &wholeQuad;
    // The level a sample can come from: the nearest to log2 of the texels
    // per pixel along the sprite's narrowest direction on the screen, with
    // half a level more for the rasteriser's estimate of that slope.
    const double pixels = double(size) * std::sqrt(2.0) * v.pixelsAtUnitDepth / depth;
    const double lod = std::log2(double(trim->textureSize) / std::max(pixels, 1e-6));
    const int level = std::min(std::max(int(std::floor(lod + 1.0)), 0), trim->levels - 1);
    if (pixels < trim->cutFromPixels) return &wholeQuad;
    return pixels >= trim->fineFromPixels ? &trim->fine[level] : &trim->rectangle[level];
}

void drawTrimmedBatch(const TrimView& view, const SpriteTrim* trim, const Vec3* positions, const float* rotations,
                      const float* sizes, const float* colours, const int* indices, int n, const Vec3& right,
                      const Vec3& up, float sizeScale, float colourScale, int particleFlags) {
    void* mark = tarnScratchAlloc(0);
    const unsigned most = unsigned(n) * kSpriteTrimMaxSides;
    auto* vertices = static_cast<Vec3*>(tarnScratchAlloc(most * sizeof(Vec3)));
    auto* texCoords = static_cast<float*>(tarnScratchAlloc(most * 2 * sizeof(float)));
    auto* cornerColours = static_cast<float*>(tarnScratchAlloc(most * 4 * sizeof(float)));
    auto* triangleIndices =
        static_cast<uint32_t*>(tarnScratchAlloc(unsigned(n) * (kSpriteTrimMaxSides - 2) * 3 * sizeof(uint32_t)));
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
        if (shape == &wholeQuad) {
            static const uint32_t split[6] = {0, 1, 3, 1, 2, 3};
            for (uint32_t k : split) triangleIndices[indexCount++] = uint32_t(vertexCount) + k;
        }
        for (int k = 1; shape != &wholeQuad && k + 1 < corners; ++k) {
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
