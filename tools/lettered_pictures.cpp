// Pictures with lettering: the closing credits, the set-up dialog's title
// and the bitmap font.
#include "lettering.h"
#include "picture_parts.h"

#include "random_stream.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

const char* const kBoldFont = CONTENT_FONT_BOLD;
const char* const kRegularFont = CONTENT_FONT_REGULAR;

// Separable box blur, three passes: close to a Gaussian glow.
std::vector<float> glow(const Coverage& text, int radius) {
  // Three passes of radius r spread ink by up to 3r pixels, but the halo cannot leave the coverage
  // box. For 170-pixel lettering with radius 14 the spread is 42, which fits setText's margin of
  // 170 / 4 + 2 = 44.
  std::vector<float> a = text.alpha, b(a.size());
  int w = text.width, h = text.height;
  for (int pass = 0; pass < 3; ++pass) {
    // Rows are blurred from a into b and columns from b back into a; working in place would feed
    // already blurred values into later sums.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double sum = 0.0;
        for (int k = -radius; k <= radius; ++k) {
          // Samples beyond the edge repeat the border pixel, so the divisor 2 * radius + 1 holds
          // there too.
          int xx = std::clamp(x + k, 0, w - 1);
          sum += a[size_t(y) * size_t(w) + size_t(xx)];
        }
        b[size_t(y) * size_t(w) + size_t(x)] = float(sum / (2 * radius + 1));
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double sum = 0.0;
        for (int k = -radius; k <= radius; ++k) {
          int yy = std::clamp(y + k, 0, h - 1);
          sum += b[size_t(yy) * size_t(w) + size_t(x)];
        }
        a[size_t(y) * size_t(w) + size_t(x)] = float(sum / (2 * radius + 1));
      }
  }
  return a;
}

// Paints text centred on centreX with a coloured glow behind it.
void paintGlowingText(Image& image, const Coverage& text, int centreX, int baselineY, const float colour[3],
                      const float glowColour[3], int glowRadius, float glowStrength) {
  int left, top, right, bottom;
  // Text without ink paints nothing and is not reported as an error.
  if (!inkBounds(text, left, top, right, bottom)) return;
  // Centres the ink, not the box. With ink in columns 44 to 643 and centreX 640, x0 is 640 - 344 =
  // 296, and the ink covers 340 to 939.
  int x0 = centreX - (left + right + 1) / 2;
  int y0 = baselineY - text.baseline;
  // The halo goes on first, so that the solid letters blended afterwards cover it.
  if (glowRadius > 0) {
    std::vector<float> halo = glow(text, glowRadius);
    for (int y = 0; y < text.height; ++y)
      for (int x = 0; x < text.width; ++x) {
        int px = x0 + x, py = y0 + y;
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        float a = halo[size_t(y) * size_t(text.width) + size_t(x)] * glowStrength;
        image.add(px, py, glowColour[0], glowColour[1], glowColour[2], a);
      }
  }
  paintText(image, text, x0, baselineY, colour);
}

// Deep-space backdrop shared by the credits and the title: a vertical
// gradient, a soft nebula and a scatter of stars.
void paintBackdrop(Image& image, uint64_t seed, double starDensity) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      double v = double(y) / image.height;
      // Both coordinates are divided by the height, so the clouds keep their proportions in a wide
      // picture.
      double n = fractalNoise3(3.0 * x / image.height, 3.0 * y / image.height, 0.3, 5, seed);
      // Noise up to 0.4 leaves clear sky, and the power softens the cloud edges: 0.55 gives 0.25
      // to the power 1.5, or 0.125.
      double cloud = std::pow(std::max(n - 0.4, 0.0) / 0.6, 1.5);
      image.set(x, y, float(0.015 + 0.03 * v + 0.16 * cloud), float(0.02 + 0.02 * v + 0.05 * cloud),
                float(0.06 + 0.05 * (1.0 - v) + 0.22 * cloud));
    }
  RandomStream random(seed);
  // The count follows the area: 1280 x 720 at a density of 0.0015 gives 1382 stars.
  int stars = int(image.width * image.height * starDensity);
  for (int i = 0; i < stars; ++i) {
    // A star takes three draws in a fixed order: x, y, then brightness. An extra draw or a new
    // order would change the sky made from the same seed.
    double sx = random.uniform() * image.width, sy = random.uniform() * image.height;
    // The fifth power makes bright stars rare: a draw of 0.5 gives only 0.225.
    double brightness = 0.2 + 0.8 * std::pow(random.uniform(), 5.0);
    double sigma = 0.5 + 0.6 * brightness;
    for (int y = int(sy) - 3; y <= int(sy) + 3; ++y)
      for (int x = int(sx) - 3; x <= int(sx) + 3; ++x) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
        float w = float(brightness * std::exp(-(dx * dx + dy * dy) / (2.0 * sigma * sigma)));
        image.add(x, y, 0.9f, 0.93f, 1.0f, w);
      }
  }
}

}  // namespace

