// A web page has no modal box: a fatal text takes the page's place of the
// picture (platform/page.h), a warning goes to the console alone (standard
// error is the console there). Nothing waits for a viewer, so no signal
// ever closes a box.
#include "platform/message_box.h"
#include "platform/message_box_backend.h"

#include "platform/page.h"

static PlatformMessageBoxBackend backend = nullptr;   // null: the page

void platformUseMessageBoxBackend(PlatformMessageBoxBackend next) { backend = next; }

static int pageMessageBox(const char* text, const char* title, PlatformIcon icon) {
    if (icon == ICON_ERROR) platformPageFatal(text);
    return 0;
}

int platformMessageBox(const char* text, const char* title, PlatformIcon icon) {
    platformMessageLine(text, title, icon);
    return (backend ? backend : pageMessageBox)(text, title, icon);
}
