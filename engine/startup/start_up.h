#pragma once
#include "app/startup.h"

// The engine's part of the start-up: defaults, the set-up choices
// (tarnSettleChoices),
// remembering them, window and context, extension checks, render targets,
// the alpha check, the overlay and the white texture. Exit in the dialog
// ends the process with code 0.
void tarnStartUp(const StartUpRequest& request = StartUpRequest{});
