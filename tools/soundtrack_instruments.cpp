// Instruments of the soundtrack: subtractive and FM voices and synthetic
// drums. Everything is computed from the note's parameters and a seeded
// noise stream, so a note sounds the same on every run.
#include "soundtrack_instruments.h"

#include "random_stream.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Half-open frame range [begin, end) that one note writes into the mix.
struct VoiceSpan {
  size_t begin, end;
};

// Turns seconds into frames. The end is clamped to the mix length, so a note running past it is
// cut short, and begin is then clamped to end, so a note starting beyond the mix yields an empty
// span and the caller's loop never runs.
VoiceSpan spanFor(const Mix& mix, double time, double length) {
  size_t begin = Mix::frameAt(time);
  size_t end = std::min(mix.frames, Mix::frameAt(time + length));
  if (begin > end) begin = end;
  return {begin, end};
}

// Six detuned square waves: the metallic core of hats, ride and crash.
struct MetalTone {
  // Phases are counted in cycles and stay in [0, 1).
  double phases[6] = {0, 0, 0, 0, 0, 0};
  // One subtraction is enough to wrap a phase as long as no step reaches a full cycle. At scale 18
  // the top square runs at 800 * 18 = 14400 Hz, about 0.33 cycles per frame at 44.1 kHz. Dividing
  // the sum by six keeps the result in [-1, 1].
  double next(double scale) {
    static const double kRatios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) {
      phases[i] += kRatios[i] * scale / kSampleRate;
      if (phases[i] >= 1.0) phases[i] -= 1.0;
      sum += phases[i] < 0.5 ? 1.0 : -1.0;
    }
    return sum / 6.0;
  }
};

// Adds to the dry channels only, so overlapping notes sum. Reverb and echo sends are written
// separately by each instrument.
inline void addStereo(Mix& mix, size_t i, double left, double right) {
  mix.left[i] += float(left);
  mix.right[i] += float(right);
}

}  // namespace

// Writes a gain curve into the duck bus and makes no sound. Pad, bass, pluck and lead read that
// bus while they render, so the ducks covering a note must be placed before the note is played.
void duckAt(Mix& mix, double time, double depth) {
  VoiceSpan span = spanFor(mix, time, 0.45);
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // The dip ramps in over 10 ms rather than jumping, then recovers exponentially. With depth 0.6
    // the gain is 1.0 at the start, 0.4 at 10 ms and about 0.78 at 120 ms.
    double dip = t < 0.01 ? t / 0.01 : std::exp(-(t - 0.01) / 0.11);
    float gain = float(1.0 - depth * dip);
    // Overlapping ducks keep the deeper gain instead of multiplying, so two close hits do not push
    // the level below what either asks for.
    mix.duck[i] = std::min(mix.duck[i], gain);
  }
}

void playKick(Mix& mix, double time, double velocity) {
  VoiceSpan span = spanFor(mix, time, 0.6);
  double phase = 0.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // The pitch drops from 46 + 130 + 20 = 196 Hz at the hit towards 46 Hz: the fast term gives
    // the knock, the slower one bends the tail.
    double hz = 46.0 + 130.0 * std::exp(-t / 0.028) + 20.0 * std::exp(-t / 0.12);
    // Phase is accumulated frame by frame because the frequency changes; computing it as hz * t
    // would bend the pitch wrongly.
    phase += 2.0 * kPi * hz / kSampleRate;
    double body = std::sin(phase) * std::fmin(t / 0.0015, 1.0) * std::exp(-t / 0.2);
    // Soft saturation thickens the body while full scale stays at 1: an input of 0.5 comes out
    // near 0.76, an input of 1 stays 1.
    double shaped = std::tanh(1.8 * body) / std::tanh(1.8);
    double out = 0.5 * velocity * shaped;
    addStereo(mix, i, out, out);
    mix.reverbSend[i] += float(0.02 * out);
  }
}

