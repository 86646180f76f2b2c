// Display modes, GL windows, the cursor and the message queue over SDL2.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/display.h"
#include "platform/messages.h"
#include "platform/sdl_video.h"
#include "platform/window.h"

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    SDL_GLContext context = nullptr;
    PlatformWindowProc proc = nullptr;
    Uint32 id = 0;
    int samples = 0;
};

static std::vector<PlatformWindow*> liveWindows;
static std::deque<PlatformMessage> postedMessages;
static PlatformScriptedDisplay* scriptedDisplay = nullptr;
static bool displaySwitched = false;
static PlatformDisplayMode switchedMode{};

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

// ---- display modes

static void fillMode(const SDL_DisplayMode& sdlMode, PlatformDisplayMode* out) {
    std::memset(out, 0, sizeof *out);
    const char* name = SDL_GetDisplayName(0);
    std::snprintf(out->deviceName, sizeof out->deviceName, "%s", name ? name : "display");
    out->width = sdlMode.w;
    out->height = sdlMode.h;
    out->bitsPerPixel = SDL_BYTESPERPIXEL(sdlMode.format) == 4 ? 32 : int(SDL_BITSPERPIXEL(sdlMode.format));
    out->refreshRate = sdlMode.refresh_rate;
}

bool platformGetDisplayMode(int index, PlatformDisplayMode* out) {
    if (scriptedDisplay) {
        if (index == -1) index = scriptedDisplay->currentMode;
        if (index < 0 || index >= scriptedDisplay->modeCount) return false;
        *out = scriptedDisplay->modes[index];
        return true;
    }
    if (!platformVideoReady()) return false;
    SDL_DisplayMode mode;
    int result = index == -1 ? SDL_GetCurrentDisplayMode(0, &mode) : SDL_GetDisplayMode(0, index, &mode);
    if (result != 0) return false;
    fillMode(mode, out);
    return true;
}

int platformSwitchDisplayMode(const PlatformDisplayMode& mode) {
    if (scriptedDisplay) {
        scriptedDisplay->switchCalls++;
        scriptedDisplay->lastSwitch = mode;
        if (scriptedDisplay->switchResult == DISPLAY_CHANGE_SUCCESSFUL) {
            displaySwitched = true;
            switchedMode = mode;
        }
        return scriptedDisplay->switchResult;
    }
    if (!platformVideoReady()) return DISPLAY_CHANGE_FAILED;
    SDL_DisplayMode want{};
    want.w = mode.width;
    want.h = mode.height;
    want.refresh_rate = mode.refreshRate;
    want.format = mode.bitsPerPixel >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &want, &closest)) return DISPLAY_CHANGE_BADMODE;
    // SDL ties a mode switch to a full-screen window: every full-screen window
    // made from here on puts the display into this mode.
    displaySwitched = true;
    switchedMode = mode;
    for (PlatformWindow* window : liveWindows) {
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) {
            SDL_SetWindowDisplayMode(window->sdl, &closest);
        }
    }
    return DISPLAY_CHANGE_SUCCESSFUL;
}

int platformRestoreDisplayMode() {
    displaySwitched = false;
    if (scriptedDisplay) {
        scriptedDisplay->restoreCalls++;
        scriptedDisplay->windowsAtRestore = int(liveWindows.size());
        return scriptedDisplay->restoreResult;
    }
    // SDL puts the desktop's mode back when a full-screen window leaves full
    // screen, and says only then whether it could (destroying the window
    // restores it too, but without a word).
    int result = DISPLAY_CHANGE_SUCCESSFUL;
    for (PlatformWindow* window : liveWindows) {
        if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) {
            if (SDL_SetWindowFullscreen(window->sdl, 0) != 0) result = DISPLAY_CHANGE_FAILED;
        }
    }
    return result;
}

const PlatformDisplayMode* platformSwitchedDisplayMode() { return displaySwitched ? &switchedMode : nullptr; }

void platformUseScriptedDisplay(PlatformScriptedDisplay* display) {
    scriptedDisplay = display;
    displaySwitched = false;
}

// ---- GL windows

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
}

