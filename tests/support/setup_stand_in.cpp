/*
 * Builds display modes and a scripted dialog for tests to fill in. reset() comes first: it gives
 * the items their ids and links them to the dialog, and item() then finds one by id for the test
 * to read or change.
 */
#include "support/setup_stand_in.h"

#include <cstdio>
#include <stdexcept>

PlatformDisplayMode standInMode(int width, int height, int bitsPerPixel, int refreshRate) {
    PlatformDisplayMode m{};
    std::snprintf(m.deviceName, sizeof m.deviceName, "screen");
    m.width = width;
    m.height = height;
    m.bitsPerPixel = bitsPerPixel;
    m.refreshRate = refreshRate;
    return m;
}

void StandInSetupDialog::reset() {
    static const struct {
        int id;
        PlatformScriptedItemKind kind;
    } kControls[kControlCount] = {
        {IDC_MODES, SCRIPTED_LIST},         {IDC_ASPECTS, SCRIPTED_LIST},       {IDC_FULLSCREEN, SCRIPTED_CHECK_BOX},
        {IDC_LOOP, SCRIPTED_CHECK_BOX},     {IDC_ANTIALIAS, SCRIPTED_CHECK_BOX}, {IDC_EXIT, SCRIPTED_BUTTON},
        {IDC_RUN, SCRIPTED_BUTTON},
    };
    // The script of actions is carried over the wipe, so a test may set it before or after
    // reset().
    const PlatformScriptedAction* actions = dialog.actions;
    int actionCount = dialog.actionCount;
    dialog = PlatformScriptedDialog{};
    for (int i = 0; i < kControlCount; i++) {
        items[i] = PlatformScriptedItem{};
        items[i].id = kControls[i].id;
        items[i].kind = kControls[i].kind;
    }
    // Points into this very object, so a copy's dialog would still use the original's items.
    dialog.items = items;
    dialog.itemCount = kControlCount;
    dialog.actions = actions;
    dialog.actionCount = actionCount;
}

PlatformScriptedItem& StandInSetupDialog::item(int id) {
    for (PlatformScriptedItem& i : items)
        if (i.id == id) return i;
    throw std::runtime_error("the dialog has no such control");
}
