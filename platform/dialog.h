#pragma once
// Modal dialogs described in a GtkBuilder file, driven by a dialog procedure
// that fills and reads their controls through the calls below. Controls are
// found by their ids in the description. Every call that can fail says so
// (null, -1 or false) and leaves the reporting to the caller.
//
// Another kind of dialog (dialog_backend.h) can stand behind these calls:
// tests put a scripted one there.
#include <cstddef>
#include <cstdint>

struct PlatformDialog;
struct PlatformDialogItem;

enum PlatformDialogEvent {
    DIALOG_INIT,     // the controls exist, the dialog is not shown yet
    DIALOG_PAINT,    // the picture area needs drawing (platformDrawDialogPicture)
    DIALOG_COMMAND,  // a button was pressed (id), or Escape / the window manager's close (DIALOG_ID_CANCEL)
    DIALOG_DESTROY,  // the window is going away
};

// The command that Escape and a window manager's close request send.
constexpr int DIALOG_ID_CANCEL = 2;

typedef void (*PlatformDialogProc)(PlatformDialog* dialog, PlatformDialogEvent event, int id);

struct PlatformDialogTemplate {
    const char* description = nullptr;   // GtkBuilder XML
    std::size_t descriptionSize = 0;
    const char* windowId = nullptr;      // the top-level window in the description
    const char* pictureAreaId = nullptr; // a drawing area that DIALOG_PAINT draws
    const char* defaultId = nullptr;     // the button that Enter presses
    const char* styleSheet = nullptr;    // GTK CSS for the dialog's widgets, or null
    std::size_t styleSheetSize = 0;
};

// Results of platformRunDialog when the dialog could not be shown at all,
// and when a stand-in's script ended with the dialog still open.
constexpr int DIALOG_NOT_SHOWN = -1;
constexpr int DIALOG_STILL_OPEN = -2;

// Builds the dialog, sends DIALOG_INIT, shows it modally above every other
// window and returns the result given to platformEndDialog. Without a window
// system or with a broken description, returns DIALOG_NOT_SHOWN and puts the
// reason in *reason (when given).
int platformRunDialog(const PlatformDialogTemplate& dialogTemplate, PlatformDialogProc proc,
                      const char** reason = nullptr);
// Closes the dialog after the current event; platformRunDialog returns `result`.
void platformEndDialog(PlatformDialog* dialog, int result);

// The control with this id; null when the description has none.
PlatformDialogItem* platformDialogItem(PlatformDialog* dialog, int id);

// Check boxes.
bool platformSetChecked(PlatformDialogItem* item, bool checked);
bool platformIsChecked(PlatformDialogItem* item);

// Lists: each line has a text and a number of the caller's (its data). Lines
// keep the order they were added in.
int platformListAdd(PlatformDialogItem* item, const char* text);   // new line's index, -1 on failure
bool platformListSetData(PlatformDialogItem* item, int index, std::intptr_t data);
bool platformListSelect(PlatformDialogItem* item, int index);
int platformListSelection(PlatformDialogItem* item);   // -1 when nothing is selected or on failure
bool platformListData(PlatformDialogItem* item, int index, std::intptr_t* data);

// Pictures (BMP bytes). Drawing is only possible during DIALOG_PAINT, at
// x, y pixels of the picture area, at the picture's own size.
struct PlatformPicture;
PlatformPicture* platformLoadPicture(const unsigned char* bytes, std::size_t size);   // null on failure
bool platformPictureSize(PlatformPicture* picture, int* width, int* height);
bool platformDrawDialogPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y);
void platformFreePicture(PlatformPicture* picture);
