// The window system's connection and the display's modes over SDL2.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/desktop_mode_internal.h"
#include "platform/display_internal.h"
#include "platform/sdl_video.h"

bool platformVideoReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL would turn SIGINT and SIGTERM into quit events from here on, and
    // nobody reads events while the set-up dialog is up; the program decides
    // itself when a signal becomes a quit (platformCatchQuitSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Leave the compositor in charge of our window: SDL would ask it to stop
    // compositing a full-screen window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "TARN: no window system: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

const char* platformVideoDriver() {
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
}

static void fillMode(const SDL_DisplayMode& sdlMode, PlatformDisplayMode* out) {
    std::memset(out, 0, sizeof *out);
    const char* name = SDL_GetDisplayName(0);
    std::snprintf(out->deviceName, sizeof out->deviceName, "%s", name ? name : "display");
    out->width = sdlMode.w;
    out->height = sdlMode.h;
    out->bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) == 4 ? 32 : int(SDL_BITSPERPIXEL(sdlMode.format));
    out->refreshRate = sdlMode.refresh_rate;
}

static bool sdlGetDisplayMode(int index, PlatformDisplayMode* out) {
    if (!platformVideoReady()) return false;
    SDL_DisplayMode mode;
    int result = index == -1 ? sdlCurrentDisplayMode(&mode) : SDL_GetDisplayMode(0, index, &mode);
    if (result != 0) return false;
    fillMode(mode, out);
    return true;
}

static int sdlSwitchDisplayMode(const PlatformDisplayMode& mode) {
    if (!platformVideoReady()) return DISPLAY_CHANGE_FAILED;
    SDL_DisplayMode want{};
    want.w = mode.width;
    want.h = mode.height;
    want.refresh_rate = mode.refreshRate;
    want.format = mode.bitsPerPixel >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return DISPLAY_CHANGE_BADMODE;
    desktopModeRecord();
    // SDL ties a mode switch to a full-screen window: every full-screen window
    // made from here on puts the display into this mode (sdlFullscreenTarget).
    for (PlatformWindow* window : sdlLiveWindows()) {
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowDisplayMode(window->sdl, &closest);
        }
    }
    return DISPLAY_CHANGE_SUCCESSFUL;
}

static int sdlRestoreDisplayMode() {
    // SDL puts the desktop's mode back when a full-screen window leaves full
    // screen, and says only then whether it could (destroying the window
    // restores it too, but without a word). Where SDL's idea of the desktop's
    // mode can be wrong, the system's record of it is put back after that.
    int result = DISPLAY_CHANGE_SUCCESSFUL;
    for (PlatformWindow* window : sdlLiveWindows()) {
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) {
            if (SDL_SetWindowFullscreen(window->sdl, 0) != 0) result = DISPLAY_CHANGE_FAILED;
        }
    }
    int desktop = desktopModeRestore();
    return result != DISPLAY_CHANGE_SUCCESSFUL ? result : desktop;
}

static FullscreenTarget sdlFullscreenTarget(int width, int height, const PlatformDisplayMode* switched) {
    FullscreenTarget target;
    target.windowWidth = target.modeWidth = width;
    target.windowHeight = target.modeHeight = height;
    if (switched) {
        target.modeWidth = switched->width;
        target.modeHeight = switched->height;
        target.refreshRate = switched->refreshRate;
    }
    return target;
}

const PlatformDisplayBackend kSystemDisplay = {sdlGetDisplayMode, sdlSwitchDisplayMode, sdlRestoreDisplayMode,
                                               sdlFullscreenTarget};
