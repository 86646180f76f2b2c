#pragma once
// Internal to the platform layer's SDL display: the desktop's own mode, as
// the system keeps it beside SDL. SDL puts back what it believes is the
// desktop's mode when a full-screen window leaves full screen; where that
// belief can go stale, the system's file here records the mode before the
// first switch and puts exactly that back (desktop_mode_win32.cpp); where
// SDL's own record holds, these do nothing (desktop_mode_posix.cpp).

// Records the mode the display shows now as the desktop's, unless one is
// recorded already (a switch not yet restored). Called before a switch.
void desktopModeRecord();

// After SDL left full screen: puts the recorded mode back if the display is
// not in it, checks that the display then is, and forgets the record. A
// DISPLAY_CHANGE_* result; successful when nothing was recorded.
int desktopModeRestore();
