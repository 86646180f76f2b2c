#pragma once
// The engine's small math library: the shared random generator, easing and
// wave curves over demo time, a table sine, Vec3 operations, the triangle
// normal, Catmull-Rom paths and 4x4 matrix helpers.
//
// Scalar work is done in double and rounded to float when stored or
// returned. Angles are radians; "turns" are whole circles. Matrices are 16
// floats in OpenGL's column-major order (row r, column c at index 4c + r).
#include <cstdint>

#include "engine/geometry/vec3.h"

// The circle constant, for every angle in radians.
constexpr double kPi = 3.14159265358979323846;

// --- the shared random generator -------------------------------------------
// One seed for the whole program, starting at 0 and never reseeded, so every
// run draws the same sequence; each consumer's values follow from the order
// of calls. Every call advances the seed once: seed = seed * 69069 + 1.
extern uint32_t tarnRandomSeed;
int tarnRandom();          // top 15 bits of the new seed: 0 ... 32767
float tarnRandomFloat();   // seed / 2^32 rounded to float: [0, 1], 1.0 included
int tarnRandomByte();      // top 8 bits: 0 ... 255

// --- curves ------------------------------------------------------------------
float tarnCosEase(float x);          // 0 below 0, 1 above 1, half-cosine between
float tarnSinTurns(float x);         // sin(2 pi x) from a 2048-entry table
float tarnTruncateTo(float a, float m);
float tarnPowerStep(float x, float p);
float tarnWrap(float x, float m);    // into [0, m); m <= 0 is a fatal report
float tarnWobbleEase(float x, float k);
float tarnSoftRamp(float x);
float tarnTriangleWave(float x);     // -1 ... 1, period 2
float tarnTriangle01(float x);       // 0 -> 1 -> 0 per unit
float tarnPulse16(float x);
float tarnSignedPow(float x, float p);

// --- Vec3 ----------------------------------------------------------------------
Vec3 tarnVecAdd(const Vec3* a, const Vec3* b);
Vec3 tarnVecSub(const Vec3* a, const Vec3* b);
Vec3 tarnVecMul(const Vec3* a, const Vec3* b);
Vec3 tarnVecLerp(const Vec3* a, const Vec3* b, float t);
Vec3 tarnVecMid(const Vec3* a, const Vec3* b);
Vec3 tarnVecScale(const Vec3* v, float s);
Vec3 tarnRotateX(Vec3 v, float angle);
Vec3 tarnRotateY(Vec3 v, float angle);
Vec3 tarnRotateZ(Vec3 v, float angle);
// Unit normal of triangle a, b, c: (a - c) x (b - c), so counter-clockwise
// triangles face along +out. Zero-area triangles give non-finite components.
void tarnTriangleNormal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* out);

// --- paths -----------------------------------------------------------------
// A path of n segments is n + 1 keys; `unused` is not read by the evaluators.
struct SplineKey {
    float unused;
    Vec3 position;
};
static_assert(sizeof(SplineKey) == 16, "SplineKey is one float and a packed Vec3");

int tarnClampIndex(int i, int n);   // 0 below 0, else min(i, n)
int tarnWrapIndex(int i, int n);    // i modulo n, always in 0 ... n - 1
// Catmull-Rom through the keys for t in [0, 1): open path with one-sided
// tangents at the clamped ends, or closed path wrapping around.
Vec3 tarnSplineClamped(float t, const SplineKey* keys, int n);
Vec3 tarnSplineLooped(float t, const SplineKey* keys, int n);

// --- matrices (the GL ones are read from the current context) ---------------
Vec3 tarnProjectPoint(const Vec3* p);        // (X/W, Y/W, W) of Projection * Modelview * p
Vec3 tarnRotateByModelview(const Vec3* v);   // direction into eye space
void tarnAlignZ(const Vec3* d);              // current matrix *= basis turning z onto d
void tarnTransformPoints(const Vec3* src, Vec3* dst, int count);
void tarnTransformPointsBy(const Vec3* src, Vec3* dst, int count, const float* matrix);
void tarnInvertMatrix(float* matrix);        // in place; singular matrices are not detected
