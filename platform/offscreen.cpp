#include "platform/offscreen.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/sound.h"

void platformUseOffscreenVideo() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    platformSoundSilentOnPurpose();
    // Nothing of this process may reach a display that happens to be there
    // (a message box, a dialog, EGL picking the X11 platform by default).
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}
