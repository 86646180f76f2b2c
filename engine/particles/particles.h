#pragma once
// Depth-sorted sprite sets: camera-facing textured quads drawn in one call
// per set. A set is not a stored object: the caller owns parallel arrays
// (positions and optionally normals, rotations, sizes, colours) and passes
// them every frame. Each particle gets a depth key along the camera's view
// axis; the particles are optionally culled and radix-sorted by it, then
// built into quads and drawn in batches of 1024 through vertex arrays.
#include <cstdint>

#include "engine/geometry/vec3.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

// Particle flags.
constexpr int PARTICLE_FACING = 0x1;    // keep only particles whose normal does not face away from the eye
constexpr int PARTICLE_SORT = 0x2;      // depth-sort, farthest first
constexpr int PARTICLE_REVERSE = 0x4;   // nearest first: implies SORT and KEEP_ALL, keys negated
                                        // (not together with FACING)
constexpr int PARTICLE_ROTATE = 0x8;    // turn each quad by its rotation (or a fixed random
                                        // angle per index when no rotations are given)
constexpr int PARTICLE_KEEP_ALL = 0x10; // also draw particles behind the eye

// A depth key and the particle it belongs to.
struct SortPair {
    float key;
    int32_t index;
};
static_assert(sizeof(SortPair) == 8, "SortPair is a float and an int");

// The most particles one draw handles; larger counts are refused ("dumbass").
constexpr int kMaxParticles = 262144;
// The sort's input and output (the first buffer) and its ping-pong buffer.
extern SortPair particleSortPairs[kMaxParticles];
extern SortPair particleSortSpare[kMaxParticles];

// Sorts the first `count` pairs of particleSortPairs by key, ascending,
// stable (least-significant-digit radix, four 8-bit passes). Negative keys
// come first, -0.0 before +0.0. More than kMaxParticles is a fatal
// "dumbass"; when that report returns nothing is touched.
void tarnRadixSortPairs(int count);

// Quads are built and drawn in runs of this many particles.
constexpr int kParticleBatch = 1024;

// Angle tables, built once at start-up, before the first particle draw:
// entry i of the random table is the i-th of 1024 tarnRandom values drawn
// then; sine and cosine are of (i / 1024) 2 pi - pi / 4, so entry 0 stands
// the quad upright. A draw never builds them: where the 1024 values come in
// the shared generator's sequence must not depend on when something is
// first drawn (a capture run that starts late draws its first sprites
// later than a whole run does).
constexpr int kParticleAngles = 1024;
extern int32_t particleAngleRandom[kParticleAngles];
extern float particleAngleSin[kParticleAngles];
extern float particleAngleCos[kParticleAngles];
extern int particleAngleTablesBuilt;
// Builds the three tables the first time it is called; later calls do
// nothing. The program calls it at a fixed point of its start-up.
void tarnBuildParticleAngleTables();
// True once the tables are built; before that a fatal error (a particle
// draw, which needs them, then draws nothing).
bool tarnParticleAngleTablesReady();
// Fills a set of angle tables as above (the fade particles keep their own
// set): 1024 values of the shared generator, each before its sine and cosine.
void tarnFillParticleAngleTables(int32_t* random, float* sines, float* cosines);

// The table entry that turns a particle: 0 without PARTICLE_ROTATE; with it
// the rotation (0 ... 1 a full turn) times 1023 in double, truncated, or,
// without rotations, the particle's entry of `random`; wrapped to 0 ... 1023.
// A rotation with no integer product (NaN, infinite, huge) gives 0.
int tarnParticleAngleIndex(const float* rotations, const int32_t* random, int particle, int particleFlags);
// The four corners of a quad of corner distance `size` turned by sine and
// cosine (s = size sin, g = size cos): P + sR + gU, P + gR - sU and their
// negatives about P, in single precision. Both particle variants build
// their corners here.
void tarnParticleCorners(const Vec3& centre, float size, float sine, float cosine, const Vec3& right, const Vec3& up,
                         Vec3* corners);
// The offsets alone: a = sR + gU, b = gR - sU (the corners are P + a,
// P + b, P - a, P - b).
void tarnParticleCornerOffsets(float size, float sine, float cosine, const Vec3& right, const Vec3& up, Vec3* a,
                               Vec3* b);

// The shared quad index array 0, 1, 2, ... (heap; grows to the largest
// batch seen, at most 4 x kParticleBatch entries; the fade particles use it
// too) and its capacity.
extern uint32_t* particleQuadIndices;
extern int particleQuadIndexCapacity;
// The shared array grown to at least indexCount entries; null when it
// cannot be allocated (nothing is drawn then).
const uint32_t* tarnParticleQuadIndices(int indexCount);

