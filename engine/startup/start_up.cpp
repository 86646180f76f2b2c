// The engine's part of the start-up, over the set-up choices the app layer
// settles: the window and its context, then what the engine draws with.
#include "engine/startup/start_up.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "app/input.h"
#include "app/render/render_video.h"
#include "app/setup/settings_file.h"
#include "app/setup/setup_dialog.h"
#include "app/window.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_primitives.h"
#include "engine/startup/sound_hooks.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "platform/messages.h"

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

    tglLayer.choice = request.gl;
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
