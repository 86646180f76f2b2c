// Easing and wave curves that shape animation over demo time, and the
// table-driven sine.
#include <cmath>
#include <limits>

#include "app/errors.h"
#include "engine/geometry/math.h"

float tarnCosEase(float x) {
    if (x < 0) return 0.0f;
    if (x > 1) return 1.0f;
    return float(1.0 - (std::cos(kPi * x) * 0.5 + 0.5));
}

// 2048 samples of one sine period, built on first use. Per-particle and
// per-vertex oscillations cost a look-up and one interpolation this way.
static float sineTable[2048];
static bool sineTableBuilt = false;

float tarnSinTurns(float x) {
    if (!sineTableBuilt) {
        for (int k = 0; k < 2048; k++) sineTable[k] = float(std::sin(2.0 * kPi * k / 2048.0));
        sineTableBuilt = true;
    }
    double c = 2048.0 * x;
    if (!(std::fabs(c) < 2147483648.0)) {
        // Beyond the int range the truncation below would be undefined.
        // Removing whole periods keeps both the table index (mod 2048) and
        // the fraction; infinities and NaN have no sine.
        if (!std::isfinite(c)) return std::numeric_limits<float>::quiet_NaN();
        c = std::fmod(c, 2048.0);
    }
    int i = int(c);   // toward zero: negative x extrapolates along the segment
    double a = c - i;
    return float((1.0 - a) * sineTable[i & 2047] + a * sineTable[(i + 1) & 2047]);
}

float tarnTruncateTo(float a, float m) { return float(a - std::fmod(double(a), double(m))); }

float tarnPowerStep(float x, float p) {
    if (x >= 0.5f) return float(std::pow((x - 0.5) * 2.0, double(p)) * 0.5 + 0.5);
    return float(std::pow(2.0 * x, 1.0 / p) * 0.5);
}

float tarnWrap(float x, float m) {
    if (m <= 0) {
        fatalError("you so saki saki");
        // Reached only when fatal reports return: there is no [0, m) to
        // land in, so hand back the origin instead of looping.
        return 0.0f;
    }
    double v = x;
    // Raising x by m until it is non-negative, done in one exact step: a
    // loop would never end for x far below 0 (adding m no longer changes
    // it) or for x = -infinity. fmod is exact, so the result is the same
    // wherever the loop would have finished.
    if (v < 0) {
        v = std::fmod(v, double(m));
        if (v < 0) v += m;
    }
    // A remainder just below m can round up to m itself when it is stored
    // as a float (x = -1e-10, m = 1): that is a whole turn, so the place it
    // stands for is 0, and an index made from it stays inside the array.
    const float r = float(std::fmod(v, double(m)));
    return r < m ? r : 0.0f;
}

float tarnWobbleEase(float x, float k) {
    if (x < 0) x = 0;
    if (x > 1) x = 1;
    double oneMinus = 1.0 - x;
    return float((std::sin(double(k) * x - kPi / 2) + 1.0) * oneMinus * oneMinus * 0.25 +
                 tarnCosEase(float(std::sqrt(double(x)))));
}

float tarnSoftRamp(float x) {
    if (x < 0) return 0.0f;
    if (x < 0.5f) return float(double(x) * x);
    return float(x - 0.25);
}

float tarnTriangleWave(float x) {
    double t = std::fmod(std::fabs(double(x)), 2.0);
    if (t > 1) t = 2.0 - t;
    return float((t - 0.5) * 2.0);
}

float tarnTriangle01(float x) {
    double t = std::fmod(double(x), 1.0);
    if (t > 0.5) t = 1.0 - t;
    return float(2.0 * t);
}

float tarnPulse16(float x) {
    double t = std::fmod(std::fmod(double(x), 16.0) + 16.0, 16.0);
    if (!(t >= 0 && t < 16)) return 0.0f;   // NaN has no integer part
    switch (int(t)) {
        case 7: return float(t - 7.0);
        case 8: case 9: case 10: case 11: case 12: case 13: case 14: return 1.0f;
        case 15: return float(16.0 - t);
        default: return 0.0f;
    }
}

float tarnSignedPow(float x, float p) {
    if (x < 0) return float(-std::pow(-double(x), double(p)));
    if (x == 0) return 0.0f;
    return float(std::pow(double(x), double(p)));
}
