#include "app/startup.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/extensions.h"
#include "app/input.h"
#include "app/render_video.h"
#include "app/setup_dialog.h"
#include "app/window.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_primitives.h"
#include "engine/text/overlay.h"
#include "engine/texture/generated.h"
#include "platform/messages.h"

void tarnStartUp() {
    DemoConfig.fullscreen = 1;
    DemoConfig.width = 1024;
    DemoConfig.height = 768;

    // Nothing else is open yet: Exit leaves without a trace.
    // A video render has its choices from its command line.
    if (AppState.captureMode == kCaptureModeVideo)
        tarnTakeRenderChoices();
    else if (tarnRunSetupDialog() != SETUP_IDOK)
        std::exit(0);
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
