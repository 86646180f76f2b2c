#include "platform/sdl_video.h"

void sdlFreshSurface() {}
