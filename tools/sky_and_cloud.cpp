// The star sky inside the sky sphere and the cloud sprite.
#include "picture_parts.h"

#include "random_stream.h"
#include "synth_parts.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

struct Direction {
  double x, y, z;
};

// The sphere's mapping: s around the y axis from +z toward +x, t from the
// north pole (t = 0) to the south pole.
Direction directionAt(double s, double t) {
  double theta = 2.0 * kPi * s, phi = kPi * t;
  return {std::sin(theta) * std::sin(phi), std::cos(phi), std::sin(phi) * std::cos(theta)};
}

// 0 near the poles, 1 away from them: the sphere's first rings are thin
// fans that would pinch detail, so detail fades out there.
double poleCalm(double t) {
  double fromPole = std::min(t, 1.0 - t) * 64.0;  // in rings of the 64-ring sphere
  return smoothStep01(std::clamp((fromPole - 1.5) / 2.5, 0.0, 1.0));
}

}  // namespace

Image starSky(int width, int height) {
  Image image(width, height);
  // Background: a dim nebula from 3D noise, densest along a tilted band.
  const Direction band = {0.35, 0.80, -0.48};
  const float pole[3] = {0.012f, 0.014f, 0.030f};
  for (int y = 0; y < height; ++y) {
    double t = (y + 0.5) / height;
    double calm = poleCalm(t);
    for (int x = 0; x < width; ++x) {
      Direction d = directionAt((x + 0.5) / width, t);
      double n1 = fractalNoise3(3.0 * d.x + 10.0, 3.0 * d.y + 10.0, 3.0 * d.z + 10.0, 5, 11);
      double n2 = fractalNoise3(5.0 * d.x - 4.0, 5.0 * d.y + 2.0, 5.0 * d.z + 7.0, 4, 12);
      double bandDistance = std::fabs(d.x * band.x + d.y * band.y + d.z * band.z);
      double milky = std::exp(-bandDistance * bandDistance / 0.05);
      double cloud = std::pow(std::max(n1 - 0.35, 0.0) / 0.65, 1.6) * (0.35 + 0.65 * milky);
      double r = 0.012 + 0.42 * cloud * n2 * n2 + 0.06 * milky * n1;
      double g = 0.014 + 0.12 * cloud * (1.0 - n2) + 0.05 * milky * n1;
      double b = 0.030 + 0.50 * cloud * (1.0 - 0.6 * n2) + 0.09 * milky * n1;
      image.set(x, y, float(pole[0] + (r - pole[0]) * calm), float(pole[1] + (g - pole[1]) * calm),
                float(pole[2] + (b - pole[2]) * calm));
    }
  }
  // Stars: uniform on the sphere, splatted as round spots on the sphere
  // (wide in s near the poles), wrapping across s = 0/1.
  RandomStream random(4242);
  const double pixelAngle = kPi / height;
  for (int i = 0; i < 14000; ++i) {
    double y = random.range(-1.0, 1.0), a = random.range(0.0, 2.0 * kPi);
    double r = std::sqrt(1.0 - y * y);
    Direction star = {r * std::sin(a), y, r * std::cos(a)};
    double magnitude = random.uniform();
    // Most stars faint, a few bright (a steep power law, as in the real sky).
    double brightness = 0.05 + 0.45 * std::pow(magnitude, 3.0) + 1.8 * std::pow(magnitude, 24.0);
    double sigma = pixelAngle * (0.55 + 0.9 * std::pow(magnitude, 4.0));
    double temperature = random.uniform();
    float colour[3] = {float(0.8 + 0.25 * temperature), float(0.85 + 0.1 * temperature),
                       float(1.05 - 0.3 * temperature)};
    double s = std::atan2(star.x, star.z) / (2.0 * kPi);
    if (s < 0.0) s += 1.0;
    double t = std::acos(std::clamp(star.y, -1.0, 1.0)) / kPi;
    double calm = poleCalm(t);
    if (calm <= 0.0) continue;
    int cx = int(s * width), cy = int(t * height);
    int reachY = int(std::ceil(4.0 * sigma / pixelAngle)) + 1;
    double stretch = 1.0 / std::max(std::sin(kPi * t), 0.05);
    int reachX = std::min(width / 2, int(std::ceil(reachY * stretch)));
    for (int py = std::max(0, cy - reachY); py <= std::min(height - 1, cy + reachY); ++py) {
      for (int dx = -reachX; dx <= reachX; ++dx) {
        int px = ((cx + dx) % width + width) % width;
        Direction d = directionAt((px + 0.5) / width, (py + 0.5) / height);
        double cosine = std::clamp(d.x * star.x + d.y * star.y + d.z * star.z, -1.0, 1.0);
        double angle = std::acos(cosine);
        double w = brightness * calm * std::exp(-angle * angle / (2.0 * sigma * sigma));
        if (w > 0.002) image.add(px, py, colour[0], colour[1], colour[2], float(w));
      }
    }
  }
  return image;
}

Image cloudPuff(int size) {
  Image image(size, size);
  // Opacity reaches 0 at 7/8 of the half-size, leaving whole JPEG blocks
  // of exact black around the border.
  double radius = size * 0.5 * 0.875;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = (x + 0.5 - size * 0.5) / radius, dy = (y + 0.5 - size * 0.5) / radius;
      double r2 = dx * dx + dy * dy;
      if (r2 >= 1.0) continue;
      double n = fractalNoise3(4.0 * x / size, 4.0 * y / size, 1.7, 5, 31);
      double billow = fractalNoise3(2.0 * x / size + 5.0, 2.0 * y / size, 3.3, 3, 32);
      // The outline swells and shrinks with the noise; the hard mask keeps
      // everything beyond the radius at exactly 0.
      double swell = 0.55 + 0.55 * billow;
      double inner = std::max(0.0, 1.0 - r2 / (swell * swell));
      double mask = std::sqrt(1.0 - r2);
      double density = mask * std::pow(inner, 1.3) * (0.15 + 1.5 * n * n);
      density = 1.0 - std::exp(-2.2 * density);
      float value = float(std::clamp(density, 0.0, 1.0));
      image.set(x, y, value, value, value);
    }
  return image;
}

}  // namespace content
