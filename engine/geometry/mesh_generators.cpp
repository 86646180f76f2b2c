// The procedural shapes' vertex layouts, texture coordinates and winding.
#include "engine/geometry/mesh_generators.h"

#include <cmath>
#include <cstdlib>

#include "engine/geometry/math.h"

namespace {
// Fresh arrays for a shape; the mesh adopts them.
struct ShapeArrays {
    Vec3* positions;
    float* texCoords;
    int* indices;
};

ShapeArrays allocateShape(int vertexCount, int triangleCount, bool withTexCoords) {
    // At least one element is requested even for an empty shape, because calloc may return null
    // for a size of zero.
    auto count = [](int n) { return n > 0 ? std::size_t(n) : 1; };
    ShapeArrays s;
    s.positions = static_cast<Vec3*>(std::calloc(count(vertexCount), sizeof(Vec3)));
    s.texCoords =
        withTexCoords ? static_cast<float*>(std::calloc(count(3 * vertexCount), sizeof(float))) : nullptr;
    s.indices = static_cast<int*>(std::calloc(count(3 * triangleCount), sizeof(int)));
    return s;
}

// The three nulls are colours, normal indices and seam pairs, and the 0 is the seam-pair count.
// Vertices doubled along a texture seam are thus not announced to the builder as belonging
// together.
Mesh* buildShape(const ShapeArrays& s, int vertexCount, int triangleCount, int options) {
    return tarnBuildMesh(s.indices, s.positions, s.texCoords, nullptr, nullptr, nullptr, vertexCount,
                         triangleCount, 0, options);
}

// Three floats per vertex, matching the size enableArrays gives to glTexCoordPointer; the third is
// always 0.
void setTexCoord(float* texCoords, int vertex, float s, float t) {
    texCoords[3 * vertex] = s;
    texCoords[3 * vertex + 1] = t;
    texCoords[3 * vertex + 2] = 0.0f;
}

void setTriangle(int* indices, int triangle, int a, int b, int c) {
    indices[3 * triangle] = a;
    indices[3 * triangle + 1] = b;
    indices[3 * triangle + 2] = c;
}

// Point on the unit sphere; both angles are rounded to float before the
// sine and cosine.
Vec3 spherePoint(float theta, float phi) {
    double st = std::sin(double(theta)), ct = std::cos(double(theta));
    double sp = std::sin(double(phi)), cp = std::cos(double(phi));
    return {float(st * sp), float(cp), float(sp * ct)};
}

// Cells of a (columns + 1)-wide vertex grid, two triangles per cell in cell
// order: (e, d, f), (e, f, e + 1), or for the tube (e, d, f), (e + 1, e, f).
void gridTriangles(int* indices, int columns, int rows, bool tubeOrder) {
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < columns; j++) {
            // With 4 columns, the cell at row 1, column 2 has e = 7, d = 12, f = 13 and c = 6. It
            // fills triangles 12 and 13 with (7, 12, 13) and (7, 13, 8).
            int e = (columns + 1) * i + j;
            int d = e + columns + 1;
            int f = d + 1;
            int c = columns * i + j;
            setTriangle(indices, 2 * c, e, d, f);
            // The tube's (e + 1, e, f) is (e, f, e + 1) started at another corner: same triangle,
            // same winding, only the first vertex differs.
            if (tubeOrder)
                setTriangle(indices, 2 * c + 1, e + 1, e, f);
            else
                setTriangle(indices, 2 * c + 1, e, f, e + 1);
        }
    }
}

