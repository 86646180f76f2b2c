// Dialogs in a web page: none. The page offers the set-up choices that make
// sense in a browser itself (resources/web/index.html) and starts the
// program with them on its command line, so the program's own dialog is
// never asked for; a run that asks anyway is told it cannot be shown.
#include "platform/dialog_internal.h"

static int webRunDialog(PlatformDialog*, const PlatformDialogTemplate&, const char** reason) {
    *reason = "a web page has no dialogs; the page's own choices are the set-up";
    return DIALOG_NOT_SHOWN;
}
static void* webFindControl(PlatformDialog*, int) { return nullptr; }
static bool webSetChecked(void*, bool) { return false; }
static bool webIsChecked(void*) { return false; }
static int webListAdd(void*, const char*) { return -1; }
static bool webListSetData(void*, int, std::intptr_t) { return false; }
static bool webListSelect(void*, int) { return false; }
static int webListSelection(void*) { return -1; }
static bool webListData(void*, int, std::intptr_t*) { return false; }
static bool webLoadPicture(const unsigned char*, std::size_t, PlatformPicture*) { return false; }
static bool webDrawPicture(PlatformDialog*, PlatformPicture*, int, int) { return false; }
static void webFreeImage(void*) {}

const PlatformDialogBackend kSystemDialog = {
    webRunDialog,   webFindControl,   webSetChecked, webIsChecked,   webListAdd,     webListSetData,
    webListSelect, webListSelection, webListData,   webLoadPicture, webDrawPicture, webFreeImage,
};
