#include "app/startup.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/input.h"
#include "app/render/render_video.h"
#include "app/setup/settings_file.h"
#include "app/setup/setup_dialog.h"
#include "app/sound_hooks.h"
#include "app/window.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_primitives.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "platform/messages.h"

StartUpRequest tarnStartUpRequest(const CommandLine& line, const char* settingsPath) {
    StartUpRequest request;
    if (settingsPath) tarnLoadSettings(settingsPath, &request.choices);
    tarnOverlayChoices(&request.choices, line.choices, line.given);
    request.dialog = line.dialog || line.given == 0;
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

void tarnStartUp(const StartUpRequest& request) {
    AppState.frameSource = request.frameSource;
    tarnConnectSound();
    DemoConfig.fullscreen = 1;
    DemoConfig.width = 1024;
    DemoConfig.height = 768;

    // Nothing else is open yet: Exit leaves without a trace.
    // A video render has its choices from its command line, and remembers none.
    if (request.frameSource == FRAME_SOURCE_RENDER) {
        tarnTakeRenderChoices(request.renderWidth, request.renderHeight);
    } else {
        if (tarnSettleChoices(request) != SETUP_IDOK) std::exit(0);
        // Kept as soon as the show starts with them, whatever happens after.
        if (request.settingsPath) tarnSaveSettings(request.settingsPath, tarnChoicesFromConfig());
    }
    // A signal while the dialog was up ended the program there; from here on
    // it ends the show through the message loop, which restores the display.
    platformCatchQuitSignals();

    if (!tarnOpenWindow(DemoConfig.fullscreen, 16, "TARN", 0, 0, tarnWindowProc))
        fatalError("Error occured while creating a window!");
    // The depth view reads the letterboxed picture into a power-of-two texture.
    depthViewWidth = tarnNextPow2(DemoConfig.width);
    depthViewHeight = tarnNextPow2(int(DemoConfig.height * DemoConfig.aspectFactor));

    tarnInitExtensions();
    tarnInitRenderTargets();
    tarnCheckAlphaChannel();
    tarnOverlayInit();

    // Kept for the whole run: the binding code samples it where a unit needs
    // a texture but no picture.
    tarnWhiteTexture = tarnSolidTexture(1, 1, 255, 255, 255, 255, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAP);
}
