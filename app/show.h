#pragma once
#include "app/startup.h"

// The show's spine: start-up, one frame, shut-down.
void startDemo(const StartUpRequest& request);
void runFrame();
void stopDemo();
// Drains the message queue and renders a frame whenever it is empty, until
// AppState.quitRequested is non-zero.
void runMessageLoop();
