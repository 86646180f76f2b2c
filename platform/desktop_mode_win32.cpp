// The desktop's mode on Windows, recorded before the first switch and put
// back explicitly. SDL leaves full screen with ChangeDisplaySettingsExW and
// no mode, which asks for "the registry's" mode, and that need not be the
// one the desktop showed: Wine, for one, writes the registry's mode of a
// display from the mode it shows when it (re)creates the display's entries,
// and the desktop's process may recreate them just after the show's switch
// (a new adapter key, the full-screen mode taken for the desktop's). Then
// the restore "succeeds" and the screen stays in the show's mode. On
// Windows the registry's mode can differ from the shown one as well (a
// mode set without CDS_UPDATEREGISTRY). So the mode itself goes back.
#include <windows.h>

#include "platform/desktop_mode_internal.h"
#include "platform/display.h"

static bool recorded = false;
static DEVMODEW desktop{};

// The display's current mode; null device: the primary display, SDL's
// display 0, the one the show goes full screen on.
static bool currentMode(DEVMODEW* mode) {
    *mode = DEVMODEW{};
    mode->dmSize = sizeof *mode;
    return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, mode) != 0;
}

static bool sameMode(const DEVMODEW& a, const DEVMODEW& b) {
    return a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight &&
           a.dmBitsPerPel == b.dmBitsPerPel &&
           ((a.dmFields & DM_DISPLAYFREQUENCY) == 0 || (b.dmFields & DM_DISPLAYFREQUENCY) == 0 ||
            a.dmDisplayFrequency == b.dmDisplayFrequency);
}

void desktopModeRecord() {
    if (recorded || !currentMode(&desktop)) return;
    // Size, depth and refresh rate are the mode; the position and the rest
    // stay as the system has them. A refresh of 0 or 1 means "the
    // hardware's default" and is no rate to ask for.
    desktop.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    if (desktop.dmDisplayFrequency > 1) desktop.dmFields |= DM_DISPLAYFREQUENCY;
    recorded = true;
}

int desktopModeRestore() {
    if (!recorded) return DISPLAY_CHANGE_SUCCESSFUL;
    recorded = false;
    DEVMODEW now;
    if (currentMode(&now) && sameMode(now, desktop)) return DISPLAY_CHANGE_SUCCESSFUL;
    // The mode itself, not "the registry's" (a null mode): what the
    // registry holds is whatever the system last wrote there, which need not
    // be the mode this desktop showed before the show. Flags 0: a lasting
    // change back, as the desktop was, not another temporary full-screen one.
    LONG result = ChangeDisplaySettingsExW(nullptr, &desktop, nullptr, 0, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL) return int(result);
    if (!currentMode(&now) || !sameMode(now, desktop)) return DISPLAY_CHANGE_FAILED;
    return DISPLAY_CHANGE_SUCCESSFUL;
}
