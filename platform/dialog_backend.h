#pragma once
// The dialogs behind the calls of dialog.h: the system's own unless another
// is put in its place (tests put a scripted one there). The calls keep each
// dialog's record and its controls by id; the backend makes the window and
// answers for each control and picture.
#include <cstddef>
#include <cstdint>

#include "platform/dialog.h"

constexpr int kDialogItemCapacity = 32;

struct PlatformDialogItem {
    PlatformDialog* dialog = nullptr;
    int id = 0;
    void* control = nullptr;   // the backend's control
};

struct PlatformDialog {
    PlatformDialogProc proc = nullptr;
    bool ended = false;
    int result = 0;
    PlatformDialogItem items[kDialogItemCapacity];
    int itemCount = 0;
    void* window = nullptr;    // the backend's record of its window
};

struct PlatformPicture {
    int width = 0;
    int height = 0;
    void* image = nullptr;     // the backend's picture; null for one that holds only a size
};

struct PlatformDialogBackend {
    // Makes the window of `dialog` (its proc set), sends DIALOG_INIT, runs it
    // modally until platformEndDialog and returns the result; DIALOG_NOT_SHOWN
    // with the reason when it cannot be shown.
    int (*run)(PlatformDialog* dialog, const PlatformDialogTemplate& dialogTemplate, const char** reason);
    void* (*findControl)(PlatformDialog* dialog, int id);   // null: no such control
    bool (*setChecked)(void* control, bool checked);
    bool (*isChecked)(void* control);
    int (*listAdd)(void* control, const char* text);
    bool (*listSetData)(void* control, int index, std::intptr_t data);
    bool (*listSelect)(void* control, int index);
    int (*listSelection)(void* control);
    bool (*listData)(void* control, int index, std::intptr_t* data);
    // Fills the picture's size and image from BMP bytes; false when they are none.
    bool (*loadPicture)(const unsigned char* bytes, std::size_t size, PlatformPicture* picture);
    bool (*drawPicture)(PlatformDialog* dialog, PlatformPicture* picture, int x, int y);
    void (*freeImage)(void* image);
};

// Puts `backend` behind the dialog calls; null: the system's dialogs again.
void platformUseDialogBackend(const PlatformDialogBackend* backend);
