#pragma once
// A stand-in dialog for tests, put behind the dialog calls in place of the
// system's: its controls are plain records, a script of viewer actions plays
// where the viewer would click and type, and failures are injected where a
// window system's calls could fail.
#include <cstddef>
#include <cstdint>

#include "platform/dialog.h"

enum PlatformScriptedItemKind { SCRIPTED_CHECK_BOX, SCRIPTED_LIST, SCRIPTED_BUTTON };

constexpr int kScriptedListCapacity = 64;
constexpr int kScriptedTextSize = 96;

struct PlatformScriptedItem {
    int id = 0;
    PlatformScriptedItemKind kind = SCRIPTED_BUTTON;
    // state
    bool checked = false;
    int count = 0;
    char texts[kScriptedListCapacity][kScriptedTextSize] = {};
    std::intptr_t data[kScriptedListCapacity] = {};
    int selection = -1;
    // injected failures: the call fails as a window system's would
    int failAddAt = -1;       // adding line n fails
    int failSetDataAt = -1;   // setting the data of line n fails
    int failSelectAt = -1;    // selecting line n fails
    bool failSelection = false;
    bool failData = false;
};

enum PlatformScriptedActionKind {
    SCRIPT_CHECK,    // item `id` set to `value` (0 / 1)
    SCRIPT_SELECT,   // line `value` of list `id` selected by the viewer
    SCRIPT_COMMAND,  // button `id` pressed (DIALOG_ID_CANCEL: Escape)
    SCRIPT_PAINT,    // the picture area is drawn
    SCRIPT_DESTROY,  // the window is destroyed from outside
};

struct PlatformScriptedAction {
    PlatformScriptedActionKind kind;
    int id;
    int value;
};

struct PlatformScriptedDialog {
    PlatformScriptedItem* items = nullptr;   // the description's controls
    int itemCount = 0;
    const PlatformScriptedAction* actions = nullptr;   // played after DIALOG_INIT, in order,
    int actionCount = 0;                                // until the dialog ends
    bool failPictureLoad = false;
    bool failPictureSize = false;
    bool failPictureDraw = false;
    // recorded:
    bool initialised = false;
    bool ended = false;
    int result = 0;
    int actionsPlayed = 0;
    int picturesDrawn = 0;
    int pictureX = 0, pictureY = 0, pictureWidth = 0, pictureHeight = 0;
};
// Installing one makes platformRunDialog play it instead of showing a
// window; null: the system's dialogs again. A script that runs out of actions before
// the dialog ends makes platformRunDialog return DIALOG_STILL_OPEN.
void platformUseScriptedDialog(PlatformScriptedDialog* dialog);

// The stand-in's reading of a picture: the BMP header's size only.
PlatformPicture* scriptedLoadPicture(const unsigned char* bytes, std::size_t size);
