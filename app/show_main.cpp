// The show's entry point, start-up, frame loop and shut-down.
#include "app/app_state.h"
#include "app/capture.h"
#include "app/command_line.h"
#include "app/demo_config.h"
#include "app/gl.h"
#include "app/show.h"
#include "app/startup.h"
#include "app/window.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "engine/render/view.h"
#include "engine/text/overlay.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "sound/music.h"

void startDemo() {
    tarnStartUp();
    createContent();

    tarnResetState(&tarnBlack);
    tarnSwapBuffers();
    platformSleep(2000);
    AppState.startupDone = 1;
    tarnResetState(&tarnBlack);
    tarnMusicPlay("data/kelmo-trovaskv4.mp3", 60.0f, DemoConfig.loop);
    if (AppState.captureMode != 0) {
        // A first frame past the end of a soundtrack that does not loop is
        // refused before anything is sought or drawn.
        if (DemoConfig.loop == 0) tarnCheckCaptureSoundtrack(tarnMusicLengthMs());
        // A capture run that starts late passes over the frames before its start.
        skipCaptureFrames(CaptureRange.firstDrawn);
    }
}

void runFrame() {
    AppState.framePolygonCount = 0;
    AppState.frameVertexCount = 0;
    composeFrame();   // reads the clock and runs the analysis itself
    // The panels go over the finished frame, after a captured frame was
    // written, so pictures never show them.
    if (AppState.statsOverlayEnabled) tarnDrawStatsOverlay(tarnMusicGetTime());
    if (AppState.consoleOverlayEnabled) tarnDrawConsoleOverlay();
    tarnSwapBuffers();
}

void stopDemo() {
    tarnMusicClose();
    tarnCloseWindow();
}

void runMessageLoop() {
    for (;;) {
        if (AppState.quitRequested != 0) break;
        PlatformMessage message;
        if (platformPeekMessage(&message)) {
            if (message.type == MSG_QUIT) AppState.quitRequested++;
            platformDispatchMessage(message);
        } else {
            runFrame();
        }
    }
}

int main(int argc, char** argv) {
    char tail[256];
    tarnCommandLineTail(argc, argv, tail, sizeof tail);
    AppState.captureMode = tarnIsCaptureTail(tail) ? 1 : 0;
    if (AppState.captureMode != 0) tarnStartCaptureRange();

    startDemo();
    runMessageLoop();
    stopDemo();
    return 0;
}
