// The stand-in dialog: controls as plain records, a script of viewer actions
// in place of a viewer, and failures injected where a window system's calls
// could fail.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dialog_internal.h"

// Null means real dialogs. The record stays the caller's and is never freed here; picture loading
// reads its failure switches too.
static PlatformScriptedDialog* scriptedDialog = nullptr;

void platformUseScriptedDialog(PlatformScriptedDialog* dialog) { scriptedDialog = dialog; }
PlatformScriptedDialog* platformScriptedDialog() { return scriptedDialog; }

// Null for an unknown id, which platformDialogItem passes on as a missing control.
PlatformScriptedItem* scriptedFindItem(PlatformScriptedDialog* script, int id) {
    for (int i = 0; i < script->itemCount; i++)
        if (script->items[i].id == id) return &script->items[i];
    return nullptr;
}

// Plays the actions in order, calling the procedure directly, until one ends the dialog or the
// script runs out; the latter returns DIALOG_STILL_OPEN. The dialog record is local, so item
// handles die with this call.
int scriptedRunDialog(PlatformScriptedDialog* script, PlatformDialogProc proc) {
    PlatformDialog dialog;
    dialog.proc = proc;
    dialog.script = script;
    script->initialised = true;
    script->ended = false;
    script->actionsPlayed = 0;
    // If the procedure ends the dialog here, no action is played and actionsPlayed stays 0.
    proc(&dialog, DIALOG_INIT, 0);
    for (int i = 0; i < script->actionCount && !dialog.ended; i++) {
        const PlatformScriptedAction& action = script->actions[i];
        // May be null: checks and selections then do nothing, while a command is still sent, since
        // its id need not belong to a control.
        PlatformScriptedItem* item = scriptedFindItem(script, action.id);
        switch (action.kind) {
            case SCRIPT_CHECK:
                if (item) item->checked = action.value != 0;
                break;
            case SCRIPT_SELECT:
                if (item && action.value >= 0 && action.value < item->count) item->selection = action.value;
                break;
            case SCRIPT_COMMAND: proc(&dialog, DIALOG_COMMAND, action.id); break;
            case SCRIPT_PAINT:
                // Opens the window in which scriptedDrawPicture accepts drawings, as onDraw does
                // for GTK.
                dialog.painting = true;
                proc(&dialog, DIALOG_PAINT, 0);
                dialog.painting = false;
                break;
            // Only the event is sent; the dialog ends if the procedure ends it.
            case SCRIPT_DESTROY: proc(&dialog, DIALOG_DESTROY, 0); break;
        }
        // Counts the ending action too: if the third of five ends the dialog, this is 3.
        script->actionsPlayed = i + 1;
    }
    script->ended = dialog.ended;
    script->result = dialog.result;
    return dialog.ended ? dialog.result : DIALOG_STILL_OPEN;
}

bool scriptedSetChecked(PlatformScriptedItem* item, bool checked) {
    if (item->kind != SCRIPTED_CHECK_BOX) return false;
    item->checked = checked;
    return true;
}

bool scriptedIsChecked(PlatformScriptedItem* item) { return item->kind == SCRIPTED_CHECK_BOX && item->checked; }

int scriptedListAdd(PlatformScriptedItem* item, const char* text) {
    if (item->kind != SCRIPTED_LIST || item->count >= kScriptedListCapacity) return -1;
    // With failAddAt 2 the first two lines are added and the third fails. The count then stays 2,
    // so further adds fail as well.
    if (item->count == item->failAddAt) return -1;
    int index = item->count++;
    // Text longer than the slot is cut and still terminated.
    std::snprintf(item->texts[index], sizeof item->texts[index], "%s", text);
    item->data[index] = 0;
    return index;
}

static bool validLine(PlatformScriptedItem* item, int index) {
    return item->kind == SCRIPTED_LIST && index >= 0 && index < item->count;
}

bool scriptedListSetData(PlatformScriptedItem* item, int index, std::intptr_t data) {
    // Fails for that one line only; the others still take their data.
    if (!validLine(item, index) || index == item->failSetDataAt) return false;
    item->data[index] = data;
    return true;
}

bool scriptedListSelect(PlatformScriptedItem* item, int index) {
    if (!validLine(item, index) || index == item->failSelectAt) return false;
    item->selection = index;
    return true;
}

int scriptedListSelection(PlatformScriptedItem* item) {
    // The same -1 that the GTK list gives when nothing is selected.
    if (item->kind != SCRIPTED_LIST || item->failSelection) return -1;
    return item->selection;
}

bool scriptedListData(PlatformScriptedItem* item, int index, std::intptr_t* data) {
    if (!validLine(item, index) || item->failData) return false;
    *data = item->data[index];
    return true;
}

// Bytes are widened to unsigned before shifting, so a high top byte cannot overflow a signed int.
// Bytes 40 01 00 00 in hex give 64 + 256 = 320.
static std::int32_t readLittle32(const unsigned char* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// The stand-in reads only the BMP header: enough to know the picture's size.
PlatformPicture* scriptedLoadPicture(const unsigned char* bytes, std::size_t size) {
    if (scriptedDialog && scriptedDialog->failPictureLoad) return nullptr;
    // A BMP's 14-byte file header and 40-byte info header make 54, which covers the width at
    // offset 18 and the height at 22.
    if (!bytes || size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    auto* picture = new PlatformPicture;
    picture->width = readLittle32(bytes + 18);
    std::int32_t height = readLittle32(bytes + 22);
    // A negative height means rows stored top first; INT32_MIN has no
    // positive counterpart and gives no size.
    picture->height = height == INT32_MIN ? 0 : height < 0 ? -height : height;
    // The load still succeeds, but platformPictureSize then returns false.
    if (scriptedDialog && scriptedDialog->failPictureSize) picture->width = picture->height = 0;
    return picture;
}

// Position and size are those of the latest drawing, while picturesDrawn adds up.
bool scriptedDrawPicture(PlatformDialog* dialog, PlatformPicture* picture, int x, int y) {
    PlatformScriptedDialog* script = dialog->script;
    if (!dialog->painting || script->failPictureDraw) return false;
    script->picturesDrawn++;
    script->pictureX = x;
    script->pictureY = y;
    script->pictureWidth = picture->width;
    script->pictureHeight = picture->height;
    return true;
}
