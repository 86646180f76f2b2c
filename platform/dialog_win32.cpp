// Dialogs on Windows: the window comes from a dialog resource of the program
// (resources/velotrine.rc) named by the template's window id, its controls
// are found by their numeric ids, and the system's modal dialog loop runs it
// until the dialog procedure ends it. Enter presses the default button (or
// the push button that has the focus), Escape and the close request send
// DIALOG_ID_CANCEL, which the procedure may ignore.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bmp_layout.h"
#include "platform/dialog_internal.h"
#include "platform/wide_text_win32.h"

static_assert(DIALOG_ID_CANCEL == IDCANCEL, "Escape sends the system's cancel command");

struct Win32Picture {
    std::vector<unsigned char> bytes;
    PlatformBmpLayout layout;
};

static void send(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    if (!dialog->ended) dialog->proc(dialog, event, id);
    // The system's loop ends after the message that ended the dialog.
    if (dialog->ended && dialog->window && !dialog->windowGone) EndDialog(HWND(dialog->window), 0);
}

static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<PlatformDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            dialog = reinterpret_cast<PlatformDialog*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, LONG_PTR(dialog));
            dialog->window = window;
            send(dialog, DIALOG_INIT, 0);
            if (!dialog->ended) SetForegroundWindow(window);
            return TRUE;   // the focus goes to the first control, the mode list
        case WM_PAINT: {
            if (!dialog) return FALSE;
            PAINTSTRUCT paint;
            HDC context = BeginPaint(window, &paint);
            dialog->painter = context;
            dialog->painting = true;
            send(dialog, DIALOG_PAINT, 0);
            dialog->painting = false;
            dialog->painter = nullptr;
            EndPaint(window, &paint);
            return TRUE;
        }
        case WM_COMMAND:
            // Buttons pressed, Enter's default button and Escape's cancel;
            // not the lists' own notices.
            if (dialog && HIWORD(wParam) == BN_CLICKED) send(dialog, DIALOG_COMMAND, LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            if (dialog) send(dialog, DIALOG_COMMAND, DIALOG_ID_CANCEL);
            return TRUE;   // the window stays; only the dialog procedure closes it
        case WM_DESTROY:
            if (dialog && !dialog->ended) {
                dialog->windowGone = true;
                send(dialog, DIALOG_DESTROY, 0);
                // A window that is gone cannot be ended by anything else.
                platformEndDialog(dialog, 0);
            }
            return FALSE;
        default: return FALSE;
    }
}

static int win32RunDialog(const PlatformDialogTemplate& t, PlatformDialogProc proc, const char** reason) {
    std::wstring name;
    if (!t.windowId || !platformWideText(t.windowId, &name)) {
        if (reason) *reason = "the dialog has no window id";
        return DIALOG_NOT_SHOWN;
    }
    PlatformDialog dialog;
    dialog.proc = proc;
    INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), name.c_str(), nullptr, dialogProc, LPARAM(&dialog));
    if (shown == -1 || (shown == 0 && !dialog.window)) {
        static char text[256];
        std::snprintf(text, sizeof text, "no dialog resource %s in the program (error %lu)", t.windowId,
                      GetLastError());
        if (reason) *reason = text;
        return DIALOG_NOT_SHOWN;
    }
    return dialog.result;
}

// ---- the calls, for both kinds of dialog

int platformRunDialog(const PlatformDialogTemplate& dialogTemplate, PlatformDialogProc proc, const char** reason) {
    if (PlatformScriptedDialog* script = platformScriptedDialog()) return scriptedRunDialog(script, proc);
    return win32RunDialog(dialogTemplate, proc, reason);
}

void platformEndDialog(PlatformDialog* dialog, int result) {
    if (!dialog || dialog->ended) return;
    dialog->ended = true;
    dialog->result = result;
}

PlatformDialogItem* platformDialogItem(PlatformDialog* dialog, int id) {
    if (!dialog) return nullptr;
    for (int i = 0; i < dialog->itemCount; i++)
        if (dialog->items[i].id == id) return &dialog->items[i];
    if (dialog->itemCount >= kDialogItemCapacity) return nullptr;
    PlatformDialogItem item;
    item.dialog = dialog;
    item.id = id;
    if (dialog->script) {
        item.scripted = scriptedFindItem(dialog->script, id);
        if (!item.scripted) return nullptr;
    } else {
        HWND control = dialog->window ? GetDlgItem(HWND(dialog->window), id) : nullptr;
        if (!control) return nullptr;
        item.widget = control;
    }
    dialog->items[dialog->itemCount] = item;
    return &dialog->items[dialog->itemCount++];
}

