// The arrangement: which parts play in each unit of demo time.
//
// The piece is written at 60 beats per minute, but its groove moves in
// 16th notes of a double-time bar (a step is 1/8 beat = 125 ms), so the
// drums feel like a 120 bpm dance track while the bar lines stay on the
// show's beats. A unit (16 beats) holds four chords of 4 seconds each.
//
// Units: 0-1 calm opening while the picture fades in; 2-3 the drums enter;
// 4 build; 5-7 first peak; 8 breakdown; 9 second build; 10-13 final peak;
// 14-15 the drums thin out; 16 outro; then a closing chord under the
// credits that dies away before the file ends.
#include "soundtrack.h"

#include "random_stream.h"
#include "soundtrack_instruments.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

namespace content {
namespace {

constexpr double kStep = 0.125;
constexpr int kStepsPerUnit = 128;
constexpr int kUnits = 17;

double stepTime(int unit, double step) { return kLeadInSeconds + unit * kUnitSeconds + step * kStep; }

// A minor. Pad voicings, bass roots, arpeggio tones.
struct Chord {
  int root;
  int pad[4];
  int arp[4];
};
const Chord kAm = {45, {57, 60, 64, 69}, {69, 72, 76, 81}};
const Chord kF = {41, {53, 57, 60, 65}, {65, 69, 72, 77}};
const Chord kC = {48, {55, 60, 64, 67}, {67, 72, 76, 79}};
const Chord kG = {43, {55, 59, 62, 67}, {67, 71, 74, 79}};
// The main progression (Am F C G) and the one that lifts the breakdown and
// the end of the final peak (F G Am Am).
const Chord* const kMainChords[4] = {&kAm, &kF, &kC, &kG};
const Chord* const kLiftChords[4] = {&kF, &kG, &kAm, &kAm};

// The melody over one unit: (note, start step, length in steps).
struct MelodyNote {
  int note, start, length;
};
const MelodyNote kMainMelody[] = {
    {76, 0, 6},   {74, 6, 2},   {72, 8, 8},   {69, 16, 4},  {71, 20, 4},  {72, 24, 8},
    {72, 32, 6},  {71, 38, 2},  {69, 40, 8},  {65, 48, 4},  {67, 52, 4},  {69, 56, 8},
    {67, 64, 6},  {69, 70, 2},  {72, 72, 8},  {76, 80, 8},  {74, 88, 8},
    {74, 96, 6},  {72, 102, 2}, {71, 104, 8}, {67, 112, 8}, {71, 120, 8},
};
const MelodyNote kLiftMelody[] = {
    {69, 0, 8},   {72, 8, 8},   {77, 16, 12}, {76, 28, 4},
    {74, 32, 8},  {71, 40, 8},  {67, 48, 8},  {74, 56, 8},
    {76, 64, 12}, {72, 76, 4},  {69, 80, 16},
    {71, 96, 4},  {72, 100, 4}, {74, 104, 8}, {76, 112, 16},
};

enum BassStyle { kBassNone, kBassHeld, kBassOffbeat, kBassRolling };
enum KickStyle { kKickNone, kKickHalf, kKickEntering, kKickFull, kKickBuild };

struct UnitPlan {
  double padLevel, padCutFrom, padCutTo;
  BassStyle bass;
  KickStyle kick;
  bool backbeat;      // clap and snare on the off-beats
  int hats;           // 0 none, 1 eighths, 2 sixteenths
  bool openHats, ride;
  int crashes;        // 0 none, 1 on the downbeat, 2 also half way
  bool roll, riser;   // build devices
  double arpLevel, arpCutoff;
  double leadLevel;
  int leadOctave;
  bool bells;
  bool fallAtEnd;     // a falling sweep into the next unit
  bool lift;          // the second progression and melody
};

const UnitPlan kPlan[kUnits] = {
    // pad    cut from..to  bass          kick           bb    hats open  ride  cr  roll   riser  arp   arpcut lead oct bells fall lift
    {0.55, 380, 900,   kBassHeld,    kKickNone,     false, 0, false, false, 0, false, false, 0.0, 800,  0.0, 0, false, false, false},  // 0 calm
    {0.55, 900, 1300,  kBassHeld,    kKickNone,     false, 0, false, false, 0, false, false, 0.55, 900, 0.0, 0, true,  false, false},  // 1 calm
    {0.5, 1300, 1700,  kBassOffbeat, kKickEntering, false, 1, false, false, 0, false, false, 0.7, 1300, 0.0, 0, false, false, false},  // 2 drums enter
    {0.5, 1700, 2200,  kBassOffbeat, kKickFull,     true,  1, true,  false, 0, false, false, 0.8, 1800, 0.0, 0, false, false, false},  // 3 groove
    {0.5, 2000, 5000,  kBassOffbeat, kKickBuild,    false, 2, false, false, 0, true,  true,  0.9, 2400, 0.0, 0, false, false, false},  // 4 build
    {0.5, 3000, 3200,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 3200, 1.0, 0, false, false, false},  // 5 peak
    {0.5, 3200, 3600,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 3600, 1.0, 0, false, false, false},  // 6 peak
    {0.5, 3600, 3000,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 3600, 1.0, 0, false, true, false},   // 7 peak
    {0.6, 600, 1000,   kBassHeld,    kKickNone,     false, 0, false, false, 0, false, false, 0.0, 900,  0.0, 0, true,  false, true},  // 8 breakdown
    {0.55, 1000, 5000, kBassOffbeat, kKickBuild,    false, 1, false, false, 0, true,  true,  0.8, 2000, 0.0, 0, true,  false, true},  // 9 build
    {0.5, 3400, 3600,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 3600, 1.0, 0, false, false, false},  // 10 peak
    {0.5, 3600, 3800,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 3800, 1.0, 0, false, false, false},  // 11 peak
    {0.5, 3800, 4200,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 4200, 1.0, 1, false, false, true},  // 12 peak
    {0.5, 4200, 4200,  kBassRolling, kKickFull,     true,  2, true,  true,  2, false, false, 0.9, 4200, 1.0, 1, false, true, true},   // 13 peak
    {0.5, 3000, 2000,  kBassOffbeat, kKickFull,     false, 1, true,  false, 1, false, false, 0.8, 2400, 0.0, 0, false, false, false},  // 14 thinning
    {0.5, 2000, 1200,  kBassHeld,    kKickHalf,     false, 1, false, false, 0, false, false, 0.6, 1400, 0.0, 0, false, false, false},  // 15 outro
    {0.5, 1200, 600,   kBassHeld,    kKickNone,     false, 0, false, false, 0, false, false, 0.35, 900, 0.0, 0, true,  false, false},  // 16 outro calm
};

// Seeds for the noise of each hit: distinct per instrument and time.
uint64_t hitSeed(int instrument, int unit, int step) {
  return (uint64_t(instrument) << 40) ^ (uint64_t(unit) << 20) ^ uint64_t(step) ^ 0xC0FFEEull;
}

bool kickOnStep(KickStyle style, int step) {
  switch (style) {
    case kKickNone: return false;
    case kKickHalf: return step % 8 == 0;
    case kKickEntering: return step < 64 ? step % 8 == 0 : step % 4 == 0;
    case kKickFull: return step % 4 == 0;
    case kKickBuild:
      // Four on the floor, then doubling in the last bar before the drop.
      if (step >= 120) return false;
      if (step >= 112) return step % 2 == 0;
      return step % 4 == 0;
  }
  return false;
}

void scheduleDrums(Mix& mix, int unit, const UnitPlan& plan) {
  if (unit == 0) {
    // The opening downbeat: demo time 0 is heard, not only counted.
    playKick(mix, stepTime(0, 0), 0.55);
    playBell(mix, stepTime(0, 0), 69, 0.9, 0.0);
  }
  for (int step = 0; step < kStepsPerUnit; ++step) {
    double time = stepTime(unit, step);
    bool crash = (plan.crashes >= 1 && step == 0) || (plan.crashes >= 2 && step == 64);
    if (kickOnStep(plan.kick, step)) {
      // Under a crash the kick steps back a little: the two together would
      // otherwise drive the master into its limiter.
      double velocity = plan.kick == kKickBuild && step >= 112 ? 0.8 : crash ? 0.75 : 1.0;
      duckAt(mix, time, 0.55);
      playKick(mix, time, velocity);
    }
    if (plan.backbeat && step % 8 == 4) {
      playSnare(mix, time, 0.95, hitSeed(1, unit, step));
      playClap(mix, time + 0.004, 0.8, hitSeed(2, unit, step));
    }
    // A short fill at the end of every second bar of a peak.
    if (plan.backbeat && step % 32 == 30) playSnare(mix, time, 0.55, hitSeed(3, unit, step));
    if (plan.hats > 0) {
      bool eighth = step % 2 == 0;
      bool offbeat = step % 4 == 2;
      if (plan.hats == 2 || eighth) {
        double accent = offbeat ? 1.0 : (eighth ? 0.72 : 0.55);
        double level = plan.hats == 2 ? 0.6 : 0.4;
        if (!(plan.openHats && offbeat))
          playHat(mix, time, level * accent, false, step % 2 ? 0.3 : -0.2, hitSeed(4, unit, step));
      }
      if (plan.openHats && offbeat) playHat(mix, time, 0.5, true, 0.15, hitSeed(5, unit, step));
    }
    if (plan.ride && step % 4 == 0) playRide(mix, time, 0.3, hitSeed(6, unit, step));
    if (crash) playCrash(mix, time, 0.8, hitSeed(7, unit, step));
  }
  if (plan.roll) {
    // Snare roll whose notes come closer and louder towards the drop.
    for (int step = 0; step < kStepsPerUnit; ++step) {
      int spacing = step < 32 ? 8 : step < 64 ? 4 : step < 96 ? 2 : 1;
      if (step % spacing != 0) continue;
      double x = double(step) / kStepsPerUnit;
      playSnare(mix, stepTime(unit, step), 0.2 + 0.75 * x * x, hitSeed(8, unit, step));
    }
  }
  if (plan.riser) playRiser(mix, stepTime(unit, 0), stepTime(unit + 1, 0), 0.8, hitSeed(9, unit, 0));
  if (plan.fallAtEnd) playFall(mix, stepTime(unit, 120), 6.0, 0.5, hitSeed(10, unit, 0));
}

void scheduleHarmony(Mix& mix, int unit, const UnitPlan& plan) {
  const Chord* const* chords = plan.lift ? kLiftChords : kMainChords;
  for (int c = 0; c < 4; ++c) {
    const Chord& chord = *chords[c];
    int first = c * 32;
    double x0 = c / 4.0, x1 = (c + 1) / 4.0;
    double cutFrom = plan.padCutFrom * std::pow(plan.padCutTo / plan.padCutFrom, x0);
    double cutTo = plan.padCutFrom * std::pow(plan.padCutTo / plan.padCutFrom, x1);
    PadChord pad{{chord.pad[0], chord.pad[1], chord.pad[2], chord.pad[3]},
                 stepTime(unit, first), 4.0, plan.padLevel, cutFrom, cutTo};
    playPad(mix, pad);

    for (int s = 0; s < 32; ++s) {
      int step = first + s;
      double time = stepTime(unit, step);
      switch (plan.bass) {
        case kBassNone: break;
        case kBassHeld:
          if (s == 0) playBass(mix, time, 3.8, chord.root, 0.8, 0.3);
          break;
        case kBassOffbeat:
          if (s % 4 == 2) playBass(mix, time, 0.2, chord.root, 0.95, 0.8);
          break;
        case kBassRolling:
          if (s % 4 != 0) playBass(mix, time, 0.1, chord.root + (s % 4 == 3 ? 12 : 0), 0.9, 1.0);
          break;
      }
      if (plan.arpLevel > 0.0) {
        static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 0};
        if (plan.hats == 2 || s % 2 == 0) {
          double pan = (s % 4 < 2) ? -0.45 : 0.45;
          playPluck(mix, time, chord.arp[kPattern[s % 8]], plan.arpLevel, plan.arpCutoff, pan);
        }
      }
    }
  }
  const MelodyNote* melody = plan.lift ? kLiftMelody : kMainMelody;
  size_t melodyLength = plan.lift ? std::size(kLiftMelody) : std::size(kMainMelody);
  if (plan.leadLevel > 0.0) {
    for (const MelodyNote& note : std::span(melody, melodyLength))
      playLead(mix, stepTime(unit, note.start), note.length * kStep * 0.95, note.note + 12 * plan.leadOctave,
               plan.leadLevel, 3200.0 + 1200.0 * plan.leadOctave);
  }
  if (plan.bells) {
    // The melody's long notes, struck softly.
    int index = 0;
    for (const MelodyNote& note : std::span(melody, melodyLength)) {
      if (note.length >= 8 || index % 3 == 0)
        playBell(mix, stepTime(unit, note.start), note.note, 0.9, index % 2 ? 0.35 : -0.35);
      ++index;
    }
  }
}

// Under the credits: a last Am chord with the melody's first notes on bells,
// dying away well before the file ends.
void scheduleEnding(Mix& mix) {
  double start = stepTime(kUnits, 0);
  PadChord last{{45, 57, 64, 69, 71}, start, 8.0, 0.5, 900, 400};
  playPad(mix, last);
  playBass(mix, start, 7.0, 33, 0.8, 0.2);
  playBell(mix, start, 76, 0.9, -0.3);
  playBell(mix, start + 1.0, 74, 0.75, 0.3);
  playBell(mix, start + 2.0, 72, 0.7, -0.2);
  playBell(mix, start + 4.0, 69, 0.8, 0.0);
}

}  // namespace

void applyEffectsAndMaster(Mix& mix);

std::vector<int16_t> renderSoundtrack() {
  Mix mix(size_t(kTotalSeconds * kSampleRate));
  // Drums first: the kick writes the side-chain curve that the melodic
  // parts read.
  for (int unit = 0; unit < kUnits; ++unit) scheduleDrums(mix, unit, kPlan[unit]);
  for (int unit = 0; unit < kUnits; ++unit) scheduleHarmony(mix, unit, kPlan[unit]);
  scheduleEnding(mix);
  applyEffectsAndMaster(mix);

  std::vector<int16_t> samples(mix.frames * 2);
  for (size_t i = 0; i < mix.frames; ++i) {
    samples[2 * i] = int16_t(std::lround(std::clamp(double(mix.left[i]), -1.0, 1.0) * 32767.0));
    samples[2 * i + 1] = int16_t(std::lround(std::clamp(double(mix.right[i]), -1.0, 1.0) * 32767.0));
  }
  return samples;
}

}  // namespace content
