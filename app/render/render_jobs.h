#pragma once
// A render with --jobs N: the range cut into N stretches, each drawn by a
// process of this program of its own (with its own run-up, so each starts
// as a whole render would show it), side by side, then joined.
//
// The stretches are kept in NAME.stretches/ beside the output (NAME: the
// output without ".mp4") until the joined video is whole, and only then
// removed. The same command run again reuses every stretch there that is
// whole and was made with the same settings (checked by its streams) and
// draws only the rest: a long render that was stopped, or failed, resumes.
#include <string>

#include "app/render/render_options.h"
#include "app/render/render_range.h"

// NAME.stretches for NAME.mp4; any other name gets ".stretches" added.
std::string tarnStretchesFolder(const std::string& output);
// Renders and joins; the exit code of the whole (0, 1 after a failure, or
// 128 + the signal that stopped it). Stopped or failed, every finished
// stretch is kept for the next run, and it says which failed and where the
// finished ones are.
int tarnRenderWithJobs(const RenderOptions& options, const RenderRange& range, int64_t soundtrackMs);
