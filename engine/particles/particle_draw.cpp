// One draw of a particle set: depth keys, optional sort, selection, then
// quads in runs of kParticleBatch.
#include <algorithm>
#include <cmath>

#include "app/errors.h"
#include "app/gl/layer.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"
#include "engine/texture/binding.h"

// Reduces a particle set to an ordered list of indices and draws it in runs. tarnBeginParticleDraw
// takes a scratch mark, has a depth key written for each particle into the shared
// particleSortPairs, sorts the pairs if asked, filters them into scratch arrays and pushes render
// state. The draw functions then pass slices of those arrays to the quad builder, and
// tarnEndParticleDraw pops the state and frees the mark. Keys, sort and selection must run in that
// order, because each reads what the one before left in the shared pairs.
void tarnParticleKeys(const Vec3* positions, int count, const Camera* camera, int particleFlags, Vec3* directions) {
    const Vec3 eye = camera->eye;
    double vx = double(camera->target.x) - eye.x;
    double vy = double(camera->target.y) - eye.y;
    double vz = double(camera->target.z) - eye.z;
    // k = v / |v|^2: k . (P - eye) is 1 at the target's depth, 0 in the
    // eye's plane and negative behind the eye.
    double lengthSquared = vx * vx + vy * vy + vz * vz;
    // With the eye at the origin and the target at (0, 0, 10), k is (0, 0, 0.1), so a particle at
    // z = 5 gets key 0.5.
    double kx = vx / lengthSquared, ky = vy / lengthSquared, kz = vz / lengthSquared;
    if (particleFlags & PARTICLE_FACING) {
        // Never negated: the facing test needs the true side of the eye.
        for (int i = 0; i < count; ++i) {
            double dx = double(positions[i].x) - eye.x;
            double dy = double(positions[i].y) - eye.y;
            double dz = double(positions[i].z) - eye.z;
            particleSortPairs[i] = SortPair{float(kx * dx + ky * dy + kz * dz), i};
            // A particle exactly at the eye has no defined direction, but its key is 0 and the
            // selection drops it.
            double length = std::sqrt(dx * dx + dy * dy + dz * dz);
            directions[i] = Vec3{float(dx / length), float(dy / length), float(dz / length)};
        }
        // Returning here means PARTICLE_FACING overrides PARTICLE_REVERSE: with both set the keys
        // stay positive in front of the eye and a sorted draw is still farthest first.
        return;
    }
    // Negation turns the order round without a second sort: depths 0.5 and 2 become -0.5 and -2,
    // sort to -2, -0.5, and reading from the end yields the nearer one first.
    double sign = (particleFlags & PARTICLE_REVERSE) ? -1.0 : 1.0;
    kx *= sign, ky *= sign, kz *= sign;
    for (int i = 0; i < count; ++i) {
        double dx = double(positions[i].x) - eye.x;
        double dy = double(positions[i].y) - eye.y;
        double dz = double(positions[i].z) - eye.z;
        particleSortPairs[i] = SortPair{float(kx * dx + ky * dy + kz * dz), i};
    }
}

