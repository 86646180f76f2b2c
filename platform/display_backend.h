#pragma once
// The display behind the calls of display.h: the system's own unless another
// is put in its place (tests put one there that needs no screen). Whichever
// stands there, display.cpp keeps the mode switched to.
#include "platform/display.h"

// What a new full-screen window asks of the display.
struct FullscreenTarget {
    int windowWidth = 0;    // the size the window is made at
    int windowHeight = 0;
    int modeWidth = 0;      // the mode it is put into; refresh 0: any
    int modeHeight = 0;
    int refreshRate = 0;
    const char* refusal = nullptr;   // non-null: the display refuses full screen, and why
};

struct PlatformDisplayBackend {
    bool (*getMode)(int index, PlatformDisplayMode* out);
    int (*switchMode)(const PlatformDisplayMode& mode);
    int (*restoreMode)();
    // For a full-screen window asked at width x height, with the mode
    // switched to (null when none).
    FullscreenTarget (*fullscreenTarget)(int width, int height, const PlatformDisplayMode* switched);
};

// Puts `backend` behind the display calls (null: the system's display again)
// and forgets any switch made through the one before.
void platformUseDisplayBackend(const PlatformDisplayBackend* backend);

// How many windows are open.
int platformOpenWindowCount();
