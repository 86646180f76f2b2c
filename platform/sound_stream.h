#pragma once
// Internal to the platform layer: a decoded stream and its playback state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

struct SoundTag {
    std::string name;
    std::vector<unsigned char> value;
};

struct PlatformSoundStream {
    std::vector<int16_t> samples;   // interleaved stereo, 44100 Hz
    int64_t frames = 0;
    bool loop = false;
    std::vector<SoundTag> tags;
    // Positions (s, in the decoded audio) where damaged data was skipped.
    std::vector<double> skippedAt;
    PlatformSoundCallback endCallback = nullptr;
    void* endUser = nullptr;

    // Playback, guarded by the output's lock.
    bool onChannel = false;
    bool paused = false;
    int64_t cursor = 0;             // next frame handed to the device
    // The device frame at which `anchorStream` is heard; re-set by the first
    // device buffer after a start, pause, or seek.
    bool anchorPending = true;
    int64_t anchorDevice = 0;
    int64_t anchorStream = 0;
    int64_t handedDevice = 0;       // device frame at which the cursor plays
    int64_t endDevice = -1;         // device frame after the stream's last frame
    bool endNotified = false;
};

// Decoding (sound_decode.cpp): fills samples, frames and tags.
bool soundDecode(const void* data, std::size_t size, PlatformSoundStream* stream, char* reason,
                 std::size_t reasonSize);
// Tags (sound_tags.cpp): the ID3v2 frames and ID3v1 fields of an MP3 block.
void soundReadTags(const unsigned char* data, std::size_t size, std::vector<SoundTag>* tags);
// Copies `frames` frames from the cursor on into out (wrapping when looping,
// silence after the end) and advances the cursor; how many came from the stream.
int soundCopyFrames(PlatformSoundStream* stream, int16_t* out, int frames);
// The stream on the output's channel and the frame of it being heard (null
// and 0 when nothing plays).
PlatformSoundStream* soundChannelHeard(int64_t* heardFrame);
