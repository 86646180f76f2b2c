// The display calls, answered by the real display or, while a test has
// installed one, by the stand-in; the mode switched to is kept here for both.
#include "platform/display_internal.h"

static PlatformScriptedDisplay* standIn = nullptr;
static bool displaySwitched = false;
static PlatformDisplayMode switchedMode{};

bool platformGetDisplayMode(int index, PlatformDisplayMode* out) {
    return standIn ? scriptedGetDisplayMode(standIn, index, out) : sdlGetDisplayMode(index, out);
}

int platformSwitchDisplayMode(const PlatformDisplayMode& mode) {
    int result = standIn ? scriptedSwitchDisplayMode(standIn, mode) : sdlSwitchDisplayMode(mode);
    if (result == DISPLAY_CHANGE_SUCCESSFUL) {
        displaySwitched = true;
        switchedMode = mode;
    }
    return result;
}

int platformRestoreDisplayMode() {
    displaySwitched = false;
    return standIn ? scriptedRestoreDisplayMode(standIn, platformOpenWindowCount()) : sdlRestoreDisplayMode();
}

const PlatformDisplayMode* platformSwitchedDisplayMode() { return displaySwitched ? &switchedMode : nullptr; }

FullscreenTarget displayFullscreenTarget(int width, int height) {
    if (standIn) return scriptedFullscreenTarget(standIn, width, height);
    return sdlFullscreenTarget(width, height, platformSwitchedDisplayMode());
}

void platformUseScriptedDisplay(PlatformScriptedDisplay* display) {
    standIn = display;
    displaySwitched = false;
}
