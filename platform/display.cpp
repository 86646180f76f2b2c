// The display calls, answered by the backend in place (the system's display
// unless one was put there); the mode switched to is kept here for every one.
#include "platform/display_internal.h"

static const PlatformDisplayBackend* backend = nullptr;   // null: the system's
static bool displaySwitched = false;
static PlatformDisplayMode switchedMode{};

static const PlatformDisplayBackend& display() { return backend ? *backend : kSystemDisplay; }

bool platformGetDisplayMode(int index, PlatformDisplayMode* out) { return display().getMode(index, out); }

int platformSwitchDisplayMode(const PlatformDisplayMode& mode) {
    int result = display().switchMode(mode);
    if (result == DISPLAY_CHANGE_SUCCESSFUL) {
        displaySwitched = true;
        switchedMode = mode;
    }
    return result;
}

int platformRestoreDisplayMode() {
    displaySwitched = false;
    return display().restoreMode();
}

const PlatformDisplayMode* platformSwitchedDisplayMode() { return displaySwitched ? &switchedMode : nullptr; }

FullscreenTarget displayFullscreenTarget(int width, int height) {
    return display().fullscreenTarget(width, height, platformSwitchedDisplayMode());
}

void platformUseDisplayBackend(const PlatformDisplayBackend* next) {
    backend = next;
    displaySwitched = false;
}