void playSnare(Mix& mix, double time, double velocity, uint64_t seed) {
  VoiceSpan span = spanFor(mix, time, 0.5);
  RandomStream noise(seed);
  StateVariableFilter tone, air;
  tone.set(3600.0, 0.6);
  air.set(7000.0, 0.7);
  double p1 = 0, p2 = 0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    p1 += 2.0 * kPi * (182.0 + 40.0 * std::exp(-t / 0.01)) / kSampleRate;
    p2 += 2.0 * kPi * 331.0 / kSampleRate;
    double body = (0.7 * std::sin(p1) + 0.35 * std::sin(p2)) * std::exp(-t / 0.055);
    // One noise sample feeds both filters, so the band and the high part are shaped from the same
    // noise. The rattle decays more slowly than the drum body (0.13 s against 0.055 s), which
    // leaves noise as the tail.
    double n = noise.bipolar();
    tone.process(n);
    air.process(n);
    double rattle = (1.3 * tone.band + 0.35 * air.high) * std::exp(-t / 0.13);
    double out = velocity * (0.4 * body + 0.6 * rattle) * std::fmin(t / 0.001, 1.0);
    addStereo(mix, i, out, out);
    mix.reverbSend[i] += float(0.22 * out);
  }
}

void playClap(Mix& mix, double time, double velocity, uint64_t seed) {
  VoiceSpan span = spanFor(mix, time, 0.45);
  RandomStream noise(seed);
  StateVariableFilter band;
  band.set(2400.0, 1.2);
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // Three quick slaps, then the room.
    double env = 0.0;
    // Slaps start at 0, 11 and 22 ms. Taking the largest instead of the sum keeps each peak at 1:
    // at 11 ms the first has fallen to about 0.16 when the second restarts at full level.
    for (int k = 0; k < 3; ++k) {
      double tk = t - 0.011 * k;
      if (tk >= 0.0) env = std::fmax(env, std::exp(-tk / 0.006));
    }
    // The tail begins together with the third slap, not before it, so the gaps between the slaps
    // stay audible.
    double tail = t >= 0.022 ? std::exp(-(t - 0.022) / 0.09) : 0.0;
    band.process(noise.bipolar());
    double out = velocity * band.band * (env + 0.7 * tail) * 0.9;
    addStereo(mix, i, out * 0.9, out);
    mix.reverbSend[i] += float(0.3 * out);
  }
}

void playHat(Mix& mix, double time, double velocity, bool open, double pan, uint64_t seed) {
  double decay = open ? 0.22 : 0.032;
  VoiceSpan span = spanFor(mix, time, open ? 0.9 : 0.2);
  RandomStream noise(seed);
  MetalTone metal;
  StateVariableFilter high1, high2;
  high1.set(7800.0, 0.7);
  high2.set(6500.0, 0.7);
  PanGains gains(pan);
  // A constant factor per frame replaces an exponential call per frame. The level falls to 1/e
  // after decay seconds, about 1411 frames for a closed hat at 44.1 kHz.
  const double decayStep = std::exp(-1.0 / (decay * kSampleRate));
  double level = 1.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    double source = 0.55 * noise.sign() + 0.4 * metal.next(18.0);
    high1.process(source);
    // The second high-pass is fed by the first one's output, so the two slopes add up and little
    // low end from the squares is left.
    high2.process(high1.high);
    level *= decayStep;
    double out = velocity * high2.high * level * std::fmin(t / 0.0008, 1.0);
    addStereo(mix, i, out * gains.left, out * gains.right);
    mix.reverbSend[i] += float(0.06 * out);
  }
}

void playRide(Mix& mix, double time, double velocity, uint64_t seed) {
  VoiceSpan span = spanFor(mix, time, 1.6);
  RandomStream noise(seed);
  MetalTone metal;
  StateVariableFilter high, bell;
  high.set(5500.0, 0.7);
  bell.set(9500.0, 4.0);
  const double decayStep = std::exp(-1.0 / (0.45 * kSampleRate));
  double level = 1.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double source = 0.4 * noise.bipolar() + 0.8 * metal.next(14.0);
    // Both filters take the raw source side by side, unlike the hat's chain: the high-pass gives
    // the wash and the narrow band at 9500 Hz the ping.
    high.process(source);
    bell.process(source);
    level *= decayStep;
    double out = velocity * (0.8 * high.high + 0.5 * bell.band) * level;
    addStereo(mix, i, out * 0.8, out);
    mix.reverbSend[i] += float(0.12 * out);
  }
}

