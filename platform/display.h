#pragma once
// Display modes of the screen the show runs on, and the full-screen mode
// switch with its restore. The rest of the program sees modes only through
// here, so another display (display_backend.h) can stand behind them.

struct PlatformDisplayMode {
    char deviceName[32];   // name of the display the mode belongs to
    int width;
    int height;
    int bitsPerPixel;      // a 4-byte pixel format counts as 32
    int refreshRate;       // Hz, 0 when unknown
};

// Results of a switch or restore; the values match what the warning table
// of the window code names.
enum PlatformDisplayChange {
    DISPLAY_CHANGE_SUCCESSFUL = 0,
    DISPLAY_CHANGE_RESTART = 1,
    DISPLAY_CHANGE_FAILED = -1,
    DISPLAY_CHANGE_BADMODE = -2,
    DISPLAY_CHANGE_NOTUPDATED = -3,
    DISPLAY_CHANGE_BADFLAGS = -4,
};

// Mode number `index` of the display in the system's enumeration order;
// -1 is the mode the display shows now. False past the last mode.
bool platformGetDisplayMode(int index, PlatformDisplayMode* out);

// Makes `mode` the display's mode for full-screen windows (resolution,
// depth and refresh rate). Kept until platformRestoreDisplayMode. Where the
// window system switches only with a full-screen window (SDL), this checks
// that the display has such a mode, and the window's creation switches.
int platformSwitchDisplayMode(const PlatformDisplayMode& mode);

// Puts the desktop's own mode back. Call it while the full-screen windows
// still exist: leaving full screen is where the window system tells whether
// the restore worked.
int platformRestoreDisplayMode();

// The mode a switch asked for, or null when the display is not switched.
const PlatformDisplayMode* platformSwitchedDisplayMode();
