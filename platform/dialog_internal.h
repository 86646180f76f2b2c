#pragma once
// Internal to the platform layer: the records behind the dialog handles, and
// the stand-in's half of each dialog call.
#include "platform/dialog.h"

constexpr int kDialogItemCapacity = 32;

struct PlatformDialogItem {
    PlatformDialog* dialog = nullptr;
    int id = 0;
    PlatformScriptedItem* scripted = nullptr;   // the stand-in's control
    void* widget = nullptr;                     // the GTK widget, or the Win32 control's window
};

struct PlatformDialog {
    PlatformDialogProc proc = nullptr;
    PlatformScriptedDialog* script = nullptr;   // non-null: a stand-in
    bool ended = false;
    bool windowGone = false;    // destroyed from outside the dialog
    int result = 0;
    PlatformDialogItem items[kDialogItemCapacity];
    int itemCount = 0;
    void* builder = nullptr;    // GtkBuilder
    void* window = nullptr;     // the Win32 dialog's window
    bool painting = false;      // inside DIALOG_PAINT
    void* painter = nullptr;    // cairo_t, or the Win32 device context, only during DIALOG_PAINT
};

struct PlatformPicture {
    int width = 0;
    int height = 0;
    void* pixbuf = nullptr;     // GdkPixbuf, or the BMP bytes on Win32; null for the stand-in's pictures
};

PlatformScriptedDialog* platformScriptedDialog();

int scriptedRunDialog(PlatformScriptedDialog* script, PlatformDialogProc proc);
PlatformScriptedItem* scriptedFindItem(PlatformScriptedDialog* script, int id);
bool scriptedSetChecked(PlatformScriptedItem* item, bool checked);
bool scriptedIsChecked(PlatformScriptedItem* item);
int scriptedListAdd(PlatformScriptedItem* item, const char* text);
bool scriptedListSetData(PlatformScriptedItem* item, int index, std::intptr_t data);
bool scriptedListSelect(PlatformScriptedItem* item, int index);
int scriptedListSelection(PlatformScriptedItem* item);
bool scriptedListData(PlatformScriptedItem* item, int index, std::intptr_t* data);
PlatformPicture* scriptedLoadPicture(const unsigned char* bytes, std::size_t size);
bool scriptedDrawPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y);
