#pragma once
// Modal message boxes. The text always goes to standard error as well, so a
// run from a terminal or a test sees it; without a window system the box is
// skipped and standard error alone carries the text.

enum PlatformIcon { ICON_ERROR, ICON_WARNING };

void platformMessageBox(const char* text, const char* title, PlatformIcon icon);

// Tests replace the box (never the standard-error line) with their own
// handler, so a report can be checked without anyone there to close it.
typedef void (*PlatformMessageBoxHook)(const char* text, const char* title, PlatformIcon icon);
void platformSetMessageBoxHook(PlatformMessageBoxHook hook);   // null: real boxes again