void playCrash(Mix& mix, double time, double velocity, uint64_t seed) {
  VoiceSpan span = spanFor(mix, time, 4.5);
  // Each side gets its own noise stream, and slightly different metal scales below, so left and
  // right differ and the crash sounds wide. One seed still fixes both.
  RandomStream noiseLeft(seed), noiseRight(seed ^ 0x5A5A5A5Aull);
  MetalTone metalLeft, metalRight;
  StateVariableFilter highLeft, highRight;
  highLeft.set(4200.0, 0.6);
  highRight.set(4200.0, 0.6);
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // The wash holds its full level for a moment before it decays, so the
    // burst of brightness lasts a few video frames.
    double after = std::fmax(t - 0.07, 0.0);
    // Half of the level decays quickly and half slowly, so a sharp burst leaves a long shimmer. At
    // 0.37 s, which is 0.3 s after the hold, the envelope is about 0.59.
    double env = std::fmin(t / 0.002, 1.0) * (0.5 * std::exp(-after / 0.3) + 0.5 * std::exp(-after / 1.4));
    double sl = 0.85 * noiseLeft.sign() + 0.3 * metalLeft.next(11.0);
    double sr = 0.85 * noiseRight.sign() + 0.3 * metalRight.next(11.3);
    highLeft.process(sl);
    highRight.process(sr);
    // Rounding off the filtered noise's tallest spikes keeps its energy
    // and lowers its peaks: loud wash, little risk of clipping.
    double outLeft = velocity * env * std::tanh(1.6 * highLeft.high);
    double outRight = velocity * env * std::tanh(1.6 * highRight.high);
    addStereo(mix, i, outLeft, outRight);
    mix.reverbSend[i] += float(0.12 * (outLeft + outRight));
  }
}

void playRiser(Mix& mix, double start, double end, double velocity, uint64_t seed) {
  // If end equals start the span is empty, so the division by length in the loop is never reached.
  VoiceSpan span = spanFor(mix, start, end - start);
  RandomStream noiseLeft(seed), noiseRight(seed + 1);
  StateVariableFilter left, right, airLeft, airRight;
  double length = end - start;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    double x = t / length;
    // Filter coefficients are refreshed every 32 frames to save work. Counting from span.begin
    // makes the first frame set them before any sample is processed.
    if ((i - span.begin) % 32 == 0) {
      // The sweep is even in pitch rather than in hertz: halfway through it stands at about 2050
      // Hz, the geometric mean of 350 and 12000.
      double cutoff = 350.0 * std::pow(12000.0 / 350.0, x);
      left.set(cutoff, 2.5);
      right.set(cutoff * 1.03, 2.5);
      airLeft.set(cutoff, 0.7);
      airRight.set(cutoff * 1.03, 0.7);
    }
    double nl = noiseLeft.bipolar(), nr = noiseRight.bipolar();
    left.process(nl);
    right.process(nr);
    airLeft.process(nl);
    airRight.process(nr);
    // The cube holds the build-up back (one eighth of the level at the midpoint), and the last
    // factor closes the sound over the final 10 ms so it does not stop with a click.
    double env = velocity * x * x * x * std::fmin((length - t) / 0.01, 1.0);
    addStereo(mix, i, env * (left.band + 0.8 * airLeft.high * x), env * (right.band + 0.8 * airRight.high * x));
    mix.reverbSend[i] += float(0.2 * env * left.band);
  }
}

void playFall(Mix& mix, double start, double length, double velocity, uint64_t seed) {
  VoiceSpan span = spanFor(mix, start, length);
  RandomStream noiseLeft(seed), noiseRight(seed + 1);
  StateVariableFilter left, right;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    double x = t / length;
    if ((i - span.begin) % 32 == 0) {
      // The riser's sweep in reverse, passing 1500 Hz at the midpoint.
      double cutoff = 9000.0 * std::pow(250.0 / 9000.0, x);
      left.set(cutoff, 1.8);
      right.set(cutoff * 0.97, 1.8);
    }
    left.process(noiseLeft.bipolar());
    right.process(noiseRight.bipolar());
    double env = velocity * (1.0 - x) * (1.0 - x) * std::fmin(t / 0.005, 1.0);
    addStereo(mix, i, env * left.band, env * right.band);
    mix.reverbSend[i] += float(0.3 * env * (left.band + right.band));
  }
}

