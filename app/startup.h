#pragma once
#include <cstdint>

#include "app/app_state.h"
#include "app/setup/command_line.h"
#include "app/setup/setup_choices.h"

// How the set-up choices are made at start-up.
struct StartUpRequest {
    SetupChoices choices;                  // what the dialog starts with, or what runs without it
    bool dialog = true;                    // ask the viewer first
    bool modeRequired = false;             // the mode was named on the command line: not offered is fatal
    const char* settingsPath = nullptr;    // where the choices the show starts with are kept; null: nowhere
    FrameSource frameSource = FRAME_SOURCE_LIVE;
    TglBackendChoice gl = TGL_BACKEND_AUTOMATIC;   // the GL the window's context is made with
    // A render's picture, exactly: its choices are those of a window of that
    // size with a 16:9 picture, and no dialog or settings file is involved.
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
};

// The request a command line makes: the choices remembered in the file at
// `settingsPath` (when not null) under those the line gives; the dialog
// when the line gives none (--gl counts as one), or asks for it with --dialog; capture's frame
// source for "dw".
StartUpRequest tarnStartUpRequest(const CommandLine& line, const char* settingsPath);

// Fills DemoConfig's choices: through the dialog, pre-filled with the
// request's choices (SETUP_IDOK after Run, 0 after Exit), or straight from
// them (SETUP_IDOK). Without the dialog, a mode the dialog would not offer
// is reported as the dialog reports having no mode to offer: fatal, with
// the modes there are. A remembered mode that is gone gives way to the
// first offered one.
int tarnSettleChoices(const StartUpRequest& request);
