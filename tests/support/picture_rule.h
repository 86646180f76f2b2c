#pragma once
// Two pictures compared as a viewer sees them, and pixel by pixel: the
// largest difference, the PSNR and the share of pixels more than 2 levels
// off; the largest difference of a cell's mean; the structural similarity
// of the luma. The sprite rule and the comparison of the ES pictures with
// desktop GL's read them.
#include <cstdint>
#include <vector>

struct Rgba8 {
    uint8_t r, g, b, a;
};

struct Difference {
    int largest = 0;
    double psnr = 0;        // dB; infinite for the same picture
    double overTwo = 0;     // % of pixels with a channel more than 2 levels off
};

Difference differenceOf(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b);
// The largest difference of a channel's mean over a cell of `cell` x `cell`
// pixels (the cells that fit wholly).
double largestCellDifference(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int width, int height,
                             int cell);
// The structural similarity of the two pictures' luma (BT.601 weights), as
// its authors define it: local means, variances and covariance over an
// 11 x 11 Gaussian window of sigma 1.5, C1 = (0.01 L)^2, C2 = (0.03 L)^2,
// L = 255, the map's mean over every window that fits wholly. 1 for the
// same picture.
double lumaSsim(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int width, int height);
