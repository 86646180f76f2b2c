#include "engine/startup/sound_hooks.h"

#include "app/app_state.h"
#include "app/errors.h"
#include "engine/text/overlay.h"
#include "sound/reports.h"

static void soundtrackEnded() {
    // In capture mode the frames, not the playback, decide the end: playback
    // runs on in real time between the per-frame seeks and reaches the end
    // while a slow frame renders, which would lose the last frames. The frame
    // composition ends the show when the captured position gets there.
    if (AppState.frameSource == FRAME_SOURCE_LIVE) AppState.quitRequested++;
}

void tarnConnectSound() {
    SoundHooks hooks;
    hooks.fatal = fatalError;
    hooks.warningBox = showWarning;
    hooks.warning = tarnConsolePrint;
    hooks.soundtrackEnded = soundtrackEnded;
    tarnSetSoundHooks(hooks);
}
