// Creating meshes during start-up: derive the geometry, compile it into a
// display list, and show one step of the loading bar.
#include "app/gl/layer.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/mesh_generators.h"
#include "engine/render/view.h"

void tarnUploadMesh(Mesh* mesh) {
    mesh->list = tglGenLists(1);
    tarnCompileMesh(mesh->list, mesh->positions, mesh->normals, mesh->texCoords, mesh->colors,
                    mesh->indices, mesh->vertexCount, mesh->triangleCount, mesh->tangents);
    tarnDrawLoadingBar();
}

// The index and position arrays go to the same builder that adopts the generators' arrays, so they
// should be heap blocks the caller no longer uses.
Mesh* tarnNewMesh(int* indices, Vec3* positions, float* texCoords, float* colors, int* normalIndices,
                  int* seamPairs, int vertexCount, int triangleCount, int seamPairCount, int options) {
    Mesh* mesh = tarnBuildMesh(indices, positions, texCoords, colors, normalIndices, seamPairs,
                               vertexCount, triangleCount, seamPairCount, options);
    tarnUploadMesh(mesh);
    return mesh;
}

// Takes const arrays, and has no normal indices or seam pairs to pass on.
Mesh* tarnNewFlatMesh(const int* indices, const Vec3* positions, const float* texCoords,
                      const float* colors, int vertexCount, int triangleCount, int options) {
    Mesh* mesh = tarnBuildFlatMesh(indices, positions, texCoords, colors, vertexCount, triangleCount, options);
    tarnUploadMesh(mesh);
    return mesh;
}

// Returns its argument so that each shape below can build and upload in a single expression.
static Mesh* uploaded(Mesh* mesh) {
    tarnUploadMesh(mesh);
    return mesh;
}

Mesh* tarnNewBox(float a, int options) { return uploaded(tarnBuildBox(a, options)); }

Mesh* tarnNewSphere(int segments, int rings, int options) {
    return uploaded(tarnBuildSphere(segments, rings, options));
}

Mesh* tarnNewSeamlessSphere(int segments, int rings, int options) {
    return uploaded(tarnBuildSeamlessSphere(segments, rings, options));
}

Mesh* tarnNewHemisphere(int segments, int rings, int options) {
    return uploaded(tarnBuildHemisphere(segments, rings, options));
}

Mesh* tarnNewGrid(int columns, int rows, float a, float unused, float b, int options) {
    return uploaded(tarnBuildGrid(columns, rows, a, unused, b, options));
}

Mesh* tarnNewTube(int segments, int rings, int options) {
    return uploaded(tarnBuildTube(segments, rings, options));
}

Mesh* tarnNewCone(float h, float r, int segments, int options) {
    return uploaded(tarnBuildCone(h, r, segments, options));
}