// The three texts are set before the first is painted, so a font failure returns with just the
// backdrop in out.
bool creditsPicture(int width, int height, Image& out, std::string& error) {
  out = Image(width, height);
  paintBackdrop(out, 91, 0.0015);
  Coverage title, engine, made;
  // Sizes, spacing and glow radii are given for a height of 720 and scale with it, while positions
  // are fractions of the picture.
  double scale = height / 720.0;
  if (!setText(kBoldFont, int(170 * scale), "Velotrine", 2.0 * scale, title, error) ||
      !setText(kRegularFont, int(40 * scale), "runs on the TARN engine", 1.0 * scale, engine, error) ||
      !setText(kRegularFont, int(40 * scale), "music and pictures made in code", 1.0 * scale, made, error))
    return false;
  const float white[3] = {0.97f, 0.98f, 1.0f};
  const float cyan[3] = {0.25f, 0.75f, 1.0f};
  const float soft[3] = {0.75f, 0.82f, 0.95f};
  const float gold[3] = {1.0f, 0.7f, 0.3f};
  int centre = width / 2;
  paintGlowingText(out, title, centre, int(height * 0.50), white, cyan, int(14 * scale), 1.4f);
  // A thin rule between the title and the lines below it.
  int ruleY = int(height * 0.58);
  for (int x = int(width * 0.3); x < int(width * 0.7); ++x) {
    // Half a sine wave fades the rule out at both ends; at x = 640 in a 1280-wide picture it peaks
    // at 1, adding 0.8 of the gold.
    double fade = std::sin(3.14159265358979323846 * (x - width * 0.3) / (width * 0.4));
    // The added 1 keeps the rule at least one row thick in small pictures; at height 720 it is
    // three rows.
    for (int dy = 0; dy < int(2 * scale) + 1; ++dy) out.add(x, ruleY + dy, gold[0], gold[1], gold[2], float(0.8 * fade));
  }
  paintGlowingText(out, engine, centre, int(height * 0.68), soft, gold, int(6 * scale), 0.5f);
  paintGlowingText(out, made, centre, int(height * 0.76), soft, gold, int(6 * scale), 0.5f);
  return true;
}

// The text sizes and positions below are absolute pixels for this 320 x 100 picture, so a change
// of size means changing them too.
bool titlePicture(Image& out, std::string& error) {
  out = Image(320, 100);
  paintBackdrop(out, 17, 0.004);
  Coverage title, engine;
  if (!setText(kBoldFont, 50, "Velotrine", 1.0, title, error) ||
      !setText(kRegularFont, 13, "a TARN engine show", 1.0, engine, error))
    return false;
  const float white[3] = {0.97f, 0.98f, 1.0f};
  const float cyan[3] = {0.25f, 0.75f, 1.0f};
  const float soft[3] = {0.8f, 0.84f, 0.95f};
  paintGlowingText(out, title, 160, 62, white, cyan, 5, 1.3f);
  paintText(out, engine, 160 - engine.width / 2, 89, soft);
  return true;
}

// cellMap must hold at least 64 characters. A size of 512 gives 64-pixel cells, 44-pixel lettering
// and a baseline 48 rows below the cell's top.
bool fontPicture(int size, const char* cellMap, Image& out, std::string& error) {
  out = Image(size, size);
  int cell = size / 8;
  int pixelSize = cell * 11 / 16;
  int baseline = cell * 3 / 4;
  for (int index = 0; index < 64; ++index) {
    Coverage glyph;
    char text[2] = {cellMap[index], 0};
    if (!setText(kBoldFont, pixelSize, text, 0.0, glyph, error)) return false;
    int left, top, right, bottom;
    // One blank character, such as a space, fails the whole picture.
    if (!inkBounds(glyph, left, top, right, bottom)) {
      error = std::string("the font has no ink for '") + text + "'";
      return false;
    }
    // Cells fill row by row: index 33 lands in column 1 of row 4.
    int cellX = (index % 8) * cell, cellY = (index / 8) * cell;
    // Centred in the cell: the bitmap-font routine spaces glyphs as if
    // their ink sits in the middle of the cell.
    int x0 = cellX + cell / 2 - (left + right + 1) / 2;
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x) {
        float a = glyph.at(x, y);
        if (a <= 0.0f) continue;
        int px = x0 + x, py = cellY + baseline - glyph.baseline + y;
        // Ink stays inside its own cell, one pixel clear of the edges.
        if (px <= cellX || py <= cellY || px >= cellX + cell - 1 || py >= cellY + cell - 1) continue;
        // The clipping above keeps glyphs apart, so a pixel is added to at most once and ends up
        // holding the plain coverage in the three channels.
        out.add(px, py, 1.0f, 1.0f, 1.0f, a);
      }
  }
  return true;
}

}  // namespace content
