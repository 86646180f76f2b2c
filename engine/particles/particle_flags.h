#pragma once
// Bits of the particle-flags word of the particle draws.
constexpr int PARTICLE_FACING = 0x1;     // keep particles whose normal does not face away from the eye
constexpr int PARTICLE_SORT = 0x2;       // depth-sort, farthest first
constexpr int PARTICLE_REVERSE = 0x4;    // nearest first: sorts, keeps all, negates the keys
constexpr int PARTICLE_ROTATE = 0x8;     // turn each quad by its rotation (or a fixed random angle)
constexpr int PARTICLE_KEEP_ALL = 0x10;  // draw particles behind the eye too
