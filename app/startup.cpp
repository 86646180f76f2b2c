#include "app/startup.h"

#include "app/errors.h"
#include "app/setup/settings_file.h"
#include "app/setup/setup_dialog.h"

StartUpRequest tarnStartUpRequest(const CommandLine& line, const char* settingsPath) {
    StartUpRequest request;
    if (settingsPath) tarnLoadSettings(settingsPath, &request.choices);
    tarnOverlayChoices(&request.choices, line.choices, line.given);
    request.dialog = line.dialog || (line.given == 0 && line.gl == TGL_BACKEND_AUTOMATIC);
    request.gl = line.gl;
    request.modeRequired = (line.given & CHOICE_MODE) != 0;
    request.settingsPath = settingsPath;
    request.frameSource = line.capture ? FRAME_SOURCE_CAPTURE : FRAME_SOURCE_LIVE;
    return request;
}

int tarnSettleChoices(const StartUpRequest& request) {
    if (request.dialog) {
        SetupDialogPreset = request.choices;
        return tarnRunSetupDialog();
    }
    const SetupChoices& choices = request.choices;
    int mode = tarnFindOfferedMode(choices);
    // A window needs no display mode: a size the display does not list opens
    // as it is when it fits the desktop.
    bool windowed = !choices.fullscreen && choices.width > 0;
    if (mode < 0 && windowed && tarnWindowSizeFits(choices)) {
        tarnApplyWindowChoices(choices);
        return SETUP_IDOK;
    }
    if (mode < 0 && !request.modeRequired) mode = tarnFindOfferedMode(SetupChoices{});
    if (mode < 0) {
        char asked[64];
        tarnFormatModeText(choices, asked, sizeof asked);
        if (tarnFindOfferedMode(SetupChoices{}) < 0) {
            fatalError("Could not find any suitable display modes");
        } else if (windowed) {
            char desktop[64];
            tarnDesktopSizeText(desktop, sizeof desktop);
            fatalErrorf("A window of %s does not fit: a window may be %d x %d to %d x %d and no larger than the "
                        "desktop (%s)",
                        asked, kSetupMinWidth, kSetupMinHeight, kSetupMaxWidth, kSetupMaxHeight, desktop);
        } else {
            char offered[1024];
            tarnOfferedModesText(offered, sizeof offered);
            fatalErrorf("The display does not offer the mode %s; it offers %s", asked, offered);
        }
        mode = -1;   // when the report returns: the display's current mode
    }
    tarnApplyChoices(choices, mode);
    return SETUP_IDOK;
}
