#pragma once
// Modal message boxes. The text always goes to standard error as well, so a
// run from a terminal or a test sees it; without a window system the box is
// skipped and standard error alone carries the text.

enum PlatformIcon { ICON_ERROR, ICON_WARNING };

// Returns once the box is dismissed: 0, or the number of the signal (SIGINT,
// SIGTERM) that closed it, which the caller ends the program with as a
// signal ends any program. The signal's own handling (and an ignored
// signal's being ignored) is as it was before the box.
int platformMessageBox(const char* text, const char* title, PlatformIcon icon);

// The standard-error line of a box ("TITLE error: text"), without the box:
// for a report that has nobody to wait for (a program told to stop).
void platformMessageLine(const char* text, const char* title, PlatformIcon icon);