// Draws `count` particles (at most kMaxParticles). Only the camera's eye and
// target are read; sizeScale and colourScale multiply the per-particle
// sizes and colours (4 floats each) when given. The texture is bound with
// renderFlags, and the raster state is renderFlags plus RF_NO_CULL.
void tarnDrawParticles(const Texture* texture, const Vec3* positions, const Vec3* normals, const float* rotations,
                       const float* sizes, const float* colours, int count, const Camera* camera, float sizeScale,
                       float colourScale, int particleFlags, RenderFlags renderFlags);

// tarnDrawParticles without the quads that lie wholly outside the clip
// volume: the others are built and drawn exactly as there, so the picture
// is the same to the bit.
void tarnDrawVisibleParticles(const Texture* texture, const Vec3* positions, const Vec3* normals,
                              const float* rotations, const float* sizes, const float* colours, int count,
                              const Camera* camera, float sizeScale, float colourScale, int particleFlags,
                              RenderFlags renderFlags);
// The matrices a draw's clip test reads (the current modelview and
// projection), and the test: true when every corner of a quad of corner
// distance `size` about p, facing the eye, lies beyond one side of the clip
// volume. `eyeDepth` (when given) gets p's distance in front of the eye.
struct ParticleClip {
    float modelview[16], projection[16];
};
ParticleClip tarnParticleClip();
bool tarnParticleQuadOffScreen(const ParticleClip& clip, const Vec3& p, float size, double* eyeDepth);

// Builds and draws the quads of one run of n <= kParticleBatch particles
// (indices[j] is the particle, keys[j] its key), facing along right and up.
// Adds 2n polygons and 4n vertices to the frame counters.
void tarnBuildParticleQuads(const Vec3* positions, const Vec3* normals, const float* rotations, const float* sizes,
                            const float* colours, const float* keys, const int* indices, int n, const Vec3* right,
                            const Vec3* up, float sizeScale, float colourScale, int particleFlags);

// One glDrawElements of GL_QUADS over corner positions (3 floats), texture
// coordinates (2 floats) on unit 0 and corner colours (4 floats).
void tarnDrawParticleQuads(const Vec3* corners, const float* texCoords, const float* colours,
                           const uint32_t* indices, int indexCount);
// The same arrays drawn as any GL primitive (the trimmed sprites' triangles).
void tarnDrawParticleElements(unsigned int mode, const Vec3* corners, const float* texCoords, const float* colours,
                              const uint32_t* indices, int indexCount);

// --- the steps of a draw, without GL (also for tests and benchmarks) ---------------

// Writes pair i = (key, i) of particleSortPairs for every particle: the
// depth along the view axis, 1 at the target's depth, 0 in the eye's plane,
// negative behind the eye (negated with PARTICLE_REVERSE unless FACING).
// With PARTICLE_FACING the unit directions from the eye go to `directions`.
void tarnParticleKeys(const Vec3* positions, int count, const Camera* camera, int particleFlags, Vec3* directions);
// Visits the pairs from the last to the first and keeps those the flags
// let through (see PARTICLE_FACING, PARTICLE_KEEP_ALL; otherwise key > 0),
// writing their particle indices and keys. Returns how many were kept.
int tarnSelectParticles(const Vec3* normals, const Vec3* directions, int count, int particleFlags, int* indices,
                        float* keys);
// What a draw needs before its quads: the billboard axes (the camera's
// right and up in object space, from the current modelview) and the kept
// particles in drawing order, with their keys.
struct ParticleDrawOrder {
    Vec3 right, up;
    int count;
    const int* indices;
    const float* keys;
};
// Keys, the sort when PARTICLE_SORT or PARTICLE_REVERSE asks for it, and
// the selection, into arrays taken from the scratch pool: the caller frees
// them with a mark taken before. Returns false when the pool ran out (and
// its report returned), with nothing to draw.
bool tarnOrderParticles(const Vec3* positions, const Vec3* normals, int count, const Camera* camera,
                        int particleFlags, ParticleDrawOrder* order);
// The steps every particle draw begins with: more than kMaxParticles is
// refused (the sort buffers hold no more; also when the report returns),
// the order is made, the state is pushed and the raster state set; the
// caller then binds its texture. False when there is nothing to draw (and
// nothing to end); otherwise tarnEndParticleDraw(*mark) ends the draw.
bool tarnBeginParticleDraw(const Vec3* positions, const Vec3* normals, int count, const Camera* camera,
                           int particleFlags, RenderFlags renderFlags, ParticleDrawOrder* order, void** mark);
void tarnEndParticleDraw(void* mark);
// The corners (4 per particle), texture coordinates (4 x 2) and corner
// colours (4 x 4) of one run, as tarnBuildParticleQuads draws them.
void tarnFillParticleQuads(const Vec3* positions, const float* rotations, const float* sizes, const float* colours,
                           const int* indices, int n, const Vec3* right, const Vec3* up, float sizeScale,
                           float colourScale, int particleFlags, Vec3* corners, float* texCoords,
                           float* cornerColours);
