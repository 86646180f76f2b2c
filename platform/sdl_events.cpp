// The message queue over SDL2's events: keys and the mouse translated to the
// engine's messages, posted quits, and the system's stop requests as quits
// once the program asks for it (quit_signals_*.cpp).
#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/messages.h"
#include "platform/quit_signals_internal.h"
#include "platform/sdl_video.h"

static std::deque<PlatformMessage> postedMessages;

void sdlForgetQueuedMessages(PlatformWindow* window) {
    for (PlatformMessage& queued : postedMessages)
        if (queued.window == window) queued.window = nullptr;
}

static PlatformWindow* windowFromId(Uint32 id) {
    for (PlatformWindow* window : sdlLiveWindows())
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
            if (!message.window && !sdlLiveWindows().empty()) message.window = sdlLiveWindows().back();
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

bool platformPeekMessage(PlatformMessage* out) {
    if (platformTakeQuitSignal()) {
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