// Both output arrays need room for count entries, since everything may be kept; they are filled in
// parallel and the number kept is returned.
int tarnSelectParticles(const Vec3* normals, const Vec3* directions, int count, int particleFlags, int* indices,
                        float* keys) {
    int kept = 0;
    // From the last pair to the first: after an ascending sort that is
    // farthest first (nearest first with PARTICLE_REVERSE); unsorted, the
    // reverse of the particle order.
    if (particleFlags & PARTICLE_FACING) {
        for (int i = count - 1; i >= 0; --i) {
            const SortPair& pair = particleSortPairs[i];
            const Vec3& d = directions[pair.index];
            const Vec3& n = normals[pair.index];
            double facing = double(d.x) * n.x + double(d.y) * n.y + double(d.z) * n.z;
            // The direction runs from eye to particle, so a normal towards the viewer gives a
            // negative product. For unit normals 0.25 also admits those turned up to about 14.5
            // degrees past edge-on.
            if (facing <= 0.25 && pair.key > 0.0f) {
                indices[kept] = pair.index;
                keys[kept] = pair.key;
                ++kept;
            }
        }
    } else if (particleFlags & (PARTICLE_KEEP_ALL | PARTICLE_REVERSE)) {
        // No depth test here: reversed keys are negative in front of the eye, so testing for a
        // positive key would discard exactly the visible particles.
        for (int i = count - 1; i >= 0; --i) {
            indices[kept] = particleSortPairs[i].index;
            keys[kept] = particleSortPairs[i].key;
            ++kept;
        }
    } else {
        for (int i = count - 1; i >= 0; --i) {
            const SortPair& pair = particleSortPairs[i];
            // Drops particles in or behind the eye's plane. If eye and target coincide the keys
            // are NaN, fail this comparison too, and nothing is drawn.
            if (pair.key > 0.0f) {
                indices[kept] = pair.index;
                keys[kept] = pair.key;
                ++kept;
            }
        }
    }
    return kept;
}

// A zero-length input gives the zero vector, so a degenerate matrix yields zero axes and not NaN.
static Vec3 normalised(double x, double y, double z) {
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) return Vec3{0.0f, 0.0f, 0.0f};
    return Vec3{float(x / length), float(y / length), float(z / length)};
}

bool tarnOrderParticles(const Vec3* positions, const Vec3* normals, int count, const Camera* camera,
                        int particleFlags, ParticleDrawOrder* order) {
    // The first two rows of the modelview matrix's rotation.
    float m[16];
    tglGetFloatv(GL_MODELVIEW_MATRIX, m);
    order->right = normalised(m[0], m[4], m[8]);
    order->up = normalised(m[1], m[5], m[9]);
    order->count = 0;

    const bool facing = particleFlags & PARTICLE_FACING;
    auto* directions = facing ? static_cast<Vec3*>(tarnScratchAlloc(unsigned(count) * sizeof(Vec3))) : nullptr;
    auto* indices = static_cast<int*>(tarnScratchAlloc(unsigned(count) * sizeof(int)));
    auto* keys = static_cast<float*>(tarnScratchAlloc(unsigned(count) * sizeof(float)));
    order->indices = indices;
    order->keys = keys;
    if (!indices || !keys || (facing && !directions)) return false;

    tarnParticleKeys(positions, count, camera, particleFlags, directions);
    if (particleFlags & (PARTICLE_SORT | PARTICLE_REVERSE)) {
        ProfileScope* scope = tarnProfileBegin("tarnRadixsort");
        tarnRadixSortPairs(count);
        tarnProfileEnd(scope);
    }
    order->count = tarnSelectParticles(normals, directions, count, particleFlags, indices, keys);
    return true;
}

bool tarnBeginParticleDraw(const Vec3* positions, const Vec3* normals, int count, const Camera* camera,
                           int particleFlags, RenderFlags renderFlags, ParticleDrawOrder* order, void** mark) {
    if (count > kMaxParticles) {
        fatalError("dumbass");
        return false;
    }
    if (count < 0) count = 0;
    *mark = tarnScratchAlloc(0);
    if (!tarnOrderParticles(positions, normals, count, camera, particleFlags, order)) {
        tarnScratchFree(*mark);
        return false;
    }
    tarnPushState();
    tarnSetRenderState(renderFlags | RF_NO_CULL);
    tglDisable(GL_LIGHTING);
    return true;
}

// Undoes a successful begin. The index and key arrays in the order live above the mark, so they
// must not be used afterwards.
void tarnEndParticleDraw(void* mark) {
    tarnPopState();
    tarnScratchFree(mark);
}

void tarnDrawParticles(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                       const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                       float colourScale, int particleFlags, RenderFlags renderFlags) {
    ParticleDrawOrder order;
    void* mark = nullptr;
    if (!tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) return;
    tarnBindTexture(texture, renderFlags);
    for (int first = 0; first < order.count; first += kParticleBatch) {
        int n = order.count - first < kParticleBatch ? order.count - first : kParticleBatch;
        tarnBuildParticleQuads(positions, normals, rotations, sizes, colours, order.keys + first,
                               order.indices + first, n, &order.right, &order.up, sizeScale, colourScale,
                               particleFlags);
    }
    tarnEndParticleDraw(mark);
}

