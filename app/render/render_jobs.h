#pragma once
// A render with --jobs N: the range cut into N stretches, each drawn by a
// process of this program of its own (with its own run-up, so each starts
// as a whole render would show it), side by side, then joined.
#include "app/render/render_options.h"
#include "app/render/render_range.h"

// Renders and joins; the exit code of the whole (0, 1 after a failure, or
// 128 + the signal that stopped it). Stopped or failed, the stretches done
// from the start on are still joined into a playable video.
int tarnRenderWithJobs(const RenderOptions& options, const RenderRange& range);
