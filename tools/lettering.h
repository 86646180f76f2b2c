// Text set with FreeType from a font file, as coverage (0..1) that the
// picture code paints with its own colours.
#pragma once

#include "image_files.h"

#include <string>
#include <vector>

namespace content {

struct Coverage {
  int width = 0, height = 0;
  int baseline = 0;          // row of the baseline
  std::vector<float> alpha;  // width * height
  float at(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : alpha[size_t(y) * size_t(width) + size_t(x)];
  }
};

// Renders ASCII text at the given pixel size with kerning and extra letter
// spacing in pixels. Returns false (with a reason) when the font cannot be
// opened. The coverage box holds the ink and the line's ascent and descent.
bool setText(const std::string& fontFile, int pixelSize, const std::string& text, double letterSpacing,
             Coverage& out, std::string& error);

// The ink's bounding columns and rows of a coverage (threshold 0); false
// when it holds no ink.
bool inkBounds(const Coverage& coverage, int& left, int& top, int& right, int& bottom);

// Paints coverage onto the picture with its left edge at x and baseline at
// y, in the given colour.
void paintText(Image& image, const Coverage& text, int x, int baselineY, const float colour[3]);

}  // namespace content