// Sphere rows from the north pole down to phi = phiEnd.
Mesh* buildSphereRows(int segments, int rings, double phiEnd, int options) {
    // One extra column and one extra row, since cells need vertices on both sides: 8 segments and
    // 4 rings give 45 vertices and 64 triangles. Both counts must be at least 1 because the angles
    // divide by them.
    int vertexCount = (segments + 1) * (rings + 1);
    int triangleCount = 2 * segments * rings;
    ShapeArrays s = allocateShape(vertexCount, triangleCount, true);
    int v = 0;
    for (int i = 0; i <= rings; i++) {
        for (int k = 0; k <= segments; k++, v++) {
            // The last column, k = segments, comes round to the position of column 0 apart from
            // rounding, but carries s = 1 instead of 0. That lets the texture end there rather
            // than run backwards across the final cells.
            float theta = float(2.0 * kPi * k / segments);
            float phi = float(phiEnd * i / rings);
            s.positions[v] = spherePoint(theta, phi);
            // t follows the row number, not the angle, so it reaches 1 at phiEnd. A hemisphere
            // therefore fits the whole texture height between pole and equator.
            setTexCoord(s.texCoords, v, float(double(k) / segments), float(double(i) / rings));
        }
    }
    gridTriangles(s.indices, segments, rings, false);
    return buildShape(s, vertexCount, triangleCount, options);
}
}  // namespace

// Faces do not share vertices, since each needs its own normals and texture coordinates at the
// edges. The corner lists go round the face, some clockwise and some counter-clockwise as seen
// from outside; the triangle table of each face makes up for that. Changing a corner order means
// changing its triangles too.
Mesh* tarnBuildBox(float a, int options) {
    struct Face {
        float corners[4][3];   // in units of a
        int triangles[2][3];   // face-local corner numbers
    };
    static const Face faces[6] = {
        {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 2, 1}, {0, 3, 2}}},          // +y
        {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{0, 1, 2}, {0, 2, 3}}},      // -y
        {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, {{0, 2, 1}, {0, 3, 2}}},      // -z
        {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 1, 2}, {0, 2, 3}}},          // +z
        {{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}, {{0, 2, 1}, {0, 3, 2}}},          // +x
        {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{0, 1, 2}, {0, 2, 3}}},      // -x
    };
    static const float faceTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    ShapeArrays s = allocateShape(24, 12, true);
    for (int face = 0; face < 6; face++) {
        for (int corner = 0; corner < 4; corner++) {
            // Face 2 owns vertices 8 to 11, so its second triangle, local (0, 3, 2), is stored as
            // triangle 5 with indices (8, 11, 10).
            int v = 4 * face + corner;
            const float* c = faces[face].corners[corner];
            s.positions[v] = {c[0] * a, c[1] * a, c[2] * a};
            setTexCoord(s.texCoords, v, faceTexCoords[corner][0], faceTexCoords[corner][1]);
        }
        for (int t = 0; t < 2; t++) {
            const int* local = faces[face].triangles[t];
            setTriangle(s.indices, 2 * face + t, 4 * face + local[0], 4 * face + local[1],
                        4 * face + local[2]);
        }
    }
    return buildShape(s, 24, 12, options);
}

Mesh* tarnBuildSphere(int segments, int rings, int options) {
    return buildSphereRows(segments, rings, kPi, options);
}

Mesh* tarnBuildHemisphere(int segments, int rings, int options) {
    return buildSphereRows(segments, rings, kPi / 2, options);
}

