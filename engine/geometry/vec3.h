#pragma once

// Three packed 32-bit floats, so arrays of them go straight into GL vertex
// arrays.
struct Vec3 {
    float x, y, z;
};
static_assert(sizeof(Vec3) == 12, "Vec3 must stay packed for vertex arrays");
