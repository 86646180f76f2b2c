// Windows with a GL context over SDL2: made with the framebuffer attributes
// asked for or not at all, full screen as the display says, and destroyed
// with their context.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/display_internal.h"
#include "platform/messages.h"
#include "platform/sdl_video.h"
#include "platform/window.h"

static std::vector<PlatformWindow*> liveWindows;
static PlatformContextGate contextGate = nullptr;
static char failure[512];

const char* platformWindowFailure() { return failure; }

// SDL's reason, kept before another call overwrites it.
static void keepFailure() { std::snprintf(failure, sizeof failure, "%s", SDL_GetError()); }

void platformUseContextGate(PlatformContextGate gate) { contextGate = gate; }

std::vector<PlatformWindow*>& sdlLiveWindows() { return liveWindows; }

int platformOpenWindowCount() { return int(liveWindows.size()); }

static void setGlAttributes(const PlatformGlAttributes& a) {
    SDL_GL_ResetAttributes();
    int channel = a.colorBits / 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
    if (a.es) {
        // Left unset, SDL makes desktop GL's compatibility profile.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
}

// Puts a new window into full screen in the target's mode: this is where SDL
// really switches the display, and where a refusal shows.
static bool enterFullscreen(SDL_Window* window, const FullscreenTarget& target) {
    if (target.refusal) return false;
    SDL_DisplayMode want{}, closest{};
    want.w = target.modeWidth;
    want.h = target.modeHeight;
    want.refresh_rate = target.refreshRate;
    if (SDL_GetClosestDisplayMode(0, &want, &closest) && SDL_SetWindowDisplayMode(window, &closest) != 0)
        return false;
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

static SDL_Window* makeSdlWindow(const char* title, int x, int y, int width, int height, bool fullscreen,
                                 PlatformWindowError* error) {
    // Shown only once it has its final mode, so a full-screen window never
    // flashes at the wrong size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    FullscreenTarget target;
    if (fullscreen) {
        flags |= SDL_WINDOW_BORDERLESS;
        target = displayFullscreenTarget(width, height);
        width = target.windowWidth;
        height = target.windowHeight;
    }
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!window) return nullptr;
    if (fullscreen && !enterFullscreen(window, target)) {
        std::fprintf(stderr, "TARN: the display refused full screen at %d x %d: %s\n", width, height,
                     target.refusal ? target.refusal : SDL_GetError());
        SDL_DestroyWindow(window);
        *error = WINDOW_ERROR_DISPLAY_MODE;
        return nullptr;
    }
    SDL_ShowWindow(window);
    // Takes in the size the window system settled on, so the drawable's size
    // reads what it really is.
    SDL_PumpEvents();
    return window;
}

PlatformWindow* platformCreateGlWindow(const char* title, int x, int y, int width, int height,
                                       bool fullscreen, const PlatformGlAttributes& attributes,
                                       PlatformWindowProc proc, PlatformWindowError* error) {
    PlatformWindowError ignored;
    if (!error) error = &ignored;
    *error = WINDOW_OK;
    failure[0] = 0;
    if (!platformVideoReady()) {
        keepFailure();
        *error = WINDOW_ERROR_WINDOW;
        return nullptr;
    }
    if (contextGate && (*error = contextGate(attributes)) != WINDOW_OK) return nullptr;
    sdlFreshSurface();
    setGlAttributes(attributes);
    SDL_ClearError();
    SDL_Window* sdl = makeSdlWindow(title, x, y, width, height, fullscreen, error);
    if (!sdl) {
        keepFailure();
        if (*error != WINDOW_OK) return nullptr;
        // Tell a framebuffer configuration that does not exist from a window
        // that cannot be made at all (no window system, a size it refuses).
        PlatformGlAttributes plain;
        setGlAttributes(plain);
        SDL_Window* probe = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        *error = probe ? WINDOW_ERROR_PIXEL_FORMAT : WINDOW_ERROR_WINDOW;
        if (probe) SDL_DestroyWindow(probe);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context || SDL_GL_MakeCurrent(sdl, context) != 0) {
        keepFailure();
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdl);
        *error = WINDOW_ERROR_CONTEXT;
        return nullptr;
    }
    // Some drivers hand out a configuration short of what was asked; that is
    // the same as not finding one.
    int alpha = 0, sampleBuffers = 0, samples = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &sampleBuffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    if (!sampleBuffers) samples = 0;
    if (alpha < attributes.alphaBits || samples < attributes.samples) {
        SDL_GL_MakeCurrent(sdl, nullptr);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdl);
        *error = WINDOW_ERROR_PIXEL_FORMAT;
        return nullptr;
    }
    auto* window = new PlatformWindow;
    window->sdl = sdl;
    window->context = context;
    window->proc = proc;
    window->id = SDL_GetWindowID(sdl);
    window->samples = samples;
    liveWindows.push_back(window);
    return window;
}

void platformDestroyWindow(PlatformWindow* window) {
    if (!window) return;
    if (window->proc) {
        PlatformMessage message;
        message.window = window;
        message.type = MSG_WINDOW_DESTROYED;
        window->proc(window, message);
    }
    if (SDL_GL_GetCurrentContext() == window->context) SDL_GL_MakeCurrent(window->sdl, nullptr);
    SDL_GL_DeleteContext(window->context);
    SDL_DestroyWindow(window->sdl);
    liveWindows.erase(std::remove(liveWindows.begin(), liveWindows.end(), window), liveWindows.end());
    sdlForgetQueuedMessages(window);
    delete window;
}

bool platformMakeCurrent(PlatformWindow* window) {
    if (!window) {
        SDL_Window* current = SDL_GL_GetCurrentWindow();
        return !current || SDL_GL_MakeCurrent(current, nullptr) == 0;
    }
    return SDL_GL_MakeCurrent(window->sdl, window->context) == 0;
}

void platformSwapWindow(PlatformWindow* window) {
    if (window) SDL_GL_SwapWindow(window->sdl);
}

const char* platformWindowTitle(PlatformWindow* window) { return window ? SDL_GetWindowTitle(window->sdl) : ""; }

void platformWindowPosition(PlatformWindow* window, int* x, int* y) { SDL_GetWindowPosition(window->sdl, x, y); }

void platformDrawableSize(PlatformWindow* window, int* width, int* height) {
    SDL_GL_GetDrawableSize(window->sdl, width, height);
#if TARN_WITH_X11
    // On X, SDL reports the size it asked for (a full-screen window: the
    // mode's), while the window manager or a compositor decides; the X server
    // knows what the window, and so its GL drawable, really is.
    x11WindowSize(window->sdl, width, height);
#endif
}

int platformContextSamples(PlatformWindow* window) { return window ? window->samples : 0; }

unsigned long platformNativeWindowId(PlatformWindow* window) {
#if TARN_WITH_X11
    if (window) return x11WindowId(window->sdl);
#endif
    return 0;
}

void* platformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void platformShowCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
