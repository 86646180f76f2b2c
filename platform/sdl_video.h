#pragma once
// Internal to the platform layer's SDL backend: the video subsystem, started
// on first use, and the windows it has open, which the display modes, the
// windows and the message queue all look at.
#include <SDL.h>

#include <vector>

#include "platform/window.h"

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    SDL_GLContext context = nullptr;
    PlatformWindowProc proc = nullptr;
    Uint32 id = 0;
    int samples = 0;
};

bool platformVideoReady();

// Every window made and not yet destroyed, oldest first.
std::vector<PlatformWindow*>& sdlLiveWindows();

// Messages still queued for a window that goes must not reach it.
void sdlForgetQueuedMessages(PlatformWindow* window);

#if TARN_WITH_X11
// The X server's word on an X window: its real size (false when the window
// is no X window), and its id (0 then).
bool x11WindowSize(SDL_Window* window, int* width, int* height);
unsigned long x11WindowId(SDL_Window* window);
#endif
