// Meshes on the GL side: display-list compilation, client arrays, drawing
// and the frame statistics.
#include <cmath>

#include "app/app_state.h"
#include "app/extensions.h"
#include "app/gl.h"
#include "engine/geometry/math.h"
#include "engine/geometry/mesh.h"
#include "engine/geometry/scratch.h"
#include "engine/render/render_state.h"
#include "engine/render/view.h"

// Texture-coordinate sets the mesh code uses: 7 carries tangents, 3 ... 0
// the texture coordinates (the same array on all four).
static const GLenum kClientUnits[] = {GL_TEXTURE7_ARB, GL_TEXTURE3_ARB, GL_TEXTURE2_ARB,
                                      GL_TEXTURE1_ARB, GL_TEXTURE0_ARB};

// The texture-coordinate enable belongs to whichever client unit is active, so it has to be
// switched off once per unit. Unit 0 comes last in kClientUnits and is therefore the one left
// active on return.
void tarnResetClientArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (GLenum unit : kClientUnits) {
        tgl::glClientActiveTextureARB(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// Enables the arrays that are given; texture coordinates have 3 floats,
// colours `colorSize` floats, tangents 4.
static void enableArrays(const Vec3* positions, const Vec3* normals, const float* texCoords,
                         const float* colors, int colorSize, const float* tangents) {
    // Start from nothing enabled: an array left on by earlier code would still be read by
    // glDrawElements, through a pointer that may no longer be valid.
    tarnResetClientArrays();
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed. GL keeps just the pointer and reads the data at
    // glDrawElements, so the arrays passed here must stay alive until the draw or compile call has
    // returned.
    glVertexPointer(3, GL_FLOAT, 0, positions);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    }
    if (tangents) {
        // Shaders read the tangent frame as the seventh multi-texture coordinate.
        tgl::glClientActiveTextureARB(GL_TEXTURE7_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, 0, tangents);
    }
    if (texCoords) {
        for (GLenum unit : {GL_TEXTURE3_ARB, GL_TEXTURE2_ARB, GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
            tgl::glClientActiveTextureARB(unit);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(3, GL_FLOAT, 0, texCoords);
        }
    }
    // Leaves unit 0 active in every case; with tangents but no texture coordinates, unit 7 would
    // otherwise stay selected for the caller.
    tgl::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(colorSize, GL_FLOAT, 0, colors);
    }
}

void tarnCompileMesh(uint32_t list, const Vec3* positions, const Vec3* normals,
                     const float* texCoords, const float* colors, const int* indices,
                     int vertexCount, int triangleCount, const float* tangents) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Array enables, pointers and the active client unit are client state, which glPushAttrib does
    // not cover. Without this second push the caller would be left with this mesh's pointers.
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    enableArrays(positions, normals, texCoords, colors, 3, tangents);
    // Compile only: the list copies the vertex data now, so later changes to
    // the arrays do not change what it draws.
    glNewList(list, GL_COMPILE);
    // The count is in indices, not triangles: a box of 12 triangles passes 36.
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices);
    glEndList();
    glPopClientAttrib();
    glPopAttrib();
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

// Replays the compiled list under its own render state, bracketed by push and pop. Needs
// mesh->list to be filled by tarnUploadMesh first.
void tarnDrawMesh(const Mesh* mesh, RenderFlags flags) {
    tarnPushState();
    tarnSetRenderState(flags);
    glCallList(mesh->list);
    countDrawn(mesh->vertexCount, mesh->triangleCount);
    tarnPopState();
}

// Replays the list under whatever state is current, which suits callers that set the state once
// and then draw several meshes.
void tarnCallMesh(const Mesh* mesh) {
    glCallList(mesh->list);
    countDrawn(mesh->vertexCount, mesh->triangleCount);
}

// Draws straight from the caller's arrays without a list. The client arrays are restored
// afterwards, but the render state chosen by `flags` is not pushed or popped here and stays set.
// Tangents are passed as null, so unit 7 is off.
static void drawArrays(const Vec3* positions, const Vec3* normals, const float* texCoords,
                       const float* colors, int colorSize, const int* indices, int vertexCount,
                       int triangleCount, RenderFlags flags) {
    tarnSetRenderState(flags);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    enableArrays(positions, normals, texCoords, colors, colorSize, nullptr);
    glDrawElements(GL_TRIANGLES, 3 * triangleCount, GL_UNSIGNED_INT, indices);
    glPopClientAttrib();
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
    // These settings follow tarnSetRenderState so that they win over whatever `flags` selected.
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    // Additive blending: glColor3f sets alpha to 1, line smoothing scales it by pixel coverage,
    // and the result is added to what is there. Overlapping lines get brighter, and their order
    // does not matter.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glLineWidth(1.0f);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    // A length of zero or less switches that set of lines off. Vertex normals are red, face
    // normals blue and start at the triangle's centroid.
    if (vertexLength > 0) {
        glColor3f(1.0f, 0.0f, 0.0f);
        for (int i = 0; i < mesh->vertexCount; i++) {
            const Vec3& p = mesh->positions[i];
            const Vec3& n = mesh->normals[i];
            glVertex3f(p.x, p.y, p.z);
            glVertex3f(p.x + vertexLength * n.x, p.y + vertexLength * n.y, p.z + vertexLength * n.z);
        }
    }
    if (faceLength > 0) {
        glColor3f(0.0f, 0.0f, 1.0f);
        for (int t = 0; t < mesh->triangleCount; t++) {
            const MeshTriangle& triangle = mesh->triangles[t];
            const Vec3& c = triangle.centroid;
            const Vec3& n = triangle.faceNormal;
            glVertex3f(c.x, c.y, c.z);
            glVertex3f(c.x + faceLength * n.x, c.y + faceLength * n.y, c.z + faceLength * n.z);
        }
    }
    glEnd();
    countDrawn(mesh->vertexCount, mesh->triangleCount);
    tarnPopState();
}