Mesh* tarnBuildSeamlessSphere(int segments, int rings, int options) {
    // Rows are `segments` wide here, one less than in buildSphereRows, which is why gridTriangles
    // cannot be used and the indices are built below.
    int vertexCount = segments * (rings + 1);
    int triangleCount = 2 * segments * rings;
    ShapeArrays s = allocateShape(vertexCount, triangleCount, true);
    int v = 0;
    for (int i = 0; i <= rings; i++) {
        for (int k = 0; k < segments; k++, v++) {
            float theta = float(2.0 * kPi * k / segments);
            // A tenth of a millionth of a row keeps the north-pole ring from
            // collapsing into one point (and its triangles from zero area).
            float phi = float(kPi * (i + 0.0000001) / rings);
            // In the first row y rounds to 1, yet x and z stay distinct, because floats near zero
            // can hold such tiny values.
            s.positions[v] = spherePoint(theta, phi);
            setTexCoord(s.texCoords, v, float(double(k) / segments), float(double(i) / rings));
        }
    }
    for (int i = 0; i < rings; i++) {
        for (int j = 0; j < segments; j++) {
            int d = segments * i + j;
            int below = segments * (i + 1) + j;
            // With 8 segments, column 7 of row 0 gets w = 0 and the triangles (7, 15, 8) and (7,
            // 8, 0). Across that column s goes from 7/8 back to 0.
            int w = (j + 1) % segments;   // the last column joins column 0
            int c = segments * i + j;
            setTriangle(s.indices, 2 * c, d, below, segments * (i + 1) + w);
            setTriangle(s.indices, 2 * c + 1, d, segments * (i + 1) + w, segments * i + w);
        }
    }
    return buildShape(s, vertexCount, triangleCount, options);
}

Mesh* tarnBuildGrid(int columns, int rows, float a, float unused, float b, int options) {
    int vertexCount = (columns + 1) * (rows + 1);
    int triangleCount = 2 * columns * rows;
    ShapeArrays s = allocateShape(vertexCount, triangleCount, true);
    // 3 columns give x0 = 1.5 and x from -1.5a to 1.5a; 4 columns give x0 = 2.5 and x from -2.5a
    // to 1.5a.
    double x0 = columns / 2 + 0.5, z0 = rows / 2 + 0.5;   // integer halves: even counts shift
    int v = 0;
    for (int i = 0; i <= rows; i++) {
        for (int k = 0; k <= columns; k++, v++) {
            s.positions[v] = {float(a * (k - x0)), 0.0f, float(b * (i - z0))};
            // Coordinates count cells and go past 1, so the repeat per cell depends on the
            // texture's wrap mode being set to repeat.
            setTexCoord(s.texCoords, v, float(k), float(i));
        }
    }
    gridTriangles(s.indices, columns, rows, false);
    return buildShape(s, vertexCount, triangleCount, options);
}

Mesh* tarnBuildTube(int segments, int rings, int options) {
    int vertexCount = (segments + 1) * (rings + 1);
    int triangleCount = 2 * segments * rings;
    ShapeArrays s = allocateShape(vertexCount, triangleCount, true);
    int v = 0;
    for (int i = 0; i <= rings; i++) {
        for (int k = 0; k <= segments; k++, v++) {
            double theta = float(2.0 * kPi * k / segments);
            // Rows are one unit apart whatever their number, so more rings make a longer tube, not
            // a finer one: 3 rings put rows at 1.5, 0.5, -0.5 and -1.5.
            s.positions[v] = {float(std::sin(theta)), float(rings * 0.5 - i), float(std::cos(theta))};
            setTexCoord(s.texCoords, v, float(double(k) / segments), float(double(i) / rings));
        }
    }
    gridTriangles(s.indices, segments, rings, true);
    return buildShape(s, vertexCount, triangleCount, options);
}

// Vertex 0 is the apex and 1 ... segments the base ring. No column is repeated, as there are no
// texture coordinates to need a seam.
Mesh* tarnBuildCone(float h, float r, int segments, int options) {
    int vertexCount = segments + 1;
    ShapeArrays s = allocateShape(vertexCount, segments, false);
    s.positions[0] = {0.0f, h, 0.0f};
    for (int i = 0; i < segments; i++) {
        double theta = float(2.0 * kPi * i / segments);
        s.positions[i + 1] = {float(r * std::sin(theta)), 0.0f, float(r * std::cos(theta))};
        // The modulo closes the ring: with 6 segments, triangle 0 is (0, 1, 2) and triangle 5 is
        // (0, 6, 1).
        setTriangle(s.indices, i, 0, i + 1, (i + 1) % segments + 1);
    }
    return buildShape(s, vertexCount, segments, options);
}
