#pragma once
// Three-dimensional lattice value noise in 32-bit integer fixed point.
// Coordinates carry 10 fractional bits (1024 is one lattice step; the cell
// is c >> 10, the fraction c & 1023, also for negative c); lattice values are
// entries of a shuffled permutation of 0 ... 1023 and every result lies in
// 0 ... 1023. The lattice repeats every 1024 steps on each axis.

extern int noisePermutation[1024];

// Shuffles the permutation with the shared random generator on the first
// call only; every noise routine calls it first.
void tarnNoiseInit();
int tarnNoiseHash(int x, int y, int z);   // lattice coordinates
int tarnNoise3(int x, int y, int z);      // smooth (3t^2 - 2t^3) interpolation
// Periodic variant: masks of the form 2^n - 1 (at most 1023) repeat the
// noise every 2^n lattice steps on that axis.
int tarnNoise3Tiled(int x, int y, int z, int mx, int my, int mz);
int tarnNoise3Linear(int x, int y, int z);   // plain linear interpolation
