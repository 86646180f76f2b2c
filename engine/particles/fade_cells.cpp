#include "engine/particles/fade_cells.h"

#include <cmath>

namespace {

int wrap(double value, int modulus) {
    double m = std::fmod(value, double(modulus));
    if (m < 0.0) m += modulus;
    int result = int(m);
    return result >= modulus ? 0 : result;
}

}  // namespace

FadeCell tarnFadeCell(float fade, int columns, int picture, int rows) {
    if (columns < 1) columns = 1;
    if (rows < 1) rows = 1;
    const double f = std::isfinite(fade) ? double(columns) * fade : 0.0;

    FadeCell cell{};
    cell.column0 = wrap(std::trunc(f), columns);
    cell.column1 = (cell.column0 + 1) % columns;
    // The fractional part as f - floor(f), so that it stays in 0..1 (and
    // the vertex alpha 1 - w with it) also for a negative fade.
    cell.weight = float(f - std::floor(f));
    cell.row = wrap(double(picture), rows);

    const int columnOf[2] = {cell.column0, cell.column1};
    for (int unit = 0; unit < 2; ++unit) {
        cell.s0[unit] = float(double(columnOf[unit]) / columns);
        cell.s1[unit] = float(double(columnOf[unit] + 1) / columns);
    }
    cell.t0 = float(double(cell.row) / rows);
    cell.t1 = float(double(cell.row + 1) / rows);
    return cell;
}

float tarnMaxFade(int columns) { return columns <= 1 ? 1.0f : float(double(columns - 1) / columns); }

double tarnRelativeDepth(const Camera* camera, Vec3 point) {
    const double vx = double(camera->target.x) - camera->eye.x;
    const double vy = double(camera->target.y) - camera->eye.y;
    const double vz = double(camera->target.z) - camera->eye.z;
    const double l2 = vx * vx + vy * vy + vz * vz;
    return (vx * (double(point.x) - camera->eye.x) + vy * (double(point.y) - camera->eye.y) +
            vz * (double(point.z) - camera->eye.z)) /
           l2;
}

float tarnFocusFadeOf(double r, float range, float maxFade) {
    // r |1/r - 1| is |1 - r| in front of the eye and -|1 - r| behind it;
    // written without the division it is also defined in the eye's plane.
    const double fade = r >= 0.0 ? std::fabs(1.0 - r) / range : -std::fabs(1.0 - r) / range;
    if (!(fade > 0.0)) return 0.0f;   // negative, zero or undefined
    return fade > maxFade ? maxFade : float(fade);
}

void tarnFocusFade(const TextureRef* sheet, const Vec3* positions, float* fade, int count, const Camera* camera,
                   float range) {
    const float maxFade = tarnMaxFade(sheet->columns);
    for (int i = 0; i < count; ++i)
        fade[i] = tarnFocusFadeOf(tarnRelativeDepth(camera, positions[i]), range, maxFade);
}

void tarnFocusFadeFront(const TextureRef* sheet, const Vec3* positions, float* fade, int count,
                        const Camera* camera, float range) {
    const float maxFade = tarnMaxFade(sheet->columns);
    for (int i = 0; i < count; ++i) {
        double r = tarnRelativeDepth(camera, positions[i]);
        if (r < 0.0) r = 0.0;
        fade[i] = tarnFocusFadeOf(r, range, maxFade);
    }
}
