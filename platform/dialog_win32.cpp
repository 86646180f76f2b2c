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

// What a dialog's window is on the Win32 side (PlatformDialog::window).
struct Win32DialogWindow {
    HWND hwnd = nullptr;
    bool windowGone = false;   // destroyed from outside the dialog
    bool painting = false;     // inside DIALOG_PAINT
    HDC painter = nullptr;     // only during DIALOG_PAINT
};

static Win32DialogWindow* win32WindowOf(PlatformDialog* dialog) {
    return static_cast<Win32DialogWindow*>(dialog->window);
}

static void send(PlatformDialog* dialog, PlatformDialogEvent event, int id) {
    if (!dialog->ended) dialog->proc(dialog, event, id);
    // The system's loop ends after the message that ended the dialog.
    Win32DialogWindow* window = win32WindowOf(dialog);
    if (dialog->ended && window->hwnd && !window->windowGone) EndDialog(window->hwnd, 0);
}

static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<PlatformDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            dialog = reinterpret_cast<PlatformDialog*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, LONG_PTR(dialog));
            win32WindowOf(dialog)->hwnd = hwnd;
            send(dialog, DIALOG_INIT, 0);
            if (!dialog->ended) SetForegroundWindow(hwnd);
            return TRUE;   // the focus goes to the first control, the mode list
        case WM_PAINT: {
            if (!dialog) return FALSE;
            Win32DialogWindow* window = win32WindowOf(dialog);
            PAINTSTRUCT paint;
            window->painter = BeginPaint(hwnd, &paint);
            window->painting = true;
            send(dialog, DIALOG_PAINT, 0);
            window->painting = false;
            window->painter = nullptr;
            EndPaint(hwnd, &paint);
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
                win32WindowOf(dialog)->windowGone = true;
                send(dialog, DIALOG_DESTROY, 0);
                // A window that is gone cannot be ended by anything else.
                platformEndDialog(dialog, 0);
            }
            return FALSE;
        default: return FALSE;
    }
}

static int win32RunDialog(PlatformDialog* dialog, const PlatformDialogTemplate& t, const char** reason) {
    std::wstring name;
    if (!t.windowId || !platformWideText(t.windowId, &name)) {
        if (reason) *reason = "the dialog has no window id";
        return DIALOG_NOT_SHOWN;
    }
    Win32DialogWindow window;
    dialog->window = &window;
    INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), name.c_str(), nullptr, dialogProc, LPARAM(dialog));
    dialog->window = nullptr;
    if (shown == -1 || (shown == 0 && !window.hwnd)) {
        static char text[256];
        std::snprintf(text, sizeof text, "no dialog resource %s in the program (error %lu)", t.windowId,
                      GetLastError());
        if (reason) *reason = text;
        return DIALOG_NOT_SHOWN;
    }
    return dialog->result;
}

static void* win32FindControl(PlatformDialog* dialog, int id) {
    Win32DialogWindow* window = win32WindowOf(dialog);
    return window && window->hwnd ? GetDlgItem(window->hwnd, id) : nullptr;
}

// The control's window when it is of the class asked for ("Button", "ListBox").
static HWND ofClass(void* control, const wchar_t* className) {
    wchar_t name[32];
    if (!control || !GetClassNameW(HWND(control), name, 32) || _wcsicmp(name, className) != 0) return nullptr;
    return HWND(control);
}

static HWND checkBox(void* control) {
    HWND button = ofClass(control, L"Button");
    if (!button) return nullptr;
    LONG_PTR kind = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ? button : nullptr;
}

static bool win32SetChecked(void* control, bool checked) {
    HWND button = checkBox(control);
    if (!button) return false;
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

static bool win32IsChecked(void* control) {
    HWND button = checkBox(control);
    return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

static HWND listBox(void* control) { return ofClass(control, L"ListBox"); }

static bool hasLine(HWND list, int index) {
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    return index >= 0 && count != LB_ERR && index < count;
}

static int win32ListAdd(void* control, const char* text) {
    HWND list = listBox(control);
    std::wstring wide;
    if (!list || !platformWideText(text, &wide, BAD_TEXT_REPLACED)) return -1;
    // The list keeps the order lines are added in (it is not sorted).
    LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, LPARAM(wide.c_str()));
    return index == LB_ERR || index == LB_ERRSPACE ? -1 : int(index);
}

static bool win32ListSetData(void* control, int index, std::intptr_t data) {
    HWND list = listBox(control);
    return list && hasLine(list, index) && SendMessageW(list, LB_SETITEMDATA, WPARAM(index), LPARAM(data)) != LB_ERR;
}

static bool win32ListSelect(void* control, int index) {
    HWND list = listBox(control);
    // Also scrolls the line into view.
    return list && hasLine(list, index) && SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0) != LB_ERR;
}

static int win32ListSelection(void* control) {
    HWND list = listBox(control);
    if (!list) return -1;
    LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : int(index);
}

static bool win32ListData(void* control, int index, std::intptr_t* data) {
    HWND list = listBox(control);
    if (!list || !hasLine(list, index)) return false;
    // LB_ERR is also a line's possible data: the index was checked instead.
    *data = std::intptr_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(index), 0));
    return true;
}

// ---- pictures: the BMP's own bytes, drawn by the device-independent bitmap calls

static bool win32LoadPicture(const unsigned char* bytes, std::size_t size, PlatformPicture* picture) {
    PlatformBmpLayout layout;
    if (!platformReadBmpLayout(bytes, size, &layout)) return false;
    // Kept from the info header on, so the header the draw call reads is
    // aligned as the system's records are.
    auto* held = new Win32Picture;
    held->bytes.assign(bytes + layout.infoOffset, bytes + size);
    held->layout = layout;
    held->layout.bitsOffset -= layout.infoOffset;
    held->layout.infoOffset = 0;
    picture->image = held;
    picture->width = layout.width;
    picture->height = layout.height;
    return true;
}

static bool win32DrawPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    Win32DialogWindow* window = win32WindowOf(dialog);
    if (!window || !window->painting || !window->painter || !picture->image) return false;
    auto* held = static_cast<Win32Picture*>(picture->image);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(held->bytes.data());
    const unsigned char* bits = held->bytes.data() + held->layout.bitsOffset;
    const int w = held->layout.width, h = held->layout.height;
    // Every row drawn, whichever way the file stores them.
    int drawn = SetDIBitsToDevice(window->painter, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits, info,
                                  DIB_RGB_COLORS);
    return drawn == h;
}

static void win32FreeImage(void* image) { delete static_cast<Win32Picture*>(image); }

const PlatformDialogBackend kSystemDialog = {
    win32RunDialog,   win32FindControl,   win32SetChecked, win32IsChecked,   win32ListAdd,     win32ListSetData,
    win32ListSelect, win32ListSelection, win32ListData,   win32LoadPicture, win32DrawPicture, win32FreeImage,
};
