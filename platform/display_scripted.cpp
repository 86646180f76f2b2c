// The stand-in display: modes from a list, switches and restores recorded
// and answered as scripted, and full-screen windows that never change the
// real screen's mode.
#include "platform/display_internal.h"

bool scriptedGetDisplayMode(PlatformScriptedDisplay* display, int index, PlatformDisplayMode* out) {
    if (index == -1) index = display->currentMode;
    if (index < 0 || index >= display->modeCount) return false;
    *out = display->modes[index];
    return true;
}

int scriptedSwitchDisplayMode(PlatformScriptedDisplay* display, const PlatformDisplayMode& mode) {
    display->switchCalls++;
    display->lastSwitch = mode;
    return display->switchResult;
}

int scriptedRestoreDisplayMode(PlatformScriptedDisplay* display, int windowsOpen) {
    display->restoreCalls++;
    display->windowsAtRestore = windowsOpen;
    return display->restoreResult;
}

// The scripted modes need not exist on the real screen, so a full-screen
// window asks for its own size (or the size the stand-in grants instead).
FullscreenTarget scriptedFullscreenTarget(PlatformScriptedDisplay* display, int width, int height) {
    FullscreenTarget target;
    if (display->grantedWidth > 0) {
        width = display->grantedWidth;
        height = display->grantedHeight;
    }
    target.windowWidth = target.modeWidth = width;
    target.windowHeight = target.modeHeight = height;
    if (display->fullscreenResult != DISPLAY_CHANGE_SUCCESSFUL) target.refusal = "stand-in display";
    return target;
}
