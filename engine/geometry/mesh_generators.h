#pragma once
// Procedural shapes. Each fills fresh position, texture-coordinate (s, t, 0)
// and index arrays from closed formulas and hands them to the mesh builder;
// `options` goes through unchanged. Every triangle runs counter-clockwise
// as seen from outside (the grid: from +y).
//
// A point at (theta, phi) on a sphere or ring is
// (sin theta sin phi, cos phi, sin phi cos theta): theta turns about y from
// +z toward +x, phi is the angle from +y.
//
// tarnNewX builds and uploads (GL context current, one loading-bar step);
// tarnBuildX only derives the geometry.
#include "engine/geometry/mesh.h"

// Cube from -a to a on every axis, four vertices per face: 24 and 12.
Mesh* tarnNewBox(float a, int options);
// Unit sphere with a texture seam: (segments + 1)(rings + 1) vertices, row 0
// the north pole, the last column repeating the first with s = 1.
Mesh* tarnNewSphere(int segments, int rings, int options);
// Unit sphere without a repeated column: segments (rings + 1) vertices.
Mesh* tarnNewSeamlessSphere(int segments, int rings, int options);
// Northern half of the sphere, rows from the pole to the equator.
Mesh* tarnNewHemisphere(int segments, int rings, int options);
// Flat grid in y = 0 of columns x rows cells of a x b, one texture repeat per
// cell; even counts are shifted half a cell toward -x and -z.
// `unused` is not read.
Mesh* tarnNewGrid(int columns, int rows, float a, float unused, float b, int options);
// Open cylinder of radius 1 about y, rows one unit apart from y = rings/2
// down to -rings/2.
Mesh* tarnNewTube(int segments, int rings, int options);
// Open cone, apex (0, h, 0), base ring of radius r in y = 0; no texture
// coordinates.
Mesh* tarnNewCone(float h, float r, int segments, int options);

Mesh* tarnBuildBox(float a, int options);
Mesh* tarnBuildSphere(int segments, int rings, int options);
Mesh* tarnBuildSeamlessSphere(int segments, int rings, int options);
Mesh* tarnBuildHemisphere(int segments, int rings, int options);
Mesh* tarnBuildGrid(int columns, int rows, float a, float unused, float b, int options);
Mesh* tarnBuildTube(int segments, int rings, int options);
Mesh* tarnBuildCone(float h, float r, int segments, int options);
