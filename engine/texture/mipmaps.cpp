// The engine's mipmap builders: a separable windowed sinc on squared colour
// values for textures made at start-up, and a rounded 2 x 2 box for
// per-frame re-uploads.
#include <cmath>
#include <cstring>

#include "app/gl/layer.h"
#include "engine/geometry/scratch.h"
#include "engine/texture/generated.h"

namespace {
constexpr int kTaps = 16;
// Every computeKernel call writes the same values here again, so a pointer handed out by
// tarnMipmapKernel stays good across later builds.
float kernel[kTaps];

void computeKernel() {
    constexpr double pi = 3.14159265358979323846;
    const float c = float(pi / 2.2);   // 1.4279966
    for (int i = 0; i < kTaps; ++i) {
        // The 16 taps sit at -7.5 to 7.5, symmetric about a point midway between taps 7 and 8.
        // With c the sinc first reaches zero at 2.2 texels, and the squared cosine has faded to
        // about 0.01 at the outermost taps.
        const float x = float(i) - 7.5f;
        const float y = float(double(x) * double(c));
        const double ay = std::fabs(double(y));
        const float sinc = ay < 0.0001 ? 1.0f : float(std::sin(ay) / ay);
        const double a = double(x) * pi / 16.0;
        kernel[i] = float(std::cos(a) * std::cos(a) * double(sinc));
    }
    // Dividing by the sum makes the weights add up to 1, so an even area keeps its value away from
    // the image edges.
    double sum = 0.0;
    for (float w : kernel) sum += w;
    const float reciprocal = float(1.0 / sum);
    for (float& w : kernel) w = float(double(w) * double(reciprocal));
}

void uploadLevel(int level, int width, int height, const unsigned char* pixels) {
    tglTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Colour channels are filtered as squares (roughly linear light), alpha as is.
uint8_t encode(float value, bool colour) {
    // The negated test catches the negative values that the sinc's side lobes can produce, and
    // not-a-number as well.
    if (!(value > 0.0f)) return 0;
    // 255.9 with truncation gives an unfiltered byte back: 100 becomes 100.35 and then 100. An
    // even mix of black and white is 0.5 in squares and is stored as 180; alpha 0.5 is stored as
    // 127.
    double scaled = colour ? std::sqrt(double(value)) * 255.9 : double(value) * 255.9;
    if (scaled >= 255.0) return 255;
    return uint8_t(scaled);
}
}  // namespace

const float* tarnMipmapKernel() {
    computeKernel();
    return kernel;
}

void tarnBuildMipmaps(int w, int h, unsigned char* pixels) {
    // Both buffers are allocated after this mark, so one tarnScratchFree(mark) gives them back on
    // either exit.
    void* mark = tarnScratchAlloc(0);
    computeKernel();
    // One channel at a time goes through image. The accumulator serves both passes, first as h +
    // 16 rows of w, then as newH rows of w + 16; the last row or column touched is h + 14 or w +
    // 14.
    auto* image = static_cast<float*>(tarnScratchAlloc(unsigned(std::size_t(w) * h * sizeof(float))));
    auto* accumulator =
        static_cast<float*>(tarnScratchAlloc(unsigned(std::size_t(w + 16) * (h + 16) * sizeof(float))));
    // Level 0 goes up first because the loop overwrites pixels with each smaller level; the
    // caller's picture does not survive the call.
    uploadLevel(0, w, h, pixels);
    if (!image || !accumulator) {
        // The pool is exhausted (already reported): only level 0 exists.
        tarnScratchFree(mark);
        return;
    }

    int level = 1;
    for (;;) {
        int newW = w;
        int newH = h;
        for (int c = 0; c < 4; ++c) {
            const bool colour = c < 3;
            for (int i = 0; i < w * h; ++i) {
                float v = float(double(pixels[std::size_t(i) * 4 + c]) * 0.00392156862745098);
                image[i] = colour ? float(double(v) * double(v)) : v;
            }

            newH = h;
            if (h >= 2) {
                // Accumulator row j + k collects tap j of source row k; taps
                // beyond the image contribute nothing.
                std::memset(accumulator, 0, std::size_t(h + 16) * w * sizeof(float));
                for (int j = 0; j < kTaps; ++j) {
                    const double weight = kernel[j];
                    for (int k = 0; k < h; ++k) {
                        float* out = accumulator + std::size_t(j + k) * w;
                        const float* in = image + std::size_t(k) * w;
                        for (int x = 0; x < w; ++x) out[x] = float(double(out[x]) + weight * double(in[x]));
                    }
                }
                newH = h / 2;
                // Accumulator row 2k + 8 gathers source rows 2k - 7 to 2k + 8, so new row k is
                // centred between source rows 2k and 2k + 1. The column pass uses the same offset
                // of 8.
                for (int k = 0; k < newH; ++k)
                    std::memcpy(image + std::size_t(k) * w, accumulator + std::size_t(2 * k + 8) * w,
                                std::size_t(w) * sizeof(float));
            }

            // A side of 1 skips its pass and stays 1 while the other goes on halving: 8 x 2 gives
            // 4 x 1, 2 x 1, 1 x 1.
            newW = w;
            if (w >= 2) {
                const int stride = w + 16;
                std::memset(accumulator, 0, std::size_t(newH) * stride * sizeof(float));
                for (int row = 0; row < newH; ++row) {
                    float* out = accumulator + std::size_t(row) * stride;
                    const float* in = image + std::size_t(row) * w;
                    for (int x = 0; x < w; ++x) {
                        const double v = in[x];
                        for (int j = 0; j < kTaps; ++j) out[x + j] = float(double(out[x + j]) + double(kernel[j]) * v);
                    }
                }
                newW = w / 2;
                for (int row = 0; row < newH; ++row)
                    for (int x = 0; x < newW; ++x)
                        image[std::size_t(row) * newW + x] = accumulator[std::size_t(row) * stride + 2 * x + 8];
            }

            // Only byte c is written: the later channels still find their own
            // bytes of the previous level.
            for (int i = 0; i < newW * newH; ++i) pixels[std::size_t(i) * 4 + c] = encode(image[i], colour);
        }
        uploadLevel(level, newW, newH, pixels);
        ++level;
        if (newW <= 1 && newH <= 1) break;
        w = newW;
        h = newH;
    }
    tarnScratchFree(mark);
}

void tarnBuildMipmapsBox(int w, int h, unsigned char* pixels) {
    uploadLevel(0, w, h, pixels);
    int level = 1;
    for (;;) {
        int newW;
        int newH;
        if (w >= 2 && h >= 2) {
            newW = w / 2;
            newH = h / 2;
            // In place: each write lands before every source still to be read.
            for (int c = 0; c < 4; ++c)
                for (int y = 0; y < newH; ++y)
                    for (int x = 0; x < newW; ++x) {
                        const std::size_t top = (std::size_t(2 * y) * w + 2 * x) * 4 + c;
                        const std::size_t bottom = top + std::size_t(w) * 4;
                        // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11, 11 give 45
                        // / 4 = 11, and four 255s give 1022 / 4 = 255, which still fits a byte.
                        int sum = pixels[top] + pixels[top + 4] + pixels[bottom] + pixels[bottom + 4] + 2;
                        pixels[(std::size_t(y) * newW + x) * 4 + c] = uint8_t(sum / 4);
                    }
        } else {
            // One side is 1: the level shows the first texels unaveraged.
            newW = (w + 1) / 2;
            newH = (h + 1) / 2;
        }
        uploadLevel(level, newW, newH, pixels);
        ++level;
        if (newW <= 1 && newH <= 1) break;
        w = newW;
        h = newH;
    }
}
