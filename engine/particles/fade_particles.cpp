// Fade-buffer particles: keys and selection as the plain particles, quads
// with two cells each on two texture units.
#include "engine/particles/fade_particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/app_state.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/scratch.h"
#include "engine/texture/binding.h"

// Turns a particle set into quads whose blur varies from particle to particle. A draw gets its
// ordered index list and billboard axes from the shared particle code, binds the sheet for
// crossfading and walks the list in batches. Each batch borrows scratch buffers, fills them on the
// CPU, submits one indexed draw and hands the buffers back, so vertex memory is bounded by one
// batch. These angle tables persist between batches and are filled on first use.
int32_t fadeAngleRandom[kParticleAngles];
float fadeAngleSin[kParticleAngles];
float fadeAngleCos[kParticleAngles];
int fadeAngleTablesBuilt = 0;

namespace {

// Built like the plain particles' tables, on this variant's first batch:
// another 1024 draws of the shared generator.
void buildAngleTables() {
    tarnFillParticleAngleTables(fadeAngleRandom, fadeAngleSin, fadeAngleCos);
    fadeAngleTablesBuilt = 1;
}

}  // namespace

void tarnFillFadeParticleQuads(const TextureRef* sheet, const Vec3* positions, const float* rotations,
                               const float* sizes, const float* colors, const int* indices, int n, Vec3 right, Vec3 up,
                               float sizeScale, float colourScale, int particleFlags, const float* fade,
                               const int* pictures, Vec3* corners, float* texCoords0, float* texCoords1,
                               float* cornerColors) {
    // Repeated here because this function can be called without going through
    // tarnBuildFadeParticleQuads.
    if (!fadeAngleTablesBuilt) buildAngleTables();
    for (int j = 0; j < n; ++j) {
        // idx selects the particle's inputs and j its output slot, which packs the quads in draw
        // order. For j = 2 the corners start at 8, the texture coordinates at 16 and the colours
        // at 32.
        const int idx = indices[j];
        const float z = sizes ? float(double(sizeScale) * sizes[idx]) : sizeScale;
        const int a = tarnParticleAngleIndex(rotations, fadeAngleRandom, idx, particleFlags);
        tarnParticleCorners(positions[idx], z, fadeAngleSin[a], fadeAngleCos[a], right, up, corners + 4 * j);

        // On a sheet of 4 columns a fade of 0.375 gives 1.5: columns 1 and 2 with weight 0.5, so
        // unit 0 spans s 0.25 to 0.5 and unit 1 spans 0.5 to 0.75.
        const FadeCell cell = tarnFadeCell(fade[idx], sheet->columns, pictures[idx], sheet->rows);
        float* t0 = texCoords0 + 8 * j;
        float* t1 = texCoords1 + 8 * j;
        const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};   // (s0, t0), (s1, t0), (s1, t1), (s0, t1)
        for (int c = 0; c < 4; ++c) {
            t0[2 * c] = corner[c][0] ? cell.s1[0] : cell.s0[0];
            t1[2 * c] = corner[c][0] ? cell.s1[1] : cell.s0[1];
            // Both cells lie in the same row, so the units differ only in s.
            t0[2 * c + 1] = t1[2 * c + 1] = corner[c][1] ? cell.t1 : cell.t0;
        }

        float rgba[4];
        for (int k = 0; k < 3; ++k) rgba[k] = colors ? float(double(colourScale) * colors[3 * idx + k]) : colourScale;
        // Alpha is the share of unit 0's column: a weight of 0.25 leaves 0.75 for it. It carries
        // the mix, which is why the input colours have three floats and the output four.
        rgba[3] = 1.0f - cell.weight;
        for (int c = 0; c < 4; ++c) std::memcpy(cornerColors + 16 * j + 4 * c, rgba, sizeof rgba);
    }
}

