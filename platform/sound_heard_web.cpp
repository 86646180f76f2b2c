// In a web page SDL's output is a Web Audio ScriptProcessorNode: each buffer
// it asks for is played from the event's playbackTime on, in the audio
// context's time, and the context says what its output is playing now
// (getOutputTimestamp, which includes the output's latency; else the
// current time less the latencies the context reports). So the heard frame
// is the last buffer's start plus the context time gone since that buffer's
// playback time, and may reach the end of that buffer, but no further.
// Until the node has been timed once, the desktop's estimate stands in.
#include "platform/sound_heard.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/sound.h"

// clang-format off
// Seconds of context time from the start of the last buffer handed to the
// heard instant; NaN while that is not known. Times the node's requests from
// the first call on by wrapping SDL's handler.
EM_JS(double, heardSecondsAfterLastBuffer, (), {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    var node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!context || !node) return NaN;
    if (!node.velotrineTimed) {
        var fill = node.onaudioprocess;
        node.onaudioprocess = function(e) {
            node.velotrinePlaybackTime = e.playbackTime;
            fill(e);
        };
        node.velotrineTimed = true;
    }
    if (node.velotrinePlaybackTime === undefined) return NaN;
    var heard = NaN;
    if (context.getOutputTimestamp) {
        var stamp = context.getOutputTimestamp();
        if (stamp.performanceTime > 0)
            heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    }
    if (isNaN(heard)) heard = context.currentTime - (context.outputLatency || 0) - (context.baseLatency || 0);
    return heard - node.velotrinePlaybackTime;
});
// clang-format on

int64_t soundHeardDeviceFrame(int64_t requestStart, int requestFrames, double secondsSince) {
    const double after = heardSecondsAfterLastBuffer();
    if (std::isnan(after)) {
        const int64_t heard = requestStart - requestFrames + int64_t(secondsSince * kSoundRate);
        return std::min(heard, requestStart);
    }
    return std::min(requestStart + int64_t(std::floor(after * kSoundRate)), requestStart + requestFrames);
}