// The span runs on past chord.length by the release, so successive chords can overlap. The chord
// needs at least one note, because the level is divided by the square root of the note count.
void playPad(Mix& mix, const PadChord& chord) {
  const double attack = 1.2, release = 1.8;
  VoiceSpan span = spanFor(mix, chord.start, chord.length + release);
  // Two saws per side, detuned against each other, for a slow chorus.
  static const double kDetuneCents[4] = {-9.0, 4.0, 8.0, -3.0};
  size_t voices = chord.notes.size();
  // Four oscillators per note, stored at n * 4 + d: d of 0 and 1 go left, 2 and 3 go right.
  std::vector<SawOscillator> saws(voices * 4);
  // Scattered but fixed starting phases (0, 0.919, 0.838, ...) keep the saws from all jumping on
  // the same frame at the onset, and stay repeatable.
  for (size_t v = 0; v < saws.size(); ++v) saws[v].phase = double((v * 7919) % 1000) / 1000.0;
  StateVariableFilter l1, l2, r1, r2;
  std::vector<double> hz(voices * 4);
  for (size_t n = 0; n < voices; ++n)
    for (int d = 0; d < 4; ++d) hz[n * 4 + d] = midiToHz(chord.notes[n]) * std::pow(2.0, kDetuneCents[d] / 1200.0);
  // Eight saws a note side by side add up quickly: scaled to sit under the beat.
  double level = 0.16 * chord.level / std::sqrt(double(voices));
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    if ((i - span.begin) % 32 == 0) {
      // Held at 1 during the release, so the cutoff rests at cutoffTo while the chord fades.
      double x = std::fmin(t / chord.length, 1.0);
      double cutoff = chord.cutoffFrom * std::pow(chord.cutoffTo / chord.cutoffFrom, x);
      // The slow wobble follows absolute time, not time within the note, so it carries on smoothly
      // from one chord to the next.
      cutoff *= 1.0 + 0.12 * std::sin(2.0 * kPi * 0.13 * (chord.start + t));
      l1.set(cutoff, 0.8);
      l2.set(cutoff, 0.6);
      r1.set(cutoff * 1.02, 0.8);
      r2.set(cutoff * 1.02, 0.6);
    }
    double sl = 0.0, sr = 0.0;
    for (size_t n = 0; n < voices; ++n) {
      sl += saws[n * 4 + 0].next(hz[n * 4 + 0]) + saws[n * 4 + 1].next(hz[n * 4 + 1]);
      sr += saws[n * 4 + 2].next(hz[n * 4 + 2]) + saws[n * 4 + 3].next(hz[n * 4 + 3]);
    }
    l1.process(sl);
    l2.process(l1.low);
    r1.process(sr);
    r2.process(r1.low);
    double env = level * noteEnvelope(t, chord.length, attack, release) * mix.duck[i];
    addStereo(mix, i, env * l2.low, env * r2.low);
    mix.reverbSend[i] += float(0.35 * env * (l2.low + r2.low));
  }
}

void playBass(Mix& mix, double time, double length, int note, double velocity, double brightness) {
  VoiceSpan span = spanFor(mix, time, length + 0.15);
  SawOscillator saw;
  StateVariableFilter filter;
  double hz = midiToHz(note), phase = 0.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // At brightness 1 the cutoff falls from 1270 Hz towards 370 Hz, giving each note a short bite.
    if ((i - span.begin) % 16 == 0) filter.set(120.0 + brightness * (250.0 + 900.0 * std::exp(-t / 0.09)), 0.9);
    phase += 2.0 * kPi * hz / kSampleRate;
    filter.process(saw.next(hz));
    // The sine bypasses the filter, so the fundamental stays solid however dark the saw becomes.
    double tone = std::sin(phase) + 0.55 * filter.low;
    double env = velocity * noteEnvelope(t, length, 0.004, 0.12) * mix.duck[i];
    double out = 0.26 * std::tanh(1.3 * tone) * env;
    addStereo(mix, i, out, out);
  }
}

