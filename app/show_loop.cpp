// The desktop's frame loop: the program's thread drains the window's
// messages and draws a frame whenever none waits.
#include "app/app_state.h"
#include "app/show.h"
#include "platform/messages.h"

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

int runShow(const StartUpRequest& request) {
    startDemo(request);
    runMessageLoop();
    stopDemo();
    return 0;
}
