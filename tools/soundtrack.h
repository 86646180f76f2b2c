// The show's soundtrack: composed and rendered in code, encoded to MP3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Timeline shared with the show: 60 beats per minute, one unit of demo time
// is 16 beats, and demo time 0 lies 1400 ms into the file.
constexpr double kLeadInSeconds = 1.4;
constexpr double kUnitSeconds = 16.0;
constexpr double kSceneEndUnits = 17.24;
constexpr double kTotalSeconds = 290.0;

// Interleaved 16-bit stereo at 44.1 kHz, kTotalSeconds long.
std::vector<int16_t> renderSoundtrack();

// Encodes interleaved stereo 44.1 kHz samples as MP3 with ID3 tags and a
// LAME tag (so decoders know the exact length). Returns false with a reason.
bool writeMp3(const std::string& path, const std::vector<int16_t>& samples, std::string& error);

}  // namespace content
