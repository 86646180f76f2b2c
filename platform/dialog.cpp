// The dialog calls, for every kind of dialog: the records of the dialog and
// its controls kept here, the window and each control's answer the backend's.
#include "platform/dialog_internal.h"

static const PlatformDialogBackend* backend = nullptr;   // null: the system's

static const PlatformDialogBackend& dialogs() { return backend ? *backend : kSystemDialog; }

void platformUseDialogBackend(const PlatformDialogBackend* next) { backend = next; }

int platformRunDialog(const PlatformDialogTemplate& dialogTemplate, PlatformDialogProc proc, const char** reason) {
    auto* dialog = new PlatformDialog;
    dialog->proc = proc;
    int result = dialogs().run(dialog, dialogTemplate, reason);
    delete dialog;
    return result;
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
    void* control = dialogs().findControl(dialog, id);
    if (!control) return nullptr;
    PlatformDialogItem& item = dialog->items[dialog->itemCount++];
    item.dialog = dialog;
    item.id = id;
    item.control = control;
    return &item;
}

bool platformSetChecked(PlatformDialogItem* item, bool checked) {
    return item && dialogs().setChecked(item->control, checked);
}

bool platformIsChecked(PlatformDialogItem* item) { return item && dialogs().isChecked(item->control); }

int platformListAdd(PlatformDialogItem* item, const char* text) {
    return item ? dialogs().listAdd(item->control, text) : -1;
}

bool platformListSetData(PlatformDialogItem* item, int index, std::intptr_t data) {
    return item && dialogs().listSetData(item->control, index, data);
}

bool platformListSelect(PlatformDialogItem* item, int index) {
    return item && dialogs().listSelect(item->control, index);
}

int platformListSelection(PlatformDialogItem* item) { return item ? dialogs().listSelection(item->control) : -1; }

bool platformListData(PlatformDialogItem* item, int index, std::intptr_t* data) {
    return item && dialogs().listData(item->control, index, data);
}

PlatformPicture* platformLoadPicture(const unsigned char* bytes, std::size_t size) {
    auto* picture = new PlatformPicture;
    if (dialogs().loadPicture(bytes, size, picture)) return picture;
    delete picture;
    return nullptr;
}

bool platformPictureSize(PlatformPicture* picture, int* width, int* height) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    *width = picture->width;
    *height = picture->height;
    return true;
}

bool platformDrawDialogPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    return dialog && picture && dialogs().drawPicture(dialog, picture, x, y);
}

void platformFreePicture(PlatformPicture* picture) {
    if (!picture) return;
    if (picture->image) dialogs().freeImage(picture->image);
    delete picture;
}
