#include "platform/sdl_video.h"

int sdlCurrentDisplayMode(SDL_DisplayMode* mode) { return SDL_GetCurrentDisplayMode(0, mode); }
