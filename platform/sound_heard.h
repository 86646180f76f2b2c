#pragma once
// Which device frame is being heard, from the output's last buffer request:
// the request handed device frames [requestStart, requestStart +
// requestFrames) `secondsSince` seconds ago. Each system's output says it
// its own way: platform/sound_heard.cpp (SDL's drivers on the desktop),
// platform/sound_heard_web.cpp (Web Audio, which knows when its buffers play).
#include <cstdint>

int64_t soundHeardDeviceFrame(int64_t requestStart, int requestFrames, double secondsSince);
