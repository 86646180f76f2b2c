#pragma once
// How a render is cut into stretches drawn side by side, and how many
// processes draw them. A stretch's cost is what its process draws: its
// run-up (tarnRunUpFrames) and its own frames, each weighed by what a frame
// costs at its demo time (a measured table). The stretches are cut so that
// the costliest is as cheap as can be: equal frame counts would give the
// stretches of the busy, early part of the show more to draw than the rest,
// and each a run-up of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/render/render_range.h"

// What a drawn frame costs in each demo unit (16 s; unit k holds the frames
// of demo times k to k+1), in any one scale; past the table's end, its last.
struct FrameCostTable {
    const int32_t* perUnit;
    int32_t units;
};
// The show's, measured at 1280x720 (scripts/measure-frame-costs.sh): a
// frame's cost in thousandths of the costliest unit's.
extern const FrameCostTable kShowFrameCosts;

// What frame `frame` costs to draw.
int64_t tarnFrameCost(int32_t frame, int32_t fps, const FrameCostTable& costs);
// What the stretch costs its process: its run-up and its frames.
int64_t tarnStretchCost(FrameStretch stretch, int32_t fps, const FrameCostTable& costs);
// first..last cut into `count` consecutive stretches (fewer only when there
// are fewer frames) whose costliest costs the least there is. Ties go to the
// most even frame counts, the earlier stretch the longer. The same input
// always gives the same stretches.
std::vector<FrameStretch> tarnBalancedSplit(int32_t first, int32_t last, int32_t count, int32_t fps,
                                            const FrameCostTable& costs);
// first..last as the stretches `kept` (in order, within it, not
// overlapping: those an earlier run finished) and the frames between them
// cut as tarnBalancedSplit cuts, into `count` stretches together (one a gap
// when there are more gaps), in order.
std::vector<FrameStretch> tarnSplitAround(int32_t first, int32_t last, const std::vector<FrameStretch>& kept,
                                          int32_t count, int32_t fps, const FrameCostTable& costs);
// The order to start stretches in when fewer processes draw them than there
// are: the costliest first (the earlier of equal ones), so that the cheap
// ones fill in at the end and no process idles long while one draws on.
std::vector<std::size_t> tarnCostliestFirst(const std::vector<FrameStretch>& stretches, int32_t fps,
                                            const FrameCostTable& costs);

// How many processes a render draws with when --jobs is not given, on a
// machine where it may use `cores` processors (measured: scripts/measure-jobs.sh).
int32_t tarnDefaultJobs(int32_t cores);
// Fewer than `jobs` when the range is too short for them to pay: a process
// drawing side by side with others draws each frame slower than one alone,
// so each added one must cut the costliest stretch by more than that.
int32_t tarnJobsWorthIt(int32_t jobs, int32_t cores, int32_t first, int32_t last, int32_t fps,
                        const FrameCostTable& costs);
// Rasteriser threads (LP_NUM_THREADS) for each of `processes` drawing side by
// side on `cores`: the cores shared out, the remainder one more each to the
// first ones, at least one each.
std::vector<int32_t> tarnShareThreads(int32_t cores, int32_t processes);
