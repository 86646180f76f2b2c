// Meshes on the GL side: display-list compilation, client arrays, drawing
// and the frame statistics.
#include <cmath>

#include "app/app_state.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/scratch.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"

// Texture-coordinate sets the mesh code uses: 7 carries tangents, 3 ... 0
// the texture coordinates (the same array on all four).
static const GLenum kClientUnits[] = {GL_TEXTURE7_ARB, GL_TEXTURE3_ARB, GL_TEXTURE2_ARB,
                                      GL_TEXTURE1_ARB, GL_TEXTURE0_ARB};

void tarnResetClientArrays() {
    tglDisableClientState(GL_VERTEX_ARRAY);
    tglDisableClientState(GL_NORMAL_ARRAY);
    tglDisableClientState(GL_COLOR_ARRAY);
    for (GLenum unit : kClientUnits) {
        tglClientActiveTextureARB(unit);
        tglDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// Enables the arrays that are given; texture coordinates have 3 floats,
// colours `colorSize` floats, tangents 4.
static void enableArrays(const Vec3* positions, const Vec3* normals, const float* texCoords,
                         const float* colors, int colorSize, const float* tangents) {
    tarnResetClientArrays();
    tglEnableClientState(GL_VERTEX_ARRAY);
    tglVertexPointer(3, GL_FLOAT, 0, positions);
    if (normals) {
        tglEnableClientState(GL_NORMAL_ARRAY);
        tglNormalPointer(GL_FLOAT, 0, normals);
    }
    if (tangents) {
        // Shaders read the tangent frame as the seventh multi-texture coordinate.
        tglClientActiveTextureARB(GL_TEXTURE7_ARB);
        tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
        tglTexCoordPointer(4, GL_FLOAT, 0, tangents);
    }
    if (texCoords) {
        for (GLenum unit : {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
            tglClientActiveTextureARB(unit);
            tglEnableClientState(GL_TEXTURE_COORD_ARRAY);
            tglTexCoordPointer(3, GL_FLOAT, 0, texCoords);
        }
    }
    tglClientActiveTextureARB(GL_TEXTURE0_ARB);
    if (colors) {
        tglEnableClientState(GL_COLOR_ARRAY);
        tglColorPointer(colorSize, GL_FLOAT, 0, colors);
    }
}

void tarnCompileMesh(uint32_t list, const Vec3* positions, const Vec3* normals,
                     const float* texCoords, const float* colors, const int* indices,
                     int vertexCount, int triangleCount, const float* tangents) {
    tglPushAttrib(GL_ALL_ATTRIB_BITS);
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    enableArrays(positions, normals, texCoords, colors, 3, tangents);
    // Compile only: the list copies the vertex data now, so later changes to
    // the arrays do not change what it draws.
    tglNewList(list, GL_COMPILE);
    tglDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices);
    tglEndList();
    tglPopClientAttrib();
    tglPopAttrib();
}

void tarnCompileMeshNoTangents(uint32_t list, const Vec3* positions, const Vec3* normals,
                               const float* texCoords, const float* colors, const int* indices,
                               int vertexCount, int triangleCount) {
    tarnCompileMesh(list, positions, normals, texCoords, colors, indices, vertexCount, triangleCount,
                    nullptr);
}

// Adds to running totals, so a mesh drawn twice in a frame counts twice. The drawing functions
// here call it themselves; callers must not count again.
static void countDrawn(int vertices, int triangles) {
    AppState.frameVertexCount += vertices;
    AppState.framePolygonCount += triangles;
}

void tarnDrawMesh(const Mesh* mesh, RenderFlags flags) {
    tarnPushState();
    tarnSetRenderState(flags);
    tglCallList(mesh->list);
    countDrawn(mesh->vertexCount, mesh->triangleCount);
    tarnPopState();
}

void tarnCallMesh(const Mesh* mesh) {
    tglCallList(mesh->list);
    countDrawn(mesh->vertexCount, mesh->triangleCount);
}

static void drawArrays(const Vec3* positions, const Vec3* normals, const float* texCoords,
                       const float* colors, int colorSize, const int* indices, int vertexCount,
                       int triangleCount, RenderFlags flags) {
    tarnSetRenderState(flags);
    tglPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    enableArrays(positions, normals, texCoords, colors, colorSize, nullptr);
    tglDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices);
    tglPopClientAttrib();
    countDrawn(vertexCount, triangleCount);
}

// Colours here are four floats per vertex, unlike the three that tarnCompileMesh reads; a
// three-float array would be read past its end.
void tarnDrawTriangles(const Vec3* positions, const Vec3* normals, const float* texCoords,
                       const float* colors, const int* indices, int vertexCount,
                       int triangleCount, RenderFlags flags) {
    if (triangleCount <= 0) return;
    drawArrays(positions, normals, texCoords, colors, 4, indices, vertexCount, triangleCount, flags);
}

void tarnDrawTrianglesLit(const Vec3* positions, const float* texCoords, const int* indices,
                          int vertexCount, int triangleCount, RenderFlags flags) {
    if (triangleCount <= 0) return;
    // Normals (and colours) for this one draw come from the scratch pool; a
    // temporary mesh record lets them be derived exactly as for meshes.
    void* mark = tarnScratchAlloc(0);
    auto* normals = static_cast<Vec3*>(tarnScratchAlloc(unsigned(vertexCount * sizeof(Vec3))));
    auto* triangles = static_cast<MeshTriangle*>(tarnScratchAlloc(unsigned(triangleCount * sizeof(MeshTriangle))));
    // Three floats per vertex, requested just when the flag asks for normals shown as colours;
    // otherwise null, which makes enableArrays leave the colour array off.
    float* colors = (flags & MESH_NORMAL_COLORS)
                        ? static_cast<float*>(tarnScratchAlloc(unsigned(3 * vertexCount * sizeof(float))))
                        : nullptr;
    // A null `colors` counts as a failed allocation only if the flag asked for it. On failure
    // nothing is drawn or counted, but the scratch memory is still given back below.
    if (normals && triangles && (colors || !(flags & MESH_NORMAL_COLORS))) {
        Mesh mesh = {};
        mesh.vertexCount = vertexCount;
        mesh.triangleCount = triangleCount;
        mesh.triangles = triangles;
        // Mesh holds non-const pointers, hence the casts. The record borrows all its arrays and
        // goes out of scope with this block, so nothing may keep its address.
        mesh.positions = const_cast<Vec3*>(positions);
        mesh.normals = normals;
        mesh.indices = const_cast<int*>(indices);
        tarnMeshNormals(&mesh);
        if (colors) {
            for (int i = 0; i < vertexCount; i++) {
                // Maps each component from -1 ... 1 to the colour range 0 ... 1: the normal (0, 0,
                // 1) becomes (0.5, 0.5, 1).
                colors[3 * i] = float(normals[i].x * 0.5 + 0.5);
                colors[3 * i + 1] = float(normals[i].y * 0.5 + 0.5);
                colors[3 * i + 2] = float(normals[i].z * 0.5 + 0.5);
            }
        }
        drawArrays(positions, normals, texCoords, colors, 3, indices, vertexCount, triangleCount, flags);
    }
    tarnScratchFree(mark);
}

void tarnDrawMeshNormals(const Mesh* mesh, float vertexLength, float faceLength, RenderFlags flags) {
    tarnPushState();
    tarnSetRenderState(flags);
    tglEnable(GL_LINE_SMOOTH);
    tglEnable(GL_BLEND);
    tglBlendFunc(GL_SRC_ALPHA, GL_ONE);
    tglLineWidth(1.0f);
    tglDisable(GL_TEXTURE_2D);
    tglBegin(GL_LINES);
    if (vertexLength > 0) {
        tglColor3f(1.0f, 0.0f, 0.0f);
        for (int i = 0; i < mesh->vertexCount; i++) {
            const Vec3& p = mesh->positions[i];
            const Vec3& n = mesh->normals[i];
            tglVertex3f(p.x, p.y, p.z);
            tglVertex3f(p.x + vertexLength * n.x, p.y + vertexLength * n.y, p.z + vertexLength * n.z);
        }
    }
    if (faceLength > 0) {
        tglColor3f(0.0f, 0.0f, 1.0f);
        for (int t = 0; t < mesh->triangleCount; t++) {
            const MeshTriangle& triangle = mesh->triangles[t];
            const Vec3& c = triangle.centroid;
            const Vec3& n = triangle.faceNormal;
            tglVertex3f(c.x, c.y, c.z);
            tglVertex3f(c.x + faceLength * n.x, c.y + faceLength * n.y, c.z + faceLength * n.z);
        }
    }
    tglEnd();
    countDrawn(mesh->vertexCount, mesh->triangleCount);
    tarnPopState();
}
