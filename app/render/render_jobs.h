#pragma once
// A render in stretches: the range cut into stretches of equal cost
// (app/render/render_split.h), each drawn by a process of this program of
// its own (with its own run-up, so each starts as a whole render would show
// it), up to N side by side, the costliest first, then joined.
//
// The stretches are kept in NAME.stretches/ beside the output (NAME: the
// output without ".mp4") until the joined video is whole, and only then
// removed. The same command run again reuses every stretch there that is
// whole and was made with the same settings (checked by its streams) and
// draws only the rest: a long render that was stopped, or failed, resumes.
#include <string>
#include <vector>

#include "app/render/render_options.h"
#include "app/render/render_range.h"

// NAME.stretches for NAME.mp4; any other name gets ".stretches" added.
std::string tarnStretchesFolder(const std::string& output);
// How many processes draw the render: --jobs when given, else what the
// machine's cores and the range's length make worth it; 1 for a --frames
// stretch.
int32_t tarnRenderJobs(const RenderOptions& options, const RenderRange& range);
// The command line of the process that draws `frames` into `path`, after
// the program's own name: the render's size, rate, quality and GL (--gl
// when the line gave one), and the progress descriptor 3.
std::vector<std::string> tarnStretchArguments(const RenderOptions& options, const std::string& path,
                                              FrameStretch frames);
// Renders in up to `processes` side by side and joins; the exit code of the whole (0, 1 after a failure, or
// 128 + the signal that stopped it). Stopped or failed, every finished
// stretch is kept for the next run, and it says which failed and where the
// finished ones are.
int tarnRenderWithJobs(const RenderOptions& options, const RenderRange& range, int32_t processes,
                       int64_t soundtrackMs);
