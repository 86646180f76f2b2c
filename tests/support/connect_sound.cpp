// Every test program has the sound layer report the way the show does
// (boxes, the console panel, the soundtrack's end as a quit): the show
// connects it at start-up, which tests do not run.
#include "engine/startup/sound_hooks.h"

static const bool soundConnected = [] {
    tarnConnectSound();
    return true;
}();
