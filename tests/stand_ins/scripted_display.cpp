// The stand-in display: modes from a list, switches and restores recorded
// and answered as scripted, and full-screen windows that never change the
// real screen's mode.
#include "stand_ins/scripted_display.h"

#include "platform/display_backend.h"

static PlatformScriptedDisplay* standIn = nullptr;

static bool scriptedGetDisplayMode(int index, PlatformDisplayMode* out) {
    if (index == -1) index = standIn->currentMode;
    if (index < 0 || index >= standIn->modeCount) return false;
    *out = standIn->modes[index];
    return true;
}

static int scriptedSwitchDisplayMode(const PlatformDisplayMode& mode) {
    standIn->switchCalls++;
    standIn->lastSwitch = mode;
    return standIn->switchResult;
}

static int scriptedRestoreDisplayMode() {
    standIn->restoreCalls++;
    standIn->windowsAtRestore = platformOpenWindowCount();
    return standIn->restoreResult;
}

// The scripted modes need not exist on the real screen, so a full-screen
// window asks for its own size (or the size the stand-in grants instead).
static FullscreenTarget scriptedFullscreenTarget(int width, int height, const PlatformDisplayMode*) {
    FullscreenTarget target;
    if (standIn->grantedWidth > 0) {
        width = standIn->grantedWidth;
        height = standIn->grantedHeight;
    }
    target.windowWidth = target.modeWidth = width;
    target.windowHeight = target.modeHeight = height;
    if (standIn->fullscreenResult != DISPLAY_CHANGE_SUCCESSFUL) target.refusal = "stand-in display";
    return target;
}

static const PlatformDisplayBackend kScriptedDisplay = {scriptedGetDisplayMode, scriptedSwitchDisplayMode,
                                                        scriptedRestoreDisplayMode, scriptedFullscreenTarget};

void platformUseScriptedDisplay(PlatformScriptedDisplay* display) {
    standIn = display;
    platformUseDisplayBackend(display ? &kScriptedDisplay : nullptr);
}
