#pragma once
// The fade-buffer particle system: depth-of-field sprites. Each particle is
// drawn from a sprite sheet whose columns hold ever more blurred versions of
// a picture and whose rows hold different pictures; its fade picks a
// position along its row, and the two neighbouring columns, sampled on two
// texture units, are mixed by the vertex alpha so the blur changes smoothly.
// Keys, sorting, selection, batching, the angle choice, the corners and the
// quad index array are those of the plain particle system; only the angle
// tables are this variant's own.
#include "engine/geometry/vec3.h"
#include "engine/particles/fade_cells.h"
#include "engine/particles/particles.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

constexpr int kFadeBatch = kParticleBatch;          // particles per quad batch
constexpr int kFadeMaxParticles = kMaxParticles;    // what the sort buffers hold

// Draws the particles of a sheet (columns N = sheet->columns, rows R =
// sheet->rows). `fade` (one float a particle, 0 .. (N - 1)/N) and `pictures`
// (one int a particle, taken modulo R) are required: without either the draw
// reports "give me fadebuf and pnumbuf dipshit!" and draws nothing. Colours
// are 3 floats (r, g, b) a particle here; normals, rotations, sizes and
// colours may be null as the flags allow.
void tarnDrawFadeParticles(const TextureRef* sheet, const Vec3* positions, const Vec3* normals, const float* rotations,
                           const float* sizes, const float* colors, int count, const Camera* camera, const float* fade,
                           const int* pictures, float sizeScale, float colourScale, int particleFlags,
                           RenderFlags renderFlags);

// One batch of at most 1024 particles (indices into the arrays, farthest
// first as selected): corners from the billboard axes, both units' cells from
// the fade, the colour with alpha 1 - w; then drawn. The keys are not read.
void tarnBuildFadeParticleQuads(const TextureRef* sheet, const Vec3* positions, const float* rotations,
                                const float* sizes, const float* colors, const float* keys, const int* indices, int n,
                                Vec3 right, Vec3 up, float sizeScale, float colourScale, int particleFlags,
                                const float* fade, const int* pictures);

// The CPU half of a batch: 4 corners (Vec3), 4 x 2 texture coordinates per
// unit and 4 x 4 colour floats per particle, in the corner order of the
// plain particles.
void tarnFillFadeParticleQuads(const TextureRef* sheet, const Vec3* positions, const float* rotations,
                               const float* sizes, const float* colors, const int* indices, int n, Vec3 right, Vec3 up,
                               float sizeScale, float colourScale, int particleFlags, const float* fade,
                               const int* pictures, Vec3* corners, float* texCoords0, float* texCoords1,
                               float* cornerColors);

// Vertex arrays of a batch: unit 1 takes the second set of coordinates,
// unit 0 the first; one glDrawElements of GL_QUADS.
void tarnDrawFadeParticleQuads(const Vec3* corners, const float* texCoords0, const float* texCoords1,
                               const float* cornerColors, const unsigned* indices, int indexCount);

// This variant's angle tables, built on its first batch from 1024 draws of
// the shared generator.
extern int32_t fadeAngleRandom[kParticleAngles];
extern float fadeAngleSin[kParticleAngles];
extern float fadeAngleCos[kParticleAngles];
extern int fadeAngleTablesBuilt;
