// The frame loop in a web page: the browser's animation callback
// (requestAnimationFrame, through emscripten's main loop) draws one frame
// each time the page is painted, after the window's messages, and the
// program's thread returns to the browser between frames, which is how the
// page stays alive. The start-up pause is counted over callbacks rather than
// slept through, and the end (Escape, the soundtrack's end, a capture run's
// last frame) tells the page.
#include <emscripten.h>

#include "app/app_state.h"
#include "app/show.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/page.h"
#include "sound/music.h"

namespace {

bool playing = false;
double pauseEnd = 0.0;

void endShow() {
    stopDemo();
    platformPageEnded();
}

void showFrame() {
    if (!playing) {
        if (platformMilliseconds() < pauseEnd) return;
        startDemoPlaying();
        playing = true;
    }
    PlatformMessage message;
    while (AppState.quitRequested == 0 && platformPeekMessage(&message)) {
        if (message.type == MSG_QUIT) AppState.quitRequested++;
        platformDispatchMessage(message);
    }
    if (AppState.quitRequested == 0) runFrame();
    if (AppState.quitRequested != 0) endShow();
}

}  // namespace

// The show's clock for the page: the heard position in ms of demo time (0
// before the soundtrack opens).
extern "C" EMSCRIPTEN_KEEPALIVE int velotrineClockMs() { return MusicState.stream ? tarnMusicGetMs() : 0; }

int runShow(const StartUpRequest& request) {
    startDemoContent(request);
    pauseEnd = platformMilliseconds() + kStartPauseMs;
    // Never returns: the callbacks run once main has handed the thread back.
    emscripten_set_main_loop(showFrame, 0, 1);
    return 0;
}
