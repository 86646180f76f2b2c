// Compares two captured frames (24-bit BMP files of the same size) by one
// of two rules and prints the figures both rules read:
//
//   compare_pictures viewer A.bmp B.bmp   cells' means within 3 levels and
//                                         the luma's SSIM at least 0.88 (the
//                                         sprite rule's, for grainy pictures)
//   compare_pictures levels A.bmp B.bmp   at least 99 % of the colour values
//                                         within 2 levels (levels=P: P %)
//
// Exit code 0 when the rule holds, 1 when it does not, 2 for a file that is
// not such a picture or a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "support/picture_rule.h"

namespace {

constexpr int kCell = 64;
constexpr double kMostCellLevelsOff = 3.0;
constexpr double kLeastSsim = 0.88;
constexpr double kLeastWithinTwo = 99.0;

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba8> pixels;   // bottom row first
};

bool readPicture(const char* path, Picture* out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlatformBmpLayout layout;
    if (!platformReadBmpLayout(bytes.data(), bytes.size(), &layout)) return false;
    if (bytes[28] != 24 || bytes[29] != 0) return false;   // bits per pixel
    const bool topDown = int32_t(bytes[22] | bytes[23] << 8 | bytes[24] << 16 | uint32_t(bytes[25]) << 24) < 0;
    out->width = layout.width;
    out->height = layout.height;
    out->pixels.resize(std::size_t(layout.width) * layout.height);
    const std::size_t row = (std::size_t(layout.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < layout.height; y++) {
        const unsigned char* p = bytes.data() + layout.bitsOffset + row * std::size_t(topDown ? layout.height - 1 - y : y);
        for (int x = 0; x < layout.width; x++, p += 3)
            out->pixels[std::size_t(y) * layout.width + x] = Rgba8{p[2], p[1], p[0], 255};
    }
    return true;
}

// "levels" or "levels=P" with P a percentage; the share asked for into *least.
bool levelsRule(const char* rule, double* least) {
    if (std::strcmp(rule, "levels") == 0) return true;
    if (std::strncmp(rule, "levels=", 7) != 0) return false;
    char* end = nullptr;
    const double value = std::strtod(rule + 7, &end);
    if (end == rule + 7 || *end != 0 || !(value >= 0 && value <= 100)) return false;
    *least = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool viewer = argc == 4 && std::strcmp(argv[1], "viewer") == 0;
    double leastWithinTwo = kLeastWithinTwo;
    const bool levels = argc == 4 && levelsRule(argv[1], &leastWithinTwo);
    if (!viewer && !levels) {
        std::fprintf(stderr, "usage: compare_pictures viewer|levels[=PERCENT] A.bmp B.bmp\n");
        return 2;
    }
    Picture a, b;
    for (auto [path, picture] : {std::pair{argv[2], &a}, std::pair{argv[3], &b}})
        if (!readPicture(path, picture)) {
            std::fprintf(stderr, "compare_pictures: %s is not a whole 24-bit BMP file\n", path);
            return 2;
        }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "compare_pictures: %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 2;
    }
    const Difference d = differenceOf(a.pixels, b.pixels);
    const double cell = largestCellDifference(a.pixels, b.pixels, a.width, a.height, kCell);
    const double ssim = lumaSsim(a.pixels, b.pixels, a.width, a.height);
    long within = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i++) {
        within += std::abs(a.pixels[i].r - b.pixels[i].r) <= 2;
        within += std::abs(a.pixels[i].g - b.pixels[i].g) <= 2;
        within += std::abs(a.pixels[i].b - b.pixels[i].b) <= 2;
    }
    const double withinTwo = 100.0 * double(within) / (3.0 * double(a.pixels.size()));
    std::printf("largest %d, PSNR %.1f dB, %.3f %% of pixels more than 2 off, %.3f %% of values within 2, "
                "largest cell mean %.2f, luma SSIM %.4f\n",
                d.largest, d.psnr, d.overTwo, withinTwo, cell, ssim);
    const bool holds = viewer ? cell <= kMostCellLevelsOff && ssim >= kLeastSsim : withinTwo >= leastWithinTwo;
    return holds ? 0 : 1;
}