void tarnDrawFadeParticleQuads(const Vec3* corners, const float* texCoords0, const float* texCoords1,
                               const float* cornerColors, const unsigned* indices, int indexCount) {
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    tarnResetClientArrays();
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(3, GL_FLOAT, 0, corners);
    tglEnableClientState(GL_COLOR_ARRAY);
    tglColorPointer(4, GL_FLOAT, 0, cornerColors);
    tglClientActiveTextureARB(GL_TEXTURE1_ARB);
    tglActiveTextureARB(GL_TEXTURE1_ARB);
    tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    tglTexCoordPointer(2, GL_FLOAT, 0, texCoords1);
    tglClientActiveTextureARB(GL_TEXTURE0_ARB);
    tglActiveTextureARB(GL_TEXTURE0_ARB);
    tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    tglTexCoordPointer(2, GL_FLOAT, 0, texCoords0);
    ProfileScope* scope = tarnProfileBegin("glDrawElements");
    tglDrawElements(GL_QUADS, indexCount, GL_UNSIGNED_INT, indices);
    tarnProfileEnd(scope);
    tglPopClientAttrib();
}

void tarnBuildFadeParticleQuads(const TextureRef* sheet, const Vec3* positions, const float* rotations,
                                const float* sizes, const float* colors, const float* /*keys*/, const int* indices,
                                int n, Vec3 right, Vec3 up, float sizeScale, float colourScale, int particleFlags,
                                const float* fade, const int* pictures) {
    if (n <= 0) return;
    // Taken before any buffer, so freeing it releases all four at once, on the failure path too.
    void* mark = tarnScratchAlloc(0);
    if (!fadeAngleTablesBuilt) buildAngleTables();
    // A particle needs 48 bytes of corners, 32 of coordinates per unit and 64 of colours; 1024
    // particles take 180224 bytes.
    auto* corners = static_cast<Vec3*>(tarnScratchAlloc(unsigned(n) * 4 * sizeof(Vec3)));
    auto* texCoords0 = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 8 * sizeof(float)));
    auto* texCoords1 = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 8 * sizeof(float)));
    auto* cornerColors = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 16 * sizeof(float)));
    if (!corners || !texCoords0 || !texCoords1 || !cornerColors) {
        tarnScratchFree(mark);
        return;
    }
    tarnFillFadeParticleQuads(sheet, positions, rotations, sizes, colors, indices, n, right, up, sizeScale,
                              colourScale, particleFlags, fade, pictures, corners, texCoords0, texCoords1,
                              cornerColors);

    // Without an index array the batch is skipped and the frame counters stay as they were.
    // Otherwise each quad counts as two polygons and four vertices.
    if (const uint32_t* quadIndices = tarnParticleQuadIndices(4 * n)) {
        tarnDrawFadeParticleQuads(corners, texCoords0, texCoords1, cornerColors, quadIndices, 4 * n);
        AppState.framePolygonCount += 2 * n;
        AppState.frameVertexCount += 4 * n;
    }
    tarnScratchFree(mark);
}

void tarnDrawFadeParticles(const TextureRef* sheet, const Vec3* positions, const Vec3* normals, const float* rotations,
                           const float* sizes, const float* colors, int count, const Camera* camera, const float* fade,
                           const int* pictures, float sizeScale, float colourScale, int particleFlags,
                           RenderFlags renderFlags) {
    // Checked before scratch memory is taken or state pushed, so this return has nothing to undo.
    if (!fade || !pictures) {
        // Nothing can be drawn without them; never read the missing one.
        fatalError("give me fadebuf and pnumbuf dipshit!");
        return;
    }
    ParticleDrawOrder order;
    void* mark = nullptr;
    // A false result has already released its scratch memory, so tarnEndParticleDraw must not run;
    // after a true one it must.
    if (!tarnBeginParticleDraw(positions, normals, count, camera, particleFlags, renderFlags, &order, &mark)) return;
    tarnBindTextureCrossfade(sheet->texture, renderFlags);
    // With batches of 1024, 2500 selected particles go out as 1024, 1024 and 452. Batches follow
    // the selection order, so blending order holds across their borders.
    for (int start = 0; start < order.count; start += kFadeBatch) {
        const int batch = std::min(kFadeBatch, order.count - start);
        tarnBuildFadeParticleQuads(sheet, positions, rotations, sizes, colors, order.keys + start,
                                   order.indices + start, batch, order.right, order.up, sizeScale, colourScale,
                                   particleFlags, fade, pictures);
    }
    tarnEndParticleDraw(mark);
}
