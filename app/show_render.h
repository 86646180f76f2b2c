#pragma once
// Runs a render command line (--render, --join, --split; see
// app/render/render_options.h) and returns the program's exit code: 0, 1 after a
// failure, 128 + a signal that stopped it.
#include "app/render/render_options.h"

int tarnRunRenderMode(const RenderOptions& options);
