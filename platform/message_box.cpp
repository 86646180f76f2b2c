#include "platform/message_box.h"
#include "platform/message_box_backend.h"

#include <SDL.h>
#include <cstring>

#include "platform/message_box_internal.h"
#include "platform/window.h"

static PlatformMessageBoxBackend backend = nullptr;   // null: the system's box

void platformUseMessageBoxBackend(PlatformMessageBoxBackend next) { backend = next; }

// A box needs a real window system; the offscreen and dummy drivers have none.
static bool haveWindowSystem() {
    const char* driver = platformVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

static int systemMessageBox(const char* text, const char* title, PlatformIcon icon) {
    if (!haveWindowSystem()) return 0;
    // GTK draws its own box on X and on Wayland alike. SDL's needs the X core
    // fonts on X (a bare X server lacks them) and an outside helper program
    // on Wayland, so it serves only where GTK cannot start.
    int signalNumber = 0;
    if (gtkMessageBox(text, title, icon, &signalNumber)) return signalNumber;
    Uint32 flags = icon == ICON_ERROR ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, title, text, nullptr);
    return 0;
}

int platformMessageBox(const char* text, const char* title, PlatformIcon icon) {
    platformMessageLine(text, title, icon);
    return (backend ? backend : systemMessageBox)(text, title, icon);
}
