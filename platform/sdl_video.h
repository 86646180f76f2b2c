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

// The display's current mode as SDL_GetCurrentDisplayMode gives it, for
// display 0 (0, or SDL's error): the screen's on the desktop
// (sdl_current_mode.cpp); in a web page, whose canvas no screen bounds,
// lifted so any window fits (sdl_current_mode_web.cpp).
int sdlCurrentDisplayMode(SDL_DisplayMode* mode);

// Called before SDL makes a window. A desktop window is a new surface each
// time (sdl_fresh_surface.cpp: nothing to do); a page's canvas keeps the
// first context made on it, attributes and all, for as long as it lives, so
// each window there gets a fresh canvas in the old one's place
// (sdl_fresh_surface_web.cpp).
void sdlFreshSurface();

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
