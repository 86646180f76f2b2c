#pragma once
// Internal to the platform layer: the display calls (display.cpp) are
// answered by the real display (sdl_display.cpp) or by the stand-in
// (display_scripted.cpp), and tell the windows how to go full screen.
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

// For a full-screen window asked at width x height, from whichever display
// is in use, with the mode switched to (if any).
FullscreenTarget displayFullscreenTarget(int width, int height);

// The window backend: how many windows are open.
int platformOpenWindowCount();

// The real display.
bool sdlGetDisplayMode(int index, PlatformDisplayMode* out);
int sdlSwitchDisplayMode(const PlatformDisplayMode& mode);
int sdlRestoreDisplayMode();
FullscreenTarget sdlFullscreenTarget(int width, int height, const PlatformDisplayMode* switched);

// The stand-in.
bool scriptedGetDisplayMode(PlatformScriptedDisplay* display, int index, PlatformDisplayMode* out);
int scriptedSwitchDisplayMode(PlatformScriptedDisplay* display, const PlatformDisplayMode& mode);
int scriptedRestoreDisplayMode(PlatformScriptedDisplay* display, int windowsOpen);
FullscreenTarget scriptedFullscreenTarget(PlatformScriptedDisplay* display, int width, int height);
