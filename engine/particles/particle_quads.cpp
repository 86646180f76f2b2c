// Quads of one run of particles: corners from the camera's right and up
// vectors turned by a per-particle angle from tables, drawn as one call.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/scratch.h"
#include "engine/particles/particles.h"

// Turns a run of selected particles into textured, coloured quads and submits them with vertex
// arrays. The angle tables must be filled before the first non-empty run, since a build only
// checks for them. For each run the fill step picks a table angle, a size and a colour per
// particle and writes them to scratch arrays, which are drawn with a shared index array and then
// released. The tables and the index array are globals that outlive a draw.
int32_t particleAngleRandom[kParticleAngles];
float particleAngleSin[kParticleAngles];
float particleAngleCos[kParticleAngles];
int particleAngleTablesBuilt = 0;

uint32_t* particleQuadIndices = nullptr;
// Counted in entries, not bytes; it is 0 whenever the array is null.
int particleQuadIndexCapacity = 0;

void tarnFillParticleAngleTables(int32_t* random, float* sines, float* cosines) {
    // One loop, the random value before the sine and cosine: this takes the
    // next 1024 values of the shared generator, wherever it stands.
    for (int i = 0; i < kParticleAngles; ++i) {
        random[i] = tarnRandom();
        // Entry 0 is -45 degrees, and entry 256 is 256 / 1024 * 360 - 45 = 45, a quarter turn
        // further.
        double angle = double(i) / kParticleAngles * 2.0 * M_PI - M_PI / 4.0;
        sines[i] = float(std::sin(angle));
        cosines[i] = float(std::cos(angle));
    }
}

void tarnBuildParticleAngleTables() {
    // A second fill would take another 1024 generator values and change the angle of sprites that
    // use the random table.
    if (particleAngleTablesBuilt) return;
    tarnFillParticleAngleTables(particleAngleRandom, particleAngleSin, particleAngleCos);
    particleAngleTablesBuilt = 1;
}

bool tarnParticleAngleTablesReady() {
    if (particleAngleTablesBuilt) return true;
    fatalError("Particles drawn before the start-up built their angle tables");
    return false;
}

// The result is the same for a given particle wherever sorting puts it, because the lookup uses
// the particle's own index and not its place in the run.
int tarnParticleAngleIndex(const float* rotations, const int32_t* random, int particle, int particleFlags) {
    if (!(particleFlags & PARTICLE_ROTATE)) return 0;
    int a;
    if (rotations) {
        // A rotation of 0.25 gives 255.75, hence entry 255; -0.1 gives -102, which the mask below
        // wraps to 922.
        double r = double(rotations[particle]) * 1023.0;
        // Out-of-range and non-finite rotations have no integer; they stand
        // upright rather than invoke an undefined conversion.
        a = (r > -2147483648.0 && r < 2147483648.0) ? int(r) : 0;
    } else {
        // The mask works as a modulo because the table size is a power of two, so particles 1 and
        // 1025 share an angle.
        a = random[particle & (kParticleAngles - 1)];
    }
    return a & (kParticleAngles - 1);   // negative values wrap
}

// With sine -0.707 and cosine 0.707 (entry 0), a points up and left and b up and right, each
// `size` long when right and up are perpendicular unit vectors. The quad's edge is therefore about
// 1.41 times `size`.
void tarnParticleCornerOffsets(float size, float sine, float cosine, const Vec3& right, const Vec3& up, Vec3* a,
                               Vec3* b) {
    // Single precision: this runs for every sprite every frame, double
    // conversions doubled its cost, and the difference is a few units in the
    // last place of a vertex position.
    const float s = size * sine;
    const float g = size * cosine;
    *a = Vec3{s * right.x + g * up.x, s * right.y + g * up.y, s * right.z + g * up.z};
    *b = Vec3{g * right.x - s * up.x, g * right.y - s * up.y, g * right.z - s * up.z};
}

void tarnParticleCorners(const Vec3& p, float size, float sine, float cosine, const Vec3& right, const Vec3& up,
                         Vec3* q) {
    Vec3 a, b;
    tarnParticleCornerOffsets(size, sine, cosine, right, up, &a, &b);
    // The order runs round the outline, with opposite corners two apart, as GL_QUADS and the
    // texture coordinates need.
    q[0] = Vec3{p.x + a.x, p.y + a.y, p.z + a.z};
    q[1] = Vec3{p.x + b.x, p.y + b.y, p.z + b.z};
    q[2] = Vec3{p.x - a.x, p.y - a.y, p.z - a.z};
    q[3] = Vec3{p.x - b.x, p.y - b.y, p.z - b.z};
}

