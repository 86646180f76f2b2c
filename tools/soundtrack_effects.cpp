// Room and echo over the send buses, then the master stage: gain, a soft
// limiter that only touches the loudest peaks, and a last fade so the file
// ends in silence.
#include "soundtrack.h"
#include "synth_parts.h"

#include <cmath>
#include <vector>

namespace content {
namespace {

struct Comb {
  std::vector<float> buffer;
  size_t index = 0;
  double store = 0.0;
  explicit Comb(size_t length) : buffer(length) {}
  double process(double input, double feedback, double damp) {
    double output = buffer[index];
    store = output * (1.0 - damp) + store * damp;
    buffer[index] = float(input + store * feedback);
    if (++index == buffer.size()) index = 0;
    return output;
  }
};

struct Allpass {
  std::vector<float> buffer;
  size_t index = 0;
  explicit Allpass(size_t length) : buffer(length) {}
  double process(double input) {
    double delayed = buffer[index];
    double output = delayed - input;
    buffer[index] = float(input + delayed * 0.5);
    if (++index == buffer.size()) index = 0;
    return output;
  }
};

// A small Schroeder-Moorer hall: parallel damped combs, then allpasses,
// with the right side's delays a little longer for width.
void addReverb(Mix& mix) {
  static const size_t kCombs[6] = {1557, 1617, 1491, 1422, 1277, 1356};
  static const size_t kAllpasses[2] = {556, 441};
  const size_t spread = 23;
  std::vector<Comb> combsLeft, combsRight;
  std::vector<Allpass> allLeft, allRight;
  for (size_t length : kCombs) {
    combsLeft.emplace_back(length);
    combsRight.emplace_back(length + spread);
  }
  for (size_t length : kAllpasses) {
    allLeft.emplace_back(length);
    allRight.emplace_back(length + spread);
  }
  const double feedback = 0.86, damp = 0.35, wet = 0.11;
  for (size_t i = 0; i < mix.frames; ++i) {
    double input = mix.reverbSend[i];
    double left = 0.0, right = 0.0;
    for (size_t c = 0; c < combsLeft.size(); ++c) {
      left += combsLeft[c].process(input, feedback, damp);
      right += combsRight[c].process(input, feedback, damp);
    }
    for (size_t a = 0; a < allLeft.size(); ++a) {
      left = allLeft[a].process(left);
      right = allRight[a].process(right);
    }
    mix.left[i] += float(wet * left);
    mix.right[i] += float(wet * right);
  }
}

// Ping-pong echo of a dotted eighth of the double-time groove (375 ms),
// darkened on every repeat.
void addEcho(Mix& mix) {
  const size_t delay = size_t(0.375 * kSampleRate);
  std::vector<float> lineLeft(delay), lineRight(delay);
  double toneLeft = 0.0, toneRight = 0.0;
  size_t index = 0;
  for (size_t i = 0; i < mix.frames; ++i) {
    double outLeft = lineLeft[index], outRight = lineRight[index];
    toneLeft += 0.35 * (outLeft - toneLeft);
    toneRight += 0.35 * (outRight - toneRight);
    lineLeft[index] = float(mix.echoSend[i] + 0.42 * toneRight);
    lineRight[index] = float(0.42 * toneLeft);
    if (++index == delay) index = 0;
    mix.left[i] += float(0.5 * outLeft);
    mix.right[i] += float(0.5 * outRight);
  }
}

// Peaks approach the ceiling but never pass it. The ceiling sits below full
// scale because MP3 coding lets the decoded wave overshoot a little.
double softLimit(double x) {
  const double ceiling = 0.89, knee = 0.7;
  double magnitude = std::fabs(x);
  if (magnitude <= knee) return x;
  double shaped = knee + (ceiling - knee) * std::tanh((magnitude - knee) / (ceiling - knee));
  return x < 0.0 ? -shaped : shaped;
}

}  // namespace

// Fourth-order Butterworth low-pass (two state-variable sections) at the top
// of what the MP3 encoder keeps: the encoder drops the band above anyway,
// and taking it out here, before the limiter, keeps the decoded wave within
// full scale instead of overshooting where the encoder cut.
void bandLimit(std::vector<float>& channel) {
  StateVariableFilter first, second;
  first.set(18500.0, 0.5412);
  second.set(18500.0, 1.3066);
  for (float& sample : channel) {
    first.process(sample);
    second.process(first.low);
    sample = float(second.low);
  }
}

void applyEffectsAndMaster(Mix& mix) {
  addEcho(mix);
  addReverb(mix);
  bandLimit(mix.left);
  bandLimit(mix.right);
  const double gain = 0.72;
  const double fadeSeconds = 2.5;
  size_t fadeStart = mix.frames - size_t(fadeSeconds * kSampleRate);
  for (size_t i = 0; i < mix.frames; ++i) {
    double fade = i < fadeStart ? 1.0 : 1.0 - double(i - fadeStart) / double(mix.frames - fadeStart);
    mix.left[i] = float(softLimit(gain * mix.left[i]) * fade);
    mix.right[i] = float(softLimit(gain * mix.right[i]) * fade);
  }
}

}  // namespace content
