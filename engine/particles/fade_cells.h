#pragma once
// Where a fade-buffer particle samples its sprite sheet, and the fade that
// the camera's focus gives a particle. The sheet's columns hold ever more
// blurred versions of a picture (left is sharp), its rows different
// pictures; a particle mixes two neighbouring columns of its row.
#include "engine/geometry/vec3.h"
#include "engine/render/view.h"
#include "engine/texture/texture.h"

struct FadeCell {
    int column0;    // unit 0: column m of the sheet
    int column1;    // unit 1: column (m + 1) mod N
    int row;        // picture number mod R
    float weight;   // w: share of column1; the vertex alpha is 1 - w
    // Texture coordinates of the two cells: s0..s1 across, t0..t1 down.
    float s0[2], s1[2];   // [unit]
    float t0, t1;
};

// The cell pair of a fade (0 .. (N - 1)/N) and a picture number on a sheet
// of `columns` x `rows` cells. A fade that is not finite counts as 0;
// negative picture numbers wrap like positive ones. Sheets with fewer than
// one column or row count as one.
FadeCell tarnFadeCell(float fade, int columns, int picture, int rows);

// Largest fade a sheet can show: (N - 1)/N, or 1 for a single column.
float tarnMaxFade(int columns);

// Relative depth of a point for the camera: 1 at the target's distance, 0
// in the eye's plane, negative behind the eye.
double tarnRelativeDepth(const Camera* camera, Vec3 point);
// Fade of a relative depth for a focus range: |1 - r| / range for r >= 0
// (the eye's plane included: 1 / range), 0 behind the eye, clamped to
// 0 .. maxFade. Anything undefined (a zero range at the focus, a camera
// whose eye is its target) comes out as 0.
float tarnFocusFadeOf(double relativeDepth, float range, float maxFade);

// Writes the fade buffer from the camera's focus: sharp at the target's
// distance, blurring with the distance from it.
void tarnFocusFade(const TextureRef* sheet, const Vec3* positions, float* fade, int count, const Camera* camera,
                   float range);
// As tarnFocusFade, with particles behind the eye counted as in its plane.
void tarnFocusFadeFront(const TextureRef* sheet, const Vec3* positions, float* fade, int count,
                        const Camera* camera, float range);