void playPluck(Mix& mix, double time, int note, double velocity, double cutoff, double pan) {
  VoiceSpan span = spanFor(mix, time, 0.7);
  SawOscillator saw, sub;
  StateVariableFilter filter;
  PanGains gains(pan);
  double hz = midiToHz(note);
  const double decayStep = std::exp(-1.0 / (0.16 * kSampleRate));
  double decay = 1.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    if ((i - span.begin) % 16 == 0) filter.set(cutoff * (0.5 + 2.5 * std::exp(-t / 0.06)), 1.4);
    // The second saw sits an octave down and about 12 cents sharp, so it beats slowly against the
    // first.
    filter.process(0.7 * saw.next(hz) + 0.3 * sub.next(hz * 0.5035));
    decay *= decayStep;
    double env = velocity * std::fmin(t / 0.002, 1.0) * decay * mix.duck[i];
    double out = 0.3 * filter.low * env;
    addStereo(mix, i, out * gains.left, out * gains.right);
    mix.echoSend[i] += float(0.45 * out);
    mix.reverbSend[i] += float(0.2 * out);
  }
}

void playLead(Mix& mix, double time, double length, int note, double velocity, double cutoff) {
  const double release = 0.35;
  VoiceSpan span = spanFor(mix, time, length + release);
  static const double kDetune[5] = {-14.0, -6.0, 0.0, 7.0, 15.0};
  static const double kPan[5] = {-0.8, -0.35, 0.0, 0.4, 0.8};
  SawOscillator saws[5];
  for (int v = 0; v < 5; ++v) saws[v].phase = 0.17 * v;
  StateVariableFilter left, right;
  double base = midiToHz(note);
  double ratio[5], gainLeft[5], gainRight[5], vibrato = 1.0;
  // Detune ratios and pan gains do not change during a note, so they are worked out once before
  // the loop.
  for (int v = 0; v < 5; ++v) {
    ratio[v] = std::pow(2.0, kDetune[v] / 1200.0);
    PanGains g(kPan[v]);
    gainLeft[v] = g.left;
    gainRight[v] = g.right;
  }
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    if ((i - span.begin) % 32 == 0) {
      double c = cutoff * (0.7 + 0.5 * std::exp(-t / 0.25));
      left.set(c, 0.9);
      right.set(c * 1.01, 0.9);
      // Vibrato of up to 0.12 semitone at 5.2 Hz, silent for the first 0.25 s and at full depth
      // from 0.65 s, so short notes stay steady.
      vibrato = std::pow(2.0, 0.12 / 12.0 * std::sin(2.0 * kPi * 5.2 * t) * std::fmin(std::fmax(t - 0.25, 0.0) / 0.4, 1.0));
    }
    double sl = 0.0, sr = 0.0;
    for (int v = 0; v < 5; ++v) {
      double s = saws[v].next(base * vibrato * ratio[v]);
      sl += s * gainLeft[v];
      sr += s * gainRight[v];
    }
    left.process(sl);
    right.process(sr);
    // Only 40 percent of the lead follows the duck: even a duck gain of 0 leaves it at 0.6, so the
    // melody stays in front.
    double env = 0.11 * velocity * noteEnvelope(t, length, 0.015, release) * (0.6 + 0.4 * mix.duck[i]);
    addStereo(mix, i, env * left.low, env * right.low);
    mix.echoSend[i] += float(0.3 * env * (left.low + right.low));
    mix.reverbSend[i] += float(0.3 * env * (left.low + right.low));
  }
}

void playBell(Mix& mix, double time, int note, double velocity, double pan) {
  VoiceSpan span = spanFor(mix, time, 3.0);
  PanGains gains(pan);
  double hz = midiToHz(note);
  double carrier = 0.0, modulator = 0.0;
  for (size_t i = span.begin; i < span.end; ++i) {
    double t = double(i - span.begin) / kSampleRate;
    // The modulator runs at exactly twice the carrier, which puts the sidebands on odd multiples
    // of the note and keeps the bell in tune.
    modulator += 2.0 * kPi * hz * 2.0 / kSampleRate;
    // The modulation depth fades faster than the volume, so the strike is bright and the ring
    // settles towards a plain sine.
    double index = 1.2 * std::exp(-t / 0.35);
    carrier += 2.0 * kPi * hz / kSampleRate;
    double out = velocity * 0.16 * std::sin(carrier + index * std::sin(modulator)) * std::fmin(t / 0.003, 1.0) *
                 std::exp(-t / 0.9);
    addStereo(mix, i, out * gains.left, out * gains.right);
    mix.reverbSend[i] += float(0.5 * out);
    mix.echoSend[i] += float(0.3 * out);
  }
}

}  // namespace content
