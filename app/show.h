#pragma once
#include "app/startup.h"

// The show's spine: start-up, one frame, shut-down.
// The start-up's two halves: the window, the content and a black frame; then,
// after a pause of kStartPauseMs (none for a video render), the soundtrack.
constexpr int kStartPauseMs = 2000;
void startDemoContent(const StartUpRequest& request);
void startDemoPlaying();
// Both halves with the pause between, on the program's own thread.
void startDemo(const StartUpRequest& request);
void runFrame();
void stopDemo();
// Drains the message queue and renders a frame whenever it is empty, until
// AppState.quitRequested is non-zero (the desktop's loop, app/show_loop.cpp).
void runMessageLoop();
// Starts the show, runs its frames until it ends and shuts it down: the
// desktop's loop (app/show_loop.cpp) or a web page's animation callback
// (app/show_loop_web.cpp). Returns the program's exit status.
int runShow(const StartUpRequest& request);
