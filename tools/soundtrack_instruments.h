// The instruments of the soundtrack. Each call renders one note or hit into
// the mix at a time in seconds from the start of the file.
#pragma once

#include "synth_parts.h"

#include <cstdint>
#include <vector>

namespace content {

// Drums (velocity 0..1).
void playKick(Mix& mix, double time, double velocity);
void playSnare(Mix& mix, double time, double velocity, uint64_t seed);
void playClap(Mix& mix, double time, double velocity, uint64_t seed);
void playHat(Mix& mix, double time, double velocity, bool open, double pan, uint64_t seed);
void playRide(Mix& mix, double time, double velocity, uint64_t seed);
void playCrash(Mix& mix, double time, double velocity, uint64_t seed);
// Noise sweeps: a riser from `start` to `end` that ends on the downbeat, and
// a falling sweep that trails away after `start`.
void playRiser(Mix& mix, double start, double end, double velocity, uint64_t seed);
void playFall(Mix& mix, double start, double length, double velocity, uint64_t seed);

// Pitched parts (notes are MIDI numbers).
struct PadChord {
  std::vector<int> notes;
  double start, length, level, cutoffFrom, cutoffTo;
};
void playPad(Mix& mix, const PadChord& chord);
void playBass(Mix& mix, double time, double length, int note, double velocity, double brightness);
void playPluck(Mix& mix, double time, int note, double velocity, double cutoff, double pan);
void playLead(Mix& mix, double time, double length, int note, double velocity, double cutoff);
void playBell(Mix& mix, double time, int note, double velocity, double pan);

// The kick pushes the melodic parts down for a moment (side-chain).
void duckAt(Mix& mix, double time, double depth);

}  // namespace content
