/*
 * Runs tarnNextPow2 over input and result pairs, naming the failing input.
 */
#include <gtest/gtest.h>

#include "engine/texture/texture.h"

TEST(NextPow2, RoundsUpToPowersOfTwo) {
    // Zero and negatives give 0; exact powers stay, so 256 holds but 257 gives 512.
    const int cases[][2] = {
        {-5, 0},   {0, 0},     {1, 1},     {2, 2},        {3, 4},         {5, 8},
        {60, 64},  {100, 128}, {256, 256}, {257, 512},    {1023, 1024},   {32769, 65536},
        {65536, 65536},
    };
    for (const auto& c : cases) EXPECT_EQ(tarnNextPow2(c[0]), c[1]) << "n = " << c[0];
}
