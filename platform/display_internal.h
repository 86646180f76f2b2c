#pragma once
// Internal to the platform layer: the display calls (display.cpp) are
// answered by the backend in place, the system's one by default, and tell
// the windows how to go full screen.
#include "platform/display_backend.h"

// For a full-screen window asked at width x height, from the display in use,
// with the mode switched to (if any).
FullscreenTarget displayFullscreenTarget(int width, int height);

// The system's display (sdl_display.cpp).
extern const PlatformDisplayBackend kSystemDisplay;
