// On X11 (and Wayland) SDL records the desktop's mode when its video starts
// and sets that very mode again on leaving full screen; nothing in between
// changes its record, so there is nothing to add.
#include "platform/desktop_mode_internal.h"
#include "platform/display.h"

void desktopModeRecord() {}

int desktopModeRestore() { return DISPLAY_CHANGE_SUCCESSFUL; }
