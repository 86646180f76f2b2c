#pragma once
// Indexed triangle meshes: positions and indices from the creator, normals,
// face data, bounds and (on request) texture coordinates, colours and
// tangent frames derived from them, all compiled once into a display list.
//
// Building is split in two so the geometry can be derived without a GL
// context: tarnBuildMesh does everything on the CPU, tarnUploadMesh compiles
// the display list and takes a loading-bar step. tarnNewMesh does both.
//
// Winding: a triangle (a, b, c) running counter-clockwise as seen from
// outside has its face normal pointing outside.
#include <cstdint>

#include "engine/geometry/vec3.h"
#include "engine/render/render_state.h"

// Build options (bits of the `options` word; other bits are ignored). Each
// derives its array only when the creator gave none.
constexpr int MESH_NORMAL_COLORS = 0x1000000;     // colours from the vertex normals
constexpr int MESH_SPHERE_TEXCOORDS = 0x2000000;  // texture coordinates from the normals
constexpr int MESH_TANGENTS = 0x4000000;          // tangent frames (need texture coordinates)

struct MeshTriangle {
    int vertices[3];    // the triangle's entries of `indices`
    Vec3 faceNormal;    // unit
    Vec3 centroid;      // mean of the three corners
};

// Every array belongs to the mesh, including the ones adopted from the
// creator. Meshes live until the program ends.
struct Mesh {
    uint32_t list;             // display list drawing the mesh (0 until uploaded)
    int vertexCount;
    int triangleCount;
    MeshTriangle* triangles;   // triangleCount entries
    Vec3* positions;           // adopted, not copied
    Vec3* normals;             // unit vertex normals
    float* texCoords;          // s, t, r per vertex, or null
    float* colors;             // r, g, b per vertex, or null
    float* tangents;           // x, y, z, w per vertex, or null
    int* indices;              // 3 per triangle
    Vec3 center;               // mean of the positions
    float radius;              // largest distance of a vertex from the origin
    int* normalIndices;        // 3 per triangle, only for accumulating normals, or null
    int* seamPairs;            // (target, source) pairs: target's normal copied from source
    int seamPairCount;
};

// The creator's arrays (malloc'd) are adopted; texCoords, colors,
// normalIndices and seamPairs may be null.
Mesh* tarnNewMesh(int* indices, Vec3* positions, float* texCoords, float* colors, int* normalIndices,
                  int* seamPairs, int vertexCount, int triangleCount, int seamPairCount, int options);
Mesh* tarnBuildMesh(int* indices, Vec3* positions, float* texCoords, float* colors,
                    int* normalIndices, int* seamPairs, int vertexCount, int triangleCount,
                    int seamPairCount, int options);
void tarnUploadMesh(Mesh* mesh);

// Flat-shaded mesh: every triangle gets three vertices of its own (copies of
// the given positions, texture coordinates and colours, which stay the
// caller's), indexed 0, 1, 2, ... in triangle order.
Mesh* tarnNewFlatMesh(const int* indices, const Vec3* positions, const float* texCoords,
                      const float* colors, int vertexCount, int triangleCount, int options);
Mesh* tarnBuildFlatMesh(const int* indices, const Vec3* positions, const float* texCoords,
                        const float* colors, int vertexCount, int triangleCount, int options);

// Smooth vertex normals: the sum of the unit face normals of the triangles
// around each vertex (every triangle weighs the same), normalised. A
// triangle of zero area (or one whose area is below float rounding: twice
// its area under 1e-6 of its longest edge squared) has no reliable
// direction of its own: it adds nothing to its
// corners, and its face normal becomes the normalised sum of its corners'
// vertex normals. A vertex that only such triangles touch takes the sum of
// the normals of those triangles' other corners; one left with nothing (or
// with faces that cancel) gets (0, 0, 1). So every normal is finite and
// unit. Tangents likewise: a vertex without a usable texture direction gets
// some unit tangent perpendicular to its normal.
void tarnMeshNormals(Mesh* mesh);
// Per-vertex tangent frames for normal and parallax mapping: xyz is the
// texture's s direction made orthogonal to the normal; w is -1 when the
// texture's t direction runs along N x T and +1 when it runs the other way.
void tarnMeshTangents(Mesh* mesh);
// New malloc'd arrays of 3 floats per unit vector.
float* tarnSphereTexCoords(const Vec3* normals, int count);   // (atan2(x, z)/2pi + 0.5, y/2 + 0.5, 0)
float* tarnNormalColors(const Vec3* normals, int count);      // n/2 + 0.5

// --- drawing (GL context current) -------------------------------------------
// Compiles `list` from the arrays: tangents on texture-coordinate set 7,
// texture coordinates on sets 3 ... 0. The list keeps its own copy.
void tarnCompileMesh(uint32_t list, const Vec3* positions, const Vec3* normals,
                     const float* texCoords, const float* colors, const int* indices,
                     int vertexCount, int triangleCount, const float* tangents);
void tarnCompileMeshNoTangents(uint32_t list, const Vec3* positions, const Vec3* normals,
                               const float* texCoords, const float* colors, const int* indices,
                               int vertexCount, int triangleCount);
// Disables every client array the mesh code uses; unit 0 ends client-active.
void tarnResetClientArrays();
// Draws under the render state of `flags`, restoring the state afterwards,
// and counts vertices and triangles into the frame statistics.
void tarnDrawMesh(const Mesh* mesh, RenderFlags flags);
// Calls the display list and counts, without state save or render flags.
void tarnCallMesh(const Mesh* mesh);
// Raw arrays drawn directly: normals, texture coordinates (3 floats, on
// units 3 ... 0) and colours (4 floats) may be null. Nothing for a triangle
// count of 0 or less.
void tarnDrawTriangles(const Vec3* positions, const Vec3* normals, const float* texCoords,
                       const float* colors, const int* indices, int vertexCount,
                       int triangleCount, RenderFlags flags);
// Raw arrays with normals accumulated on the fly as for meshes; with
// MESH_NORMAL_COLORS in `flags` the vertices are coloured by their normals.
void tarnDrawTrianglesLit(const Vec3* positions, const float* texCoords, const int* indices,
                          int vertexCount, int triangleCount, RenderFlags flags);
// Debug view: red lines of length `vertexLength` along the vertex normals,
// blue ones of length `faceLength` along the face normals from the centroids.
void tarnDrawMeshNormals(const Mesh* mesh, float vertexLength, float faceLength, RenderFlags flags);