// Puts a new window into full screen in the switched mode: this is where SDL
// really switches the display, and where a refusal shows.
static bool enterFullscreen(SDL_Window* window, int width, int height) {
    if (scriptedDisplay && scriptedDisplay->fullscreenResult != DISPLAY_CHANGE_SUCCESSFUL) return false;
    SDL_DisplayMode want{}, closest{};
    want.w = width;
    want.h = height;
    if (displaySwitched && !scriptedDisplay) {
        want.w = switchedMode.width;
        want.h = switchedMode.height;
        want.refresh_rate = switchedMode.refreshRate;
    }
    if (SDL_GetClosestDisplayMode(0, &want, &closest) && SDL_SetWindowDisplayMode(window, &closest) != 0)
        return false;
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

static SDL_Window* makeSdlWindow(const char* title, int x, int y, int width, int height, bool fullscreen,
                                 PlatformWindowError* error) {
    // Shown only once it has its final mode, so a full-screen window never
    // flashes at the wrong size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    if (fullscreen && scriptedDisplay && scriptedDisplay->grantedWidth > 0) {
        width = scriptedDisplay->grantedWidth;
        height = scriptedDisplay->grantedHeight;
    }
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!window) return nullptr;
    if (fullscreen && !enterFullscreen(window, width, height)) {
        std::fprintf(stderr, "TARN: the display refused full screen at %d x %d: %s\n", width, height,
                     scriptedDisplay ? "stand-in display" : SDL_GetError());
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
    if (!platformVideoReady()) {
        *error = WINDOW_ERROR_WINDOW;
        return nullptr;
    }
    setGlAttributes(attributes);
    SDL_Window* sdl = makeSdlWindow(title, x, y, width, height, fullscreen, error);
    if (!sdl) {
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
    // Messages still queued for it must not reach a freed window.
    for (PlatformMessage& queued : postedMessages)
        if (queued.window == window) queued.window = nullptr;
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
#if defined(SDL_VIDEO_DRIVER_X11)
    // On X, SDL reports the size it asked for (a full-screen window: the
    // mode's), while the window manager or a compositor decides; the X server
    // knows what the window, and so its GL drawable, really is.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) {
            *width = int(w);
            *height = int(h);
        }
    }
#endif
}

int platformContextSamples(PlatformWindow* window) { return window ? window->samples : 0; }

unsigned long platformNativeWindowId(PlatformWindow* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window->sdl, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return (unsigned long)info.info.x11.window;
#endif
    return 0;
}

void* platformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void platformShowCursor(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---- messages

static PlatformWindow* windowFromId(Uint32 id) {
    for (PlatformWindow* window : liveWindows)
        if (window->id == id) return window;
    return nullptr;
}

static int keyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_PAUSE: return KEY_PAUSE;
        case SDLK_PAGEUP: return KEY_PAGE_UP;
        case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
        case SDLK_HOME: return KEY_HOME;
        case SDLK_INSERT: return KEY_INSERT;
        case SDLK_F1: return KEY_F1;
        case SDLK_F2: return KEY_F2;
        case SDLK_RETURN: return KEY_RETURN;
        default: return KEY_OTHER;
    }
}

static uint32_t buttonsOf(Uint32 state) {
    uint32_t flags = 0;
    if (state & SDL_BUTTON_LMASK) flags |= MOUSE_LEFT;
    if (state & SDL_BUTTON_RMASK) flags |= MOUSE_RIGHT;
    if (state & SDL_BUTTON_MMASK) flags |= MOUSE_MIDDLE;
    return flags;
}

static PlatformMessage translate(const SDL_Event& event) {
    PlatformMessage message;
    message.type = MSG_OTHER;
    switch (event.type) {
        case SDL_QUIT:
            message.type = MSG_QUIT;
            break;
        case SDL_WINDOWEVENT:
            message.window = windowFromId(event.window.windowID);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) message.type = MSG_WINDOW_DESTROYED;
            break;
        case SDL_KEYDOWN:
            // SDL takes a window's keyboard focus only a moment after the
            // window system gives it (it waits out focus flicker), and a key
            // in between names no window. There is one window at a time to
            // type into: the newest.
            message.window = windowFromId(event.key.windowID);
            if (!message.window && !liveWindows.empty()) message.window = liveWindows.back();
            message.type = MSG_KEY_DOWN;
            message.wParam = uint32_t(keyOf(event.key.keysym.sym));
            message.lParam = event.key.repeat ? 1 : 0;
            break;
        case SDL_MOUSEMOTION: {
            message.window = windowFromId(event.motion.windowID);
            message.type = MSG_MOUSE_MOVE;
            message.wParam = buttonsOf(event.motion.state);
            uint32_t x = uint32_t(std::max(0, event.motion.x)) & 0xFFFF;
            uint32_t y = uint32_t(std::max(0, event.motion.y)) & 0xFFFF;
            message.lParam = x | (y << 16);
            break;
        }
        default:
            break;
    }
    return message;
}

static volatile std::sig_atomic_t quitSignalled = 0;

static void onQuitSignal(int) { quitSignalled = 1; }

void platformCatchQuitSignals() {
    for (int number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        sigaction(number, nullptr, &current);
        // An ignored signal stays ignored (a program started in the
        // background of a script, or under nohup).
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

bool platformPeekMessage(PlatformMessage* out) {
    if (quitSignalled) {
        quitSignalled = 0;
        out->window = nullptr;
        out->type = MSG_QUIT;
        return true;
    }
    if (!postedMessages.empty()) {
        *out = postedMessages.front();
        postedMessages.pop_front();
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    *out = translate(event);
    return true;
}

void platformDispatchMessage(const PlatformMessage& message) {
    if (message.window && message.window->proc) message.window->proc(message.window, message);
}

void platformPostQuit() {
    PlatformMessage message;
    message.type = MSG_QUIT;
    postedMessages.push_back(message);
}
