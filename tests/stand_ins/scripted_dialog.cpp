// The stand-in dialog: controls as plain records, a script of viewer actions
// in place of a viewer, and failures injected where a window system's calls
// could fail.
#include "stand_ins/scripted_dialog.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dialog_backend.h"

static PlatformScriptedDialog* scriptedDialog = nullptr;
static bool painting = false;   // inside DIALOG_PAINT

static PlatformScriptedItem* findItem(PlatformScriptedDialog* script, int id) {
    for (int i = 0; i < script->itemCount; i++)
        if (script->items[i].id == id) return &script->items[i];
    return nullptr;
}

static int scriptedRunDialog(PlatformDialog* dialog, const PlatformDialogTemplate&, const char**) {
    PlatformScriptedDialog* script = scriptedDialog;
    dialog->window = script;
    script->initialised = true;
    script->ended = false;
    script->actionsPlayed = 0;
    dialog->proc(dialog, DIALOG_INIT, 0);
    for (int i = 0; i < script->actionCount && !dialog->ended; i++) {
        const PlatformScriptedAction& action = script->actions[i];
        PlatformScriptedItem* item = findItem(script, action.id);
        switch (action.kind) {
            case SCRIPT_CHECK:
                if (item) item->checked = action.value != 0;
                break;
            case SCRIPT_SELECT:
                if (item && action.value >= 0 && action.value < item->count) item->selection = action.value;
                break;
            case SCRIPT_COMMAND: dialog->proc(dialog, DIALOG_COMMAND, action.id); break;
            case SCRIPT_PAINT:
                painting = true;
                dialog->proc(dialog, DIALOG_PAINT, 0);
                painting = false;
                break;
            case SCRIPT_DESTROY: dialog->proc(dialog, DIALOG_DESTROY, 0); break;
        }
        script->actionsPlayed = i + 1;
    }
    script->ended = dialog->ended;
    script->result = dialog->result;
    dialog->window = nullptr;
    return dialog->ended ? dialog->result : DIALOG_STILL_OPEN;
}

static void* scriptedFindControl(PlatformDialog* dialog, int id) {
    auto* script = static_cast<PlatformScriptedDialog*>(dialog->window);
    return script ? findItem(script, id) : nullptr;
}

static PlatformScriptedItem* itemOf(void* control) { return static_cast<PlatformScriptedItem*>(control); }

static bool scriptedSetChecked(void* control, bool checked) {
    PlatformScriptedItem* item = itemOf(control);
    if (item->kind != SCRIPTED_CHECK_BOX) return false;
    item->checked = checked;
    return true;
}

static bool scriptedIsChecked(void* control) {
    PlatformScriptedItem* item = itemOf(control);
    return item->kind == SCRIPTED_CHECK_BOX && item->checked;
}

static int scriptedListAdd(void* control, const char* text) {
    PlatformScriptedItem* item = itemOf(control);
    if (item->kind != SCRIPTED_LIST || item->count >= kScriptedListCapacity) return -1;
    if (item->count == item->failAddAt) return -1;
    int index = item->count++;
    std::snprintf(item->texts[index], sizeof item->texts[index], "%s", text);
    item->data[index] = 0;
    return index;
}

static bool validLine(PlatformScriptedItem* item, int index) {
    return item->kind == SCRIPTED_LIST && index >= 0 && index < item->count;
}

static bool scriptedListSetData(void* control, int index, std::intptr_t data) {
    PlatformScriptedItem* item = itemOf(control);
    if (!validLine(item, index) || index == item->failSetDataAt) return false;
    item->data[index] = data;
    return true;
}

static bool scriptedListSelect(void* control, int index) {
    PlatformScriptedItem* item = itemOf(control);
    if (!validLine(item, index) || index == item->failSelectAt) return false;
    item->selection = index;
    return true;
}

static int scriptedListSelection(void* control) {
    PlatformScriptedItem* item = itemOf(control);
    if (item->kind != SCRIPTED_LIST || item->failSelection) return -1;
    return item->selection;
}

static bool scriptedListData(void* control, int index, std::intptr_t* data) {
    PlatformScriptedItem* item = itemOf(control);
    if (!validLine(item, index) || item->failData) return false;
    *data = item->data[index];
    return true;
}

static std::int32_t readLittle32(const unsigned char* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// The stand-in reads only the BMP header: enough to know the picture's size.
static bool readPicture(const unsigned char* bytes, std::size_t size, PlatformPicture* picture) {
    if (scriptedDialog && scriptedDialog->failPictureLoad) return false;
    if (!bytes || size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    picture->width = readLittle32(bytes + 18);
    std::int32_t height = readLittle32(bytes + 22);
    // A negative height means rows stored top first; INT32_MIN has no
    // positive counterpart and gives no size.
    picture->height = height == INT32_MIN ? 0 : height < 0 ? -height : height;
    if (scriptedDialog && scriptedDialog->failPictureSize) picture->width = picture->height = 0;
    return true;
}

PlatformPicture* scriptedLoadPicture(const unsigned char* bytes, std::size_t size) {
    auto* picture = new PlatformPicture;
    if (readPicture(bytes, size, picture)) return picture;
    delete picture;
    return nullptr;
}

static bool scriptedDrawPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    auto* script = static_cast<PlatformScriptedDialog*>(dialog->window);
    if (!script || !painting || script->failPictureDraw) return false;
    script->picturesDrawn++;
    script->pictureX = x;
    script->pictureY = y;
    script->pictureWidth = picture->width;
    script->pictureHeight = picture->height;
    return true;
}

static void scriptedFreeImage(void*) {}   // its pictures hold no image

static const PlatformDialogBackend kScriptedDialog = {
    scriptedRunDialog,     scriptedFindControl, scriptedSetChecked, scriptedIsChecked,
    scriptedListAdd,       scriptedListSetData, scriptedListSelect, scriptedListSelection,
    scriptedListData,      readPicture,         scriptedDrawPicture, scriptedFreeImage,
};

void platformUseScriptedDialog(PlatformScriptedDialog* dialog) {
    scriptedDialog = dialog;
    platformUseDialogBackend(dialog ? &kScriptedDialog : nullptr);
}
