// In a web page SDL's "desktop" is the screen's size in CSS pixels (a
// headless browser reports 800 x 600 whatever its window), yet the canvas
// is drawn at the size the program asks and the browser scales the picture
// to the room the page has. So no window size is too large for the screen:
// the current mode keeps SDL's format and rate, with its size lifted to
// 8192 x 8192, past any window the set-up allows.
#include "platform/sdl_video.h"

#include <algorithm>

int sdlCurrentDisplayMode(SDL_DisplayMode* mode) {
    const int result = SDL_GetCurrentDisplayMode(0, mode);
    if (result != 0) return result;
    constexpr int kCanvasLimit = 8192;
    mode->w = std::max(mode->w, kCanvasLimit);
    mode->h = std::max(mode->h, kCanvasLimit);
    return 0;
}
