// The show's entry point, start-up, frame loop and shut-down.
#include "app/app_state.h"
#include "app/capture.h"
#include "app/setup/command_line.h"
#include "app/data_folder.h"
#include "app/demo_config.h"
#include "app/gl.h"
#include "app/render/render_video.h"
#include "app/setup/settings_file.h"
#include "app/show.h"
#include "app/show_render.h"
#include "app/soundtrack.h"
#include "app/standard_output.h"
#include "app/startup.h"
#include "engine/startup/start_up.h"
#include "app/window.h"
#include "demo/compose.h"
#include "demo/content.h"
#include "engine/render/view.h"
#include "engine/text/overlay.h"
#include "platform/clock.h"
#include "sound/music.h"

#ifndef VELOTRINE_VERSION
#define VELOTRINE_VERSION "unknown"
#endif
// Where an install puts data/, relative to the program's folder.
#ifndef VELOTRINE_INSTALLED_DATA
#define VELOTRINE_INSTALLED_DATA "../share/velotrine"
#endif

static const CommandLineProgram kProgram = {"velotrine", VELOTRINE_VERSION};

void startDemoContent(const StartUpRequest& request) {
    tarnStartUp(request);
    createContent();

    tarnResetState(&tarnBlack);
    tarnSwapBuffers();
}

void startDemo(const StartUpRequest& request) {
    startDemoContent(request);
    if (AppState.frameSource != FRAME_SOURCE_RENDER) platformSleep(kStartPauseMs);
    startDemoPlaying();
}

void startDemoPlaying() {
    AppState.startupDone = 1;
    tarnResetState(&tarnBlack);
    // The sound layer reads the path it is given; the data folder is the
    // application's to find.
    tarnMusicPlay(tarnSoundtrackFile(), 60.0f, DemoConfig.loop);
    if (AppState.frameSource != FRAME_SOURCE_LIVE) {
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

int main(int argc, char** argv) {
    // An installed program has its data beside it; a build folder holds one too.
    const char* const dataFolders[] = {VELOTRINE_INSTALLED_DATA, "."};
    CommandLine line;
    int status = tarnParseCommandLine(argc, argv, kProgram, &line, stdout, stderr);
    if (status >= 0) return tarnFinishStandardOutput(kProgram.name, status);
    if (line.render.command != RENDER_NONE) {
        tarnFindDataFolder(dataFolders, 2);
        return tarnFinishStandardOutput(kProgram.name, tarnRunRenderMode(line.render));
    }
    if (line.capture) tarnStartCaptureRange();

    tarnFindDataFolder(dataFolders, 2);

    // Capture mode draws the same frames whoever runs it: the viewer's
    // remembered choices neither fill its dialog nor are changed by it.
    char settingsPath[4096];
    bool remember = !line.capture && tarnSettingsPath(kProgram.name, settingsPath, sizeof settingsPath);
    return runShow(tarnStartUpRequest(line, remember ? settingsPath : nullptr));
}
