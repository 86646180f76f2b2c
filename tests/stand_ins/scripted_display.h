#pragma once
// A stand-in display for tests and benchmarks, put behind the display calls
// in place of the system's: a scripted list of modes, and switch/restore
// calls that are recorded and answered with scripted results instead of
// touching the screen. It affects only the display-mode calls.
#include "platform/display.h"

struct PlatformScriptedDisplay {
    const PlatformDisplayMode* modes = nullptr;
    int modeCount = 0;
    int currentMode = 0;          // what index -1 answers
    int switchResult = DISPLAY_CHANGE_SUCCESSFUL;
    int fullscreenResult = DISPLAY_CHANGE_SUCCESSFUL;   // a window going full screen in the mode
    // Non-zero: full-screen windows get this size instead of the mode's, as
    // under a compositor that accepts the switch but never changes modes.
    int grantedWidth = 0;
    int grantedHeight = 0;
    int restoreResult = DISPLAY_CHANGE_SUCCESSFUL;
    // recorded:
    int switchCalls = 0;
    int restoreCalls = 0;
    int windowsAtRestore = 0;     // windows still open when the restore was asked
    PlatformDisplayMode lastSwitch{};
};
void platformUseScriptedDisplay(PlatformScriptedDisplay* display);  // null: the system's display again
