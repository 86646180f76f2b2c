// The soundtrack's decode: any bytes given as the MP3 block either give a
// stream of whole 44100 Hz stereo frames with its tags, or a reason.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sound_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    PlatformSoundStream stream;
    char reason[256] = "";
    if (soundDecode(data, size, &stream, reason, sizeof reason)) {
        if (stream.frames <= 0 || stream.samples.size() != std::size_t(stream.frames) * 2) __builtin_trap();
    } else if (reason[0] == '\0') {
        __builtin_trap();   // a refusal always says why
    }
    return 0;
}
