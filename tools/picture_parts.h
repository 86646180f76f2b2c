// The individual pictures, each a pure function of its parameters.
#pragma once

#include "image_files.h"

#include <string>
#include <vector>

namespace content {

// Height of the relief in texture units for a height of 1: the relief
// shader's parallaxHeight. The normal map is derived with this scale, so
// that lighting and the traced relief show the same surface.
constexpr double kReliefDepth = 0.025;

struct HeightField {
  int size;
  std::vector<float> heights;
  explicit HeightField(int n) : size(n), heights(size_t(n) * size_t(n), 0.0f) {}
  float& at(int x, int y) { return heights[size_t(y) * size_t(size) + size_t(x)]; }
  float at(int x, int y) const { return heights[size_t(y) * size_t(size) + size_t(x)]; }
};

HeightField makeSpikeField(int size);
Image heightPicture(const HeightField& field);
// Tangent-space normal: x along the texture's s axis, y against its t axis
// (the relief shader marches t along minus the bitangent), z out of the
// surface.
void surfaceNormal(const HeightField& field, int x, int y, double out[3]);
Image normalPicture(const HeightField& field);
Image slopeColourPicture(int size);

// Equirectangular star sky (width = 2 x height), seamless at s = 0/1 and
// calm at the poles.
Image starSky(int width, int height);
// A soft cloud puff; all three channels carry its opacity, 0 at the border.
Image cloudPuff(int size);

// Lettered pictures; false with a reason when a font cannot be used.
bool creditsPicture(int width, int height, Image& out, std::string& error);
bool titlePicture(Image& out, std::string& error);
bool fontPicture(int size, const char* cellMap, Image& out, std::string& error);

}  // namespace content