ParticleClip tarnParticleClip() {
    ParticleClip clip;
    tglGetFloatv(GL_MODELVIEW_MATRIX, clip.modelview);
    tglGetFloatv(GL_PROJECTION_MATRIX, clip.projection);
    return clip;
}

// True only if the whole quad lies beyond one clip plane, so a quad near a corner of the view may
// be kept needlessly. With clip x = eye x and w = depth, size 1 at depth 2: x = 5 gives 5 - 1 > 2
// and is rejected, x = 2.5 gives 1.5 and is kept.
bool tarnParticleQuadOffScreen(const ParticleClip& clip, const Vec3& p, float size, double* eyeDepth) {
    const float* m = clip.modelview;
    double e[4];
    for (int r = 0; r < 4; r++) e[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    // The eye looks down -z, so the negation makes depths in front positive. It is written before
    // the tests and is thus set whatever the result.
    if (eyeDepth) *eyeDepth = -e[2];
    const float* P = clip.projection;
    double c[4], reach[4];
    for (int r = 0; r < 4; r++) {
        c[r] = P[r] * e[0] + P[4 + r] * e[1] + P[8 + r] * e[2] + P[12 + r] * e[3];
        // The corners lie in the eye's xy plane through the centre, within
        // `size` of it along each of x and y.
        reach[r] = size * (std::fabs(P[r]) + std::fabs(P[4 + r]));
    }
    for (int axis = 0; axis < 3; axis++) {
        // c[3] + reach[3] is the largest w a corner can have, which keeps both comparisons
        // conservative.
        if (c[axis] - reach[axis] > c[3] + reach[3]) return true;    // every corner beyond +w
        if (c[axis] + reach[axis] < -(c[3] + reach[3])) return true; // every corner beyond -w
    }
    return false;
}

void tarnDrawVisibleParticles(const Texture* texture, const Vec3* positions, const Vec3* normals,
                              const float* rotations, const float* sizes, const float* colours, int count,
                              const Camera* camera, float sizeScale, float colourScale, int particleFlags,
                              RenderFlags renderFlags) {
    ParticleDrawOrder order;
    void* mark = nullptr;
    if (!tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) return;
    tarnBindTexture(texture, renderFlags);
    const ParticleClip clip = tarnParticleClip();
    // Allocated after the begin's mark, so tarnEndParticleDraw releases these too. If either fails
    // the loop is skipped, but the end call still restores the state.
    auto* kept = static_cast<int*>(tarnScratchAlloc(unsigned(kParticleBatch) * sizeof(int)));
    auto* keptKeys = static_cast<float*>(tarnScratchAlloc(unsigned(kParticleBatch) * sizeof(float)));
    for (int first = 0; kept && keptKeys && first < order.count; first += kParticleBatch) {
        const int n = std::min(kParticleBatch, order.count - first);
        int visible = 0;
        for (int j = 0; j < n; ++j) {
            const int particle = order.indices[first + j];
            // Has to match the size the quads are built with, or the test could reject a quad that
            // reaches into view.
            const float size = sizes ? float(double(sizeScale) * sizes[particle]) : sizeScale;
            if (tarnParticleQuadOffScreen(clip, positions[particle], size, nullptr)) continue;
            // Survivors are compacted in their existing order, so the depth order is kept; a run
            // with rejects is simply shorter and is not topped up from the next.
            keptKeys[visible] = order.keys[first + j];
            kept[visible++] = particle;
        }
        // The kept quads exactly as the plain draw builds them.
        tarnBuildParticleQuads(positions, normals, rotations, sizes, colours, keptKeys, kept, visible, &order.right,
                               &order.up, sizeScale, colourScale, particleFlags);
    }
    tarnEndParticleDraw(mark);
}
