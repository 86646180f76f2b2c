// An RGB picture in floating point (0..1 per channel) and the two file
// formats the show reads: JPEG (libjpeg) and 24-bit BMP.
#pragma once

#include <string>
#include <vector>

namespace content {

struct Image {
  int width = 0, height = 0;
  std::vector<float> rgb;  // width * height * 3, rows top first

  Image(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3, 0.0f) {}
  float* at(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  const float* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  void set(int x, int y, float r, float g, float b) {
    float* p = at(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  // Adds colour weighted by coverage; callers clamp on output.
  void add(int x, int y, float r, float g, float b, float weight) {
    float* p = at(x, y);
    p[0] += r * weight;
    p[1] += g * weight;
    p[2] += b * weight;
  }
  // Paints colour over the pixel with the given coverage (0..1).
  void blend(int x, int y, float r, float g, float b, float coverage) {
    float* p = at(x, y);
    p[0] += (r - p[0]) * coverage;
    p[1] += (g - p[1]) * coverage;
    p[2] += (b - p[2]) * coverage;
  }
};

// Quality 1..100. fullChroma keeps colour at full resolution (no 2 x 2
// subsampling): needed where the channels carry data, as in a normal map.
bool writeJpeg(const std::string& path, const Image& image, int quality, bool fullChroma, std::string& error);
// Uncompressed Windows bitmap, 24 bits per pixel, bottom-up rows.
bool writeBmp24(const std::string& path, const Image& image, std::string& error);

}  // namespace content
