#pragma once
// The set-up dialog: display mode, picture aspect, full screen, loop and
// anti-aliasing, chosen before anything else opens. This file holds what the
// dialog does (which modes it offers, the texts, the aspect table, what Run
// stores, the numbered failures); the platform layer only shows it.
#include <cstddef>
#include <cstdint>

#include "app/setup/setup_choices.h"
#include "platform/dialog.h"
#include "platform/display.h"

// Control ids of the dialog's description.
enum SetupDialogId {
    IDC_ANTIALIAS = 102,
    IDC_RUN = 1001,
    IDC_EXIT = 1002,
    IDC_FULLSCREEN = 1003,
    IDC_LOOP = 1004,
    IDC_MODES = 1005,
    IDC_ASPECTS = 1006,
};

// What the dialog returns after Run; anything else means Exit.
constexpr int SETUP_IDOK = 1;

// Offered display modes: a framebuffer with alpha needs 32 bits per pixel,
// and the size must lie within these bounds (inclusive) unless the
// developer variable FUCK_TARN lifts them.
constexpr int kSetupMinWidth = 640, kSetupMaxWidth = 1920;
constexpr int kSetupMinHeight = 360, kSetupMaxHeight = 1200;
bool tarnSetupModeAccepted(const PlatformDisplayMode& mode, bool anySize);

// True when the mode has the choice's size, and its rate unless that is 0.
bool tarnSetupModeMatches(const PlatformDisplayMode& mode, const SetupChoices& choices);

// What the dialog starts with: the mode line matching it (else the first
// line), its aspect and check boxes. The defaults are the dialog's own
// (full screen, first mode, 4:3); the start-up sets the remembered choices.
extern SetupChoices SetupDialogPreset;

// The mode's line in the list: "<device>: <w> x <h>, <bpp> bpp <hz> Hz".
void tarnSetupModeText(const PlatformDisplayMode& mode, char* out, std::size_t size);

// The aspect list, in its order; `data` is the line's item data.
struct SetupAspect {
    const char* text;
    std::intptr_t data;
    float aspect;
};
constexpr int kSetupAspectCount = 3;
extern const SetupAspect kSetupAspects[kSetupAspectCount];
// The aspect of a line's data; false when the data names none.
bool tarnSetupAspect(std::intptr_t data, float* aspect);
// aspect / (16/9), in double, stored as float.
float tarnSetupAspectFactor(float aspect);

// The dialog procedure (public so tests can drive it through a stand-in).
void tarnSetupDialogProc(PlatformDialog* dialog, PlatformDialogEvent event, int id);

// The description, style and title picture embedded in the program.
PlatformDialogTemplate tarnSetupDialogTemplate();
const unsigned char* tarnTitlePicture(std::size_t* size);

// Shows the dialog modally and returns SETUP_IDOK after Run (DemoConfig then
// holds the choices) or 0 after Exit. A dialog that cannot be shown at all is
// a fatal error.
int tarnRunSetupDialog();
