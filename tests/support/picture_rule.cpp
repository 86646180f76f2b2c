#include "support/picture_rule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Difference differenceOf(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    Difference d;
    double squares = 0;
    long overTwo = 0;
    for (std::size_t i = 0; i < a.size(); i++) {
        const int dr = a[i].r - b[i].r, dg = a[i].g - b[i].g, db = a[i].b - b[i].b;
        const int most = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
        d.largest = std::max(d.largest, most);
        overTwo += most > 2;
        squares += double(dr * dr + dg * dg + db * db);
    }
    const double meanSquare = squares / (3.0 * double(a.size()));
    d.psnr = meanSquare > 0 ? 10.0 * std::log10(255.0 * 255.0 / meanSquare) : INFINITY;
    d.overTwo = 100.0 * double(overTwo) / double(a.size());
    return d;
}

double largestCellDifference(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int width, int height,
                             int cell) {
    double largest = 0;
    const int cw = cell, ch = cell;
    for (int cy = 0; cy + ch <= height; cy += ch)
        for (int cx = 0; cx + cw <= width; cx += cw) {
            long sums[3] = {0, 0, 0};
            for (int y = cy; y < cy + ch; y++)
                for (int x = cx; x < cx + cw; x++) {
                    const Rgba8& p = a[std::size_t(y) * width + x];
                    const Rgba8& q = b[std::size_t(y) * width + x];
                    sums[0] += p.r - q.r, sums[1] += p.g - q.g, sums[2] += p.b - q.b;
                }
            for (long sum : sums) largest = std::max(largest, std::fabs(double(sum)) / (cw * ch));
        }
    return largest;
}

static std::vector<double> lumaOf(const std::vector<Rgba8>& pixels) {
    std::vector<double> luma(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); i++)
        luma[i] = 0.299 * pixels[i].r + 0.587 * pixels[i].g + 0.114 * pixels[i].b;
    return luma;
}

// The picture blurred by the 11 x 11 Gaussian window of sigma 1.5 (rows,
// then columns), where the window lies wholly inside: (width - 10) x
// (height - 10) values.
static std::vector<double> gaussianWindows(const std::vector<double>& v, int width, int height) {
    double weights[11], total = 0;
    for (int k = 0; k < 11; k++) total += weights[k] = std::exp(-double((k - 5) * (k - 5)) / (2 * 1.5 * 1.5));
    for (double& w : weights) w /= total;
    const int w1 = width - 10, h1 = height - 10;
    std::vector<double> rows(std::size_t(w1) * height), out(std::size_t(w1) * h1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < w1; x++) {
            double sum = 0;
            for (int k = 0; k < 11; k++) sum += weights[k] * v[std::size_t(y) * width + x + k];
            rows[std::size_t(y) * w1 + x] = sum;
        }
    for (int y = 0; y < h1; y++)
        for (int x = 0; x < w1; x++) {
            double sum = 0;
            for (int k = 0; k < 11; k++) sum += weights[k] * rows[std::size_t(y + k) * w1 + x];
            out[std::size_t(y) * w1 + x] = sum;
        }
    return out;
}

double lumaSsim(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int width, int height) {
    const std::vector<double> x = lumaOf(a), y = lumaOf(b);
    std::vector<double> xx(x.size()), yy(x.size()), xy(x.size());
    for (std::size_t i = 0; i < x.size(); i++) xx[i] = x[i] * x[i], yy[i] = y[i] * y[i], xy[i] = x[i] * y[i];
    const std::vector<double> mx = gaussianWindows(x, width, height), my = gaussianWindows(y, width, height);
    const std::vector<double> sxx = gaussianWindows(xx, width, height), syy = gaussianWindows(yy, width, height),
                              sxy = gaussianWindows(xy, width, height);
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    for (std::size_t i = 0; i < mx.size(); i++) {
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
        sum += (2 * mx[i] * my[i] + c1) * (2 * cxy + c2) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / double(mx.size());
}

