#pragma once
// A stand-in driver in front of the real one (platformUseContextGate): it
// refuses desktop GL contexts, ES contexts or both, with the error a real
// driver's refusal gives, and counts what it was asked for. What it lets
// through is made by the real driver.
#include "platform/window.h"

struct StandInContextGate {
    bool desktop = true;   // desktop GL contexts are made
    bool es = true;        // OpenGL ES 3.0 contexts are made
    PlatformWindowError refusal = WINDOW_ERROR_CONTEXT;
    // recorded:
    int desktopAsked = 0;
    int esAsked = 0;
};

// Puts `gate` in front of the driver (null: the driver alone again).
void useStandInContextGate(StandInContextGate* gate);
