// The relief-mapped box's surface: a tileable field of spikes, stored as a
// height map (red, 1 = top), the tangent-space normal map derived from it,
// and a colour map that the relief shader looks up by the normal's x and y.
#include "picture_parts.h"

#include "random_stream.h"

#include <algorithm>
#include <cmath>

namespace content {

HeightField makeSpikeField(int size) {
  HeightField field(size);
  // A low, lumpy floor the spikes grow out of (periodic noise: tiles).
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double n = fractalNoise3(8.0 * x / size, 8.0 * y / size, 0.5, 4, 77, 8, 8);
      field.at(x, y) = float(0.04 + 0.14 * n);
    }
  RandomStream random(20260611);
  struct SpikeSet {
    int count;
    double minRadius, maxRadius, minHeight, maxHeight;
  };
  // Big spikes, then smaller ones in the gaps.
  const SpikeSet sets[3] = {{34, 0.09, 0.16, 0.75, 1.0}, {90, 0.05, 0.08, 0.4, 0.7}, {220, 0.022, 0.04, 0.2, 0.45}};
  for (const SpikeSet& set : sets) {
    for (int i = 0; i < set.count; ++i) {
      double cx = random.uniform() * size, cy = random.uniform() * size;
      double radius = random.range(set.minRadius, set.maxRadius) * size;
      double height = random.range(set.minHeight, set.maxHeight);
      double sharpness = random.range(2.0, 3.2);
      int reach = int(std::ceil(radius));
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          int px = int(std::floor(cx)) + dx, py = int(std::floor(cy)) + dy;
          double ddx = px + 0.5 - cx, ddy = py + 0.5 - cy;
          double d = std::sqrt(ddx * ddx + ddy * ddy) / radius;
          if (d >= 1.0) continue;
          // A concave cone: sharp tip, flaring base.
          float h = float(height * std::pow(1.0 - d, sharpness));
          float& cell = field.at(((px % size) + size) % size, ((py % size) + size) % size);
          cell = std::max(cell, h);
        }
    }
  }
  return field;
}

Image heightPicture(const HeightField& field) {
  Image image(field.size, field.size);
  for (int y = 0; y < field.size; ++y)
    for (int x = 0; x < field.size; ++x) {
      float h = field.at(x, y);
      image.set(x, y, h, h, h);
    }
  return image;
}

void surfaceNormal(const HeightField& field, int x, int y, double out[3]) {
  int s = field.size;
  double dx = 0.5 * (field.at((x + 1) % s, y) - field.at((x + s - 1) % s, y));
  double dy = 0.5 * (field.at(x, (y + 1) % s) - field.at(x, (y + s - 1) % s));
  double k = kReliefDepth * s;
  double n[3] = {-k * dx, k * dy, 1.0};
  double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int i = 0; i < 3; ++i) out[i] = n[i] / length;
}

Image normalPicture(const HeightField& field) {
  Image image(field.size, field.size);
  for (int y = 0; y < field.size; ++y)
    for (int x = 0; x < field.size; ++x) {
      double n[3];
      surfaceNormal(field, x, y, n);
      image.set(x, y, float(n[0] * 0.5 + 0.5), float(n[1] * 0.5 + 0.5), float(n[2] * 0.5 + 0.5));
    }
  return image;
}

Image slopeColourPicture(int size) {
  // The shader reads this at (n.x, n.y) with repeat: (u, v) stands for the
  // normal's slope relative to the nearest lattice point, so the picture is
  // a function of slope that wraps smoothly.
  struct Stop {
    double slope, r, g, b;
  };
  const Stop stops[] = {
      {0.00, 0.30, 0.36, 0.52},  // level ground and spike tips: cool steel
      {0.12, 0.18, 0.42, 0.62},
      {0.25, 0.10, 0.62, 0.70},  // flanks: teal
      {0.40, 0.85, 0.62, 0.26},  // steep: gold
      {0.55, 1.00, 0.84, 0.60},
      {0.71, 1.00, 0.95, 0.85},  // steepest: near white
  };
  Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size, v = (y + 0.5) / size;
      double dx = u - std::round(u), dy = v - std::round(v);
      double slope = std::sqrt(dx * dx + dy * dy);
      int i = 0;
      while (i < 4 && slope > stops[i + 1].slope) ++i;
      double t = std::clamp((slope - stops[i].slope) / (stops[i + 1].slope - stops[i].slope), 0.0, 1.0);
      t = smoothStep01(t);
      double r = stops[i].r + (stops[i + 1].r - stops[i].r) * t;
      double g = stops[i].g + (stops[i + 1].g - stops[i].g) * t;
      double b = stops[i].b + (stops[i + 1].b - stops[i].b) * t;
      // Faces turned one way glow warmer than those turned the other; the
      // tint uses sines of the coordinates so it wraps like the rest.
      double tint = 0.12 * (std::sin(2.0 * 3.14159265358979323846 * dx) + std::sin(2.0 * 3.14159265358979323846 * dy));
      image.set(x, y, float(std::clamp(r * (1.0 + tint), 0.0, 1.0)), float(g),
                float(std::clamp(b * (1.0 - tint), 0.0, 1.0)));
    }
  return image;
}

}  // namespace content
