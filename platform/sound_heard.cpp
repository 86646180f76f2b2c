// On the desktop's drivers, when the device asks for a buffer the previous
// one starts to sound: at t seconds after the request for [start, start + n)
// the frame being heard is start - n + t x rate, held at `start` until the
// next request confirms that the device moved on, so the estimate never runs
// ahead of the sound.
#include "platform/sound_heard.h"

#include <algorithm>

#include "platform/sound.h"

int64_t soundHeardDeviceFrame(int64_t requestStart, int requestFrames, double secondsSince) {
    const int64_t heard = requestStart - requestFrames + int64_t(secondsSince * kSoundRate);
    return std::min(heard, requestStart);
}
