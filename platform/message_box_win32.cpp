// Message boxes on Windows: the system's own box, MessageBoxW, modal to the
// whole program (the show's window too, full screen or not) and above it.
// The text goes to standard error first, where there is one (a console, or
// output sent to a file), as on Linux.
#include <windows.h>

#include <string>

#include "platform/message_box.h"
#include "platform/message_box_backend.h"
#include "platform/wide_text_win32.h"

static PlatformMessageBoxBackend backend = nullptr;   // null: the system's box

void platformUseMessageBoxBackend(PlatformMessageBoxBackend next) { backend = next; }

// Always 0: a Ctrl-C while the box is up either ends the program at once (as
// before the show runs) or becomes the show's quit (quit_signals_win32.cpp),
// which the message loop takes after the box.
static int systemMessageBox(const char* text, const char* title, PlatformIcon icon) {
    // A message names what went wrong even when its bytes are not all UTF-8
    // (a broken file name): those show as replacement characters.
    std::wstring wideText, wideTitle;
    platformWideText(text, &wideText, BAD_TEXT_REPLACED);
    platformWideText(title, &wideTitle, BAD_TEXT_REPLACED);
    UINT flags = MB_OK | (icon == ICON_ERROR ? MB_ICONERROR : MB_ICONWARNING) | MB_TASKMODAL | MB_TOPMOST |
                 MB_SETFOREGROUND;
    MessageBoxW(nullptr, wideText.c_str(), wideTitle.c_str(), flags);
    return 0;
}

int platformMessageBox(const char* text, const char* title, PlatformIcon icon) {
    platformMessageLine(text, title, icon);
    return (backend ? backend : systemMessageBox)(text, title, icon);
}
