// Building blocks of the soundtrack synthesiser: the mix buffers, a
// band-limited sawtooth, a state-variable filter and small helpers.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace content {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// The whole piece is mixed into these buffers, then reverb and echo are
// run over their sends. `duck` is the side-chain gain that the kick drum
// pushes down; melodic parts multiply by it so the beat breathes.
struct Mix {
  size_t frames = 0;
  std::vector<float> left, right, reverbSend, echoSend, duck;

  explicit Mix(size_t frameCount)
      : frames(frameCount), left(frameCount), right(frameCount), reverbSend(frameCount),
        echoSend(frameCount), duck(frameCount, 1.0f) {}

  static size_t frameAt(double seconds) {
    return seconds <= 0.0 ? 0 : size_t(std::llround(seconds * kSampleRate));
  }
};

// Where a voice sits in the stereo field: constant-power gains from a pan
// position in -1 (left) .. 1 (right).
struct PanGains {
  double left, right;
  explicit PanGains(double pan) {
    double angle = (pan + 1.0) * 0.25 * kPi;
    left = std::cos(angle);
    right = std::sin(angle);
  }
};

// Sawtooth with polyBLEP corrections at the wrap, so high notes do not fold
// aliases down into the spectrum the show's effects listen to.
struct SawOscillator {
  double phase = 0.0;
  double next(double hz) {
    double inc = hz / kSampleRate;
    double value = 2.0 * phase - 1.0;
    if (phase < inc) {
      double t = phase / inc;
      value -= t + t - t * t - 1.0;
    } else if (phase > 1.0 - inc) {
      double t = (phase - 1.0) / inc;
      value -= t * t + t + t + 1.0;
    }
    phase += inc;
    if (phase >= 1.0) phase -= 1.0;
    return value;
  }
};

// Topology-preserving state-variable filter (low, band and high outputs of
// one 12 dB/octave section). Coefficients are set explicitly so that voices
// with sweeping cutoffs can refresh them every few samples.
struct StateVariableFilter {
  double a1 = 0, a2 = 0, a3 = 0, k = 1.0;
  double ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;

  void set(double cutoffHz, double q) {
    double limited = std::fmin(std::fmax(cutoffHz, 10.0), kSampleRate * 0.45);
    double g = std::tan(kPi * limited / kSampleRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void process(double input) {
    double v3 = input - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
  }
};

// Attack / hold / exponential-release envelope of a note of given length.
inline double noteEnvelope(double t, double length, double attack, double release) {
  if (t < 0.0) return 0.0;
  double rise = attack > 0.0 ? std::fmin(t / attack, 1.0) : 1.0;
  if (t <= length) return rise;
  double fall = 1.0 - (t - length) / release;
  return fall > 0.0 ? rise * fall * fall : 0.0;
}

}  // namespace content
