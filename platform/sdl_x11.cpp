// What only the X server can say about an SDL window; built where X11 is.
#if TARN_WITH_X11
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/sdl_video.h"

#if defined(SDL_VIDEO_DRIVER_X11)
// Answers size and id queries by asking SDL for the native handles, reading the X11 union members
// only once the subsystem matches.
static bool x11Info(SDL_Window* window, SDL_SysWMinfo* info) {
    // SDL checks this version before filling the struct, so it must be set first.
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}
#endif

// On false the outputs stay untouched; platformDrawableSize relies on that to keep SDL's own size.
bool x11WindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, &info)) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
        return false;
    *width = int(w);
    *height = int(h);
    return true;
#else
    return false;
#endif
}

unsigned long x11WindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (x11Info(window, &info)) return (unsigned long)info.info.x11.window;
#endif
    // Zero is X's None, so it cannot clash with a real window.
    return 0;
}
#endif
