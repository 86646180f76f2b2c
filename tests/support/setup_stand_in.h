#pragma once
// Stand-ins for the set-up dialog's surroundings: display modes and a
// scripted dialog with the controls of the dialog's description.
#include "app/setup/setup_dialog.h"
#include "platform/dialog.h"
#include "stand_ins/scripted_dialog.h"
#include "platform/display.h"

// A mode of the display "screen".
PlatformDisplayMode standInMode(int width, int height, int bitsPerPixel, int refreshRate = 60);

// The dialog's seven controls as plain records, fresh on reset() as in a
// newly opened window; `dialog` plays `actions` where the viewer would act.
struct StandInSetupDialog {
    static constexpr int kControlCount = 7;
    PlatformScriptedItem items[kControlCount];
    PlatformScriptedDialog dialog;
    void reset();
    PlatformScriptedItem& item(int id);   // the control with this id
};