void tarnFillParticleQuads(const Vec3* positions, const float* rotations, const float* sizes, const float* colours,
                           const int* indices, int n, const Vec3* right, const Vec3* up, float sizeScale,
                           float colourScale, int particleFlags, Vec3* corners, float* texCoords,
                           float* cornerColours) {
    // Paired with the corners in order: an upright quad has (0, 0) at its upper left and (1, 1) at
    // its lower right.
    static const float kTexCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int j = 0; j < n; ++j) {
        const int particle = indices[j];
        const float size = sizes ? float(double(sizeScale) * sizes[particle]) : sizeScale;
        // Without per-particle colours the scale itself fills all four channels, alpha included.
        float c[4] = {colourScale, colourScale, colourScale, colourScale};
        if (colours) {
            const float* own = colours + 4 * std::size_t(particle);
            for (int k = 0; k < 4; ++k) c[k] = float(double(colourScale) * own[k]);
        }
        const int a = tarnParticleAngleIndex(rotations, particleAngleRandom, particle, particleFlags);
        tarnParticleCorners(positions[particle], size, particleAngleSin[a], particleAngleCos[a], *right, *up,
                            corners + 4 * j);
        std::memcpy(texCoords + 8 * j, kTexCoords, sizeof kTexCoords);
        float* cc = cornerColours + 16 * j;
        for (int corner = 0; corner < 4; ++corner) std::memcpy(cc + 4 * corner, c, sizeof c);
    }
}

void tarnBuildParticleQuads(const Vec3* positions, const Vec3* normals, const float* rotations, const float* sizes,
                            const float* colours, const float* keys, const int* indices, int n, const Vec3* right,
                            const Vec3* up, float sizeScale, float colourScale, int particleFlags) {
    // The count is tested first, so an empty run never raises the missing-tables error.
    if (n <= 0 || !tarnParticleAngleTablesReady()) return;
    // A zero-sized allocation marks the pool's position; freeing it releases the three arrays
    // taken after it.
    void* mark = tarnScratchAlloc(0);
    auto* corners = static_cast<Vec3*>(tarnScratchAlloc(unsigned(n) * 4 * sizeof(Vec3)));
    auto* texCoords = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 8 * sizeof(float)));
    auto* cornerColours = static_cast<float*>(tarnScratchAlloc(unsigned(n) * 16 * sizeof(float)));
    if (!corners || !texCoords || !cornerColours) {   // pool exhausted and the report returned
        tarnScratchFree(mark);
        return;
    }
    tarnFillParticleQuads(positions, rotations, sizes, colours, indices, n, right, up, sizeScale, colourScale,
                          particleFlags, corners, texCoords, cornerColours);

    // Without indices the run is neither drawn nor counted.
    if (const uint32_t* quadIndices = tarnParticleQuadIndices(4 * n)) {
        tarnDrawParticleQuads(corners, texCoords, cornerColours, quadIndices, 4 * n);
        // Each quad counts as two triangles.
        AppState.framePolygonCount += 2 * n;
        AppState.frameVertexCount += 4 * n;
    }
    tarnScratchFree(mark);
}

const uint32_t* tarnParticleQuadIndices(int indexCount) {
    if (particleQuadIndexCapacity < indexCount) {
        // The old contents need no copying, since the sequence is rewritten from 0. Growth
        // invalidates pointers returned earlier, so fetch the array anew for each draw.
        std::free(particleQuadIndices);
        particleQuadIndices = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t(indexCount)));
        // Capacity 0 after a failed allocation skips the fill and makes the next call try again.
        particleQuadIndexCapacity = particleQuadIndices ? indexCount : 0;
        for (int i = 0; i < particleQuadIndexCapacity; ++i) particleQuadIndices[i] = uint32_t(i);
    }
    return particleQuadIndices;
}

void tarnDrawParticleQuads(const Vec3* corners, const float* texCoords, const float* colours,
                           const uint32_t* indices, int indexCount) {
    tarnDrawParticleElements(GL_QUADS, corners, texCoords, colours, indices, indexCount);
}

void tarnDrawParticleElements(unsigned int mode, const Vec3* corners, const float* texCoords, const float* colours,
                              const uint32_t* indices, int indexCount) {
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    tarnResetClientArrays();
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(3, GL_FLOAT, 0, corners);
    tglEnableClientState(GL_COLOR_ARRAY);
    tglColorPointer(4, GL_FLOAT, 0, colours);
    tglClientActiveTextureARB(GL_TEXTURE0);
    tglActiveTextureARB(GL_TEXTURE0);
    tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
    tglTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    ProfileScope* scope = tarnProfileBegin("glDrawElements");
    tglDrawElements(mode, indexCount, GL_UNSIGNED_INT, indices);
    tarnProfileEnd(scope);
    tglPopClientAttrib();
}