// The control's window when it is of the class asked for ("Button", "ListBox").
static HWND control(PlatformDialogItem* item, const wchar_t* className) {
    if (!item->widget) return nullptr;
    wchar_t name[32];
    if (!GetClassNameW(HWND(item->widget), name, 32) || _wcsicmp(name, className) != 0) return nullptr;
    return HWND(item->widget);
}

static HWND checkBox(PlatformDialogItem* item) {
    HWND button = control(item, L"Button");
    if (!button) return nullptr;
    LONG_PTR kind = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ? button : nullptr;
}

bool platformSetChecked(PlatformDialogItem* item, bool checked) {
    if (!item) return false;
    if (item->scripted) return scriptedSetChecked(item->scripted, checked);
    HWND button = checkBox(item);
    if (!button) return false;
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

bool platformIsChecked(PlatformDialogItem* item) {
    if (!item) return false;
    if (item->scripted) return scriptedIsChecked(item->scripted);
    HWND button = checkBox(item);
    return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A line of the list, or -1.
static int line(HWND list, int index) {
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    return index >= 0 && count != LB_ERR && index < count ? index : -1;
}

int platformListAdd(PlatformDialogItem* item, const char* text) {
    if (!item) return -1;
    if (item->scripted) return scriptedListAdd(item->scripted, text);
    HWND list = control(item, L"ListBox");
    std::wstring wide;
    if (!list || !platformWideText(text, &wide, BAD_TEXT_REPLACED)) return -1;
    // The list keeps the order lines are added in (it is not sorted).
    LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, LPARAM(wide.c_str()));
    return index == LB_ERR || index == LB_ERRSPACE ? -1 : int(index);
}

bool platformListSetData(PlatformDialogItem* item, int index, std::intptr_t data) {
    if (!item) return false;
    if (item->scripted) return scriptedListSetData(item->scripted, index, data);
    HWND list = control(item, L"ListBox");
    if (!list || line(list, index) < 0) return false;
    return SendMessageW(list, LB_SETITEMDATA, WPARAM(index), LPARAM(data)) != LB_ERR;
}

bool platformListSelect(PlatformDialogItem* item, int index) {
    if (!item) return false;
    if (item->scripted) return scriptedListSelect(item->scripted, index);
    HWND list = control(item, L"ListBox");
    if (!list || line(list, index) < 0) return false;
    // Also scrolls the line into view.
    return SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0) != LB_ERR;
}

int platformListSelection(PlatformDialogItem* item) {
    if (!item) return -1;
    if (item->scripted) return scriptedListSelection(item->scripted);
    HWND list = control(item, L"ListBox");
    if (!list) return -1;
    LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : int(index);
}

bool platformListData(PlatformDialogItem* item, int index, std::intptr_t* data) {
    if (!item) return false;
    if (item->scripted) return scriptedListData(item->scripted, index, data);
    HWND list = control(item, L"ListBox");
    if (!list || line(list, index) < 0) return false;
    // LB_ERR is also a line's possible data: the index was checked instead.
    *data = std::intptr_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(index), 0));
    return true;
}

// ---- pictures: the BMP's own bytes, drawn by the device-independent bitmap calls

PlatformPicture* platformLoadPicture(const unsigned char* bytes, std::size_t size) {
    if (platformScriptedDialog()) return scriptedLoadPicture(bytes, size);
    PlatformBmpLayout layout;
    if (!platformReadBmpLayout(bytes, size, &layout)) return nullptr;
    // Kept from the info header on, so the header the draw call reads is
    // aligned as the system's records are.
    auto* held = new Win32Picture;
    held->bytes.assign(bytes + layout.infoOffset, bytes + size);
    held->layout = layout;
    held->layout.bitsOffset -= layout.infoOffset;
    held->layout.infoOffset = 0;
    auto* picture = new PlatformPicture;
    picture->pixbuf = held;
    picture->width = layout.width;
    picture->height = layout.height;
    return picture;
}

bool platformPictureSize(PlatformPicture* picture, int* width, int* height) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    *width = picture->width;
    *height = picture->height;
    return true;
}

bool platformDrawDialogPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    if (!dialog || !picture) return false;
    if (dialog->script) return scriptedDrawPicture(dialog, picture, x, y);
    if (!dialog->painting || !dialog->painter || !picture->pixbuf) return false;
    auto* held = static_cast<Win32Picture*>(picture->pixbuf);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(held->bytes.data() + held->layout.infoOffset);
    const unsigned char* bits = held->bytes.data() + held->layout.bitsOffset;
    const int w = held->layout.width, h = held->layout.height;
    // Every row drawn, whichever way the file stores them.
    int drawn = SetDIBitsToDevice(HDC(dialog->painter), x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, info,
                                  DIB_RGB_COLORS);
    return drawn == h;
}

void platformFreePicture(PlatformPicture* picture) {
    if (!picture) return;
    delete static_cast<Win32Picture*>(picture->pixbuf);
    delete picture;
}
