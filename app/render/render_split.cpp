#include "app/render/render_split.h"

#include <algorithm>
#include <cmath>

// Per demo unit, in thousandths of the costliest unit's frame: the median
// frame of 10 drawn at a quarter and at three quarters into each unit, at
// 1280x720 in one process with 15 rasteriser threads (bash
// scripts/measure-frame-costs.sh on 15 cores, nothing else running). 1000
// is 0.039 s: the cloud sprites of units 0-7 cost most, the relief box from
// unit 8 on about two thirds of that, the end hardly anything. So few
// frames fit in the encoder's look-ahead: this is the drawing, which run-up
// frames cost too, not the encoding.
static const int32_t kShowCostsPerUnit[] = {898, 939, 843, 1000, 962, 964, 909, 844, 762,
                                            705, 630, 689, 735, 662, 577, 666, 660, 129};
const FrameCostTable kShowFrameCosts = {kShowCostsPerUnit, int32_t(sizeof kShowCostsPerUnit / sizeof(int32_t))};

int64_t tarnFrameCost(int32_t frame, int32_t fps, const FrameCostTable& costs) {
    // Frame N is at demo time N / (16 fps) units.
    int64_t unit = int64_t(frame) / (16 * int64_t(fps));
    if (unit >= costs.units) unit = costs.units - 1;
    return costs.perUnit[unit < 0 ? 0 : unit];
}

namespace {

// What any stretch within first..last costs, in constant time: the frames'
// costs summed from frame 0 (a run-up may reach back before `first`), and
// where each frame's run-up starts.
struct StretchCosts {
    int32_t first = 0;
    std::vector<int64_t> summed;      // summed[f + 1]: frames 0..f
    std::vector<int32_t> drawnFrom;   // drawnFrom[f - first]: first frame drawn for a stretch from f

    StretchCosts(int32_t from, int32_t last, int32_t fps, const FrameCostTable& costs) : first(from) {
        summed.assign(std::size_t(last) + 2, 0);
        for (int32_t f = 0; f <= last; f++) summed[f + 1] = summed[f] + tarnFrameCost(f, fps, costs);
        for (int32_t f = from; f <= last; f++) drawnFrom.push_back(f - tarnRunUpFrames(f, fps));
    }
    // A stretch from a to b draws drawnFrom(a)..b. drawnFrom never goes back
    // as a goes on (a later first frame needs no longer a run-up than one
    // frame more), so a stretch cut shorter at either end costs no more.
    int64_t of(int32_t a, int32_t b) const { return summed[b + 1] - summed[drawnFrom[a - first]]; }
};

// The fewest stretches, each costing at most `budget`, cut greedily from
// the left (each as long as the budget allows): their last frames, or none
// when a single frame's stretch is over budget.
std::vector<int32_t> cutWithin(const StretchCosts& cost, int32_t first, int32_t last, int64_t budget) {
    std::vector<int32_t> ends;
    int32_t a = first;
    while (a <= last) {
        if (cost.of(a, a) > budget) return {};
        int32_t b = a;
        while (b < last && cost.of(a, b + 1) <= budget) b++;
        ends.push_back(b);
        a = b + 1;
    }
    return ends;
}

// Where to cut a..b (two frames or more) in two: the least costly of the
// two as cheap as can be, then the most even frame counts, the first the
// longer. Returns the first part's last frame.
int32_t cutInTwo(const StretchCosts& cost, int32_t a, int32_t b) {
    int32_t best = a;
    int64_t bestCost = -1, bestUneven = 0;
    for (int32_t m = a; m < b; m++) {
        const int64_t worst = std::max(cost.of(a, m), cost.of(m + 1, b));
        const int64_t uneven = std::llabs(int64_t(m - a + 1) - (b - m));
        const bool firstLonger = m - a + 1 >= b - m;
        if (bestCost < 0 || worst < bestCost || (worst == bestCost && uneven < bestUneven) ||
            (worst == bestCost && uneven == bestUneven && firstLonger)) {
            best = m;
            bestCost = worst;
            bestUneven = uneven;
        }
    }
    return best;
}

}  // namespace

int64_t tarnStretchCost(FrameStretch stretch, int32_t fps, const FrameCostTable& costs) {
    int64_t sum = 0;
    for (int32_t f = stretch.first - tarnRunUpFrames(stretch.first, fps); f <= stretch.last; f++)
        sum += tarnFrameCost(f, fps, costs);
    return sum;
}

// The gaps (in order, within first..last) cut into `count` stretches
// together, or one each when there are more gaps: the least budget for which
// that many do (a greedy cut within a budget needs the fewest stretches there
// are for it, and a larger budget never needs more, so the budget is
// searched by halves), then the costliest cut in two while there are fewer.
static std::vector<FrameStretch> splitGaps(const std::vector<FrameStretch>& gaps, int64_t count, int32_t first,
                                           int32_t last, int32_t fps, const FrameCostTable& costs) {
    std::vector<FrameStretch> stretches;
    const StretchCosts cost(first, last, fps, costs);
    int64_t frames = 0, high = 0;
    for (const FrameStretch& gap : gaps) {
        frames += gap.last - gap.first + 1;
        high = std::max(high, cost.of(gap.first, gap.last));
    }
    count = std::max<int64_t>(std::min(count, frames), int64_t(gaps.size()));
    auto cut = [&](int64_t budget, std::vector<FrameStretch>* out) {
        std::size_t pieces = 0;
        for (const FrameStretch& gap : gaps) {
            const std::vector<int32_t> ends = cutWithin(cost, gap.first, gap.last, budget);
            if (ends.empty()) return false;
            pieces += ends.size();
            int32_t a = gap.first;
            for (int32_t end : ends) {
                if (out) out->push_back({a, end});
                a = end + 1;
            }
        }
        return int64_t(pieces) <= count;
    };
    int64_t low = 0;
    while (low < high) {
        const int64_t budget = low + (high - low) / 2;
        if (cut(budget, nullptr))
            high = budget;
        else
            low = budget + 1;
    }
    cut(high, &stretches);
    // Fewer stretches than asked do at that budget (run-ups reaching back to
    // frame 0 make more of them no cheaper): the costliest is cut in two
    // until there are as many, which never makes the costliest dearer.
    while (int64_t(stretches.size()) < count) {
        std::size_t dearest = stretches.size();
        for (std::size_t k = 0; k < stretches.size(); k++) {
            const FrameStretch& s = stretches[k];
            if (s.last == s.first) continue;
            if (dearest == stretches.size() ||
                cost.of(s.first, s.last) > cost.of(stretches[dearest].first, stretches[dearest].last))
                dearest = k;
        }
        const FrameStretch whole = stretches[dearest];
        const int32_t m = cutInTwo(cost, whole.first, whole.last);
        stretches[dearest] = {whole.first, m};
        stretches.insert(stretches.begin() + std::ptrdiff_t(dearest) + 1, FrameStretch{m + 1, whole.last});
    }
    return stretches;
}

std::vector<FrameStretch> tarnBalancedSplit(int32_t first, int32_t last, int32_t count, int32_t fps,
                                            const FrameCostTable& costs) {
    if (last < first || count <= 0 || first < 0 || fps <= 0 || costs.units <= 0) return {};
    return splitGaps({{first, last}}, count, first, last, fps, costs);
}

std::vector<FrameStretch> tarnSplitAround(int32_t first, int32_t last, const std::vector<FrameStretch>& kept,
                                          int32_t count, int32_t fps, const FrameCostTable& costs) {
    std::vector<FrameStretch> gaps, all = kept;
    if (last < first || first < 0 || fps <= 0 || costs.units <= 0) return {};
    int32_t at = first;
    for (const FrameStretch& k : kept) {
        if (k.first > at) gaps.push_back({at, k.first - 1});
        at = k.last + 1;
    }
    if (at <= last) gaps.push_back({at, last});
    if (!gaps.empty())
        for (const FrameStretch& s : splitGaps(gaps, std::max(count, 1), first, last, fps, costs)) all.push_back(s);
    std::sort(all.begin(), all.end(), [](FrameStretch x, FrameStretch y) { return x.first < y.first; });
    return all;
}

std::vector<std::size_t> tarnCostliestFirst(const std::vector<FrameStretch>& stretches, int32_t fps,
                                            const FrameCostTable& costs) {
    std::vector<int64_t> cost;
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < stretches.size(); k++) {
        cost.push_back(tarnStretchCost(stretches[k], fps, costs));
        order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return cost[x] > cost[y]; });
    return order;
}

// Each process gets a thread more than its even share of the cores. A
// process's drawing thread leaves its rasteriser threads idle while it sets
// up a frame, so the even share leaves cores idle too: on 15 cores, 4
// processes of 5 threads drew the 30 s at 100 s in 33.3 s and 4 of 4, 4, 4
// and 3 in 38.4 s; on 8 cores 2 of 5 beat 2 of 4 by 8 %. One process alone
// has every core.
std::vector<int32_t> tarnShareThreads(int32_t cores, int32_t processes) {
    std::vector<int32_t> threads;
    if (processes <= 0) return threads;
    if (cores < 1) cores = 1;
    const int32_t each = processes == 1 ? cores : (cores + processes - 1) / processes + 1;
    threads.assign(std::size_t(processes), each);
    return threads;
}

// On 15 cores without a GPU (the 30 s at 100 s at 1280x720, one row after
// another on a quiet machine, scripts/measure-jobs.sh): one process 54.6 s
// (7.3 cores busy), two 34.0-34.8 s, three 33.4-35.6 s, four of 5 threads
// 33.3 s; and the whole show in two 278 s against 224 s in four of 5
// threads, where the longer range pays for more run-ups. So: a process for
// every 4 cores, to the nearest, at least one.
constexpr int32_t kCoresPerJob = 4;
constexpr int32_t kMostJobs = 64;

int32_t tarnDefaultJobs(int32_t cores) {
    const int32_t jobs = (cores + kCoresPerJob / 2) / kCoresPerJob;
    return std::max(1, std::min(jobs, kMostJobs));
}

// A frame's time in a process with c cores of its own, in a fixed scale:
// 1 + kSpread / c, the work that spreads over the rasteriser's threads
// against the main thread's, which does not. Fitted to a frame taking 1.47
// times as long in each of two processes sharing 15 cores as in one alone
// with all of them (the measurements above: 66.8 s for 443 frames a
// process, 83.9 s for 818).
constexpr double kSpread = 13.3;

// What starting a process costs (the show's start-up, the encoder's start
// and end), in frames of the costliest unit: a one-frame render at frame
// 7000 (23 frames of run-up at 0.008 s) took 0.95 s, 0.8 s of it the start.
constexpr double kStartFrames = 7.6;

static double frameTime(int32_t cores, int32_t jobs) {
    return 1.0 + kSpread * double(jobs) / double(std::max(cores, 1));
}

int32_t tarnJobsWorthIt(int32_t jobs, int32_t cores, int32_t first, int32_t last, int32_t fps,
                        const FrameCostTable& costs) {
    int32_t dearestUnit = 0;
    for (int32_t k = 0; k < costs.units; k++) dearestUnit = std::max(dearestUnit, costs.perUnit[k]);
    const double start = kStartFrames * dearestUnit;
    int32_t best = 1;
    double bestTime = (double(tarnStretchCost({first, last}, fps, costs)) + start) * frameTime(cores, 1);
    for (int32_t j = 2; j <= jobs; j++) {
        int64_t dearest = 0;
        for (const FrameStretch& s : tarnBalancedSplit(first, last, j, fps, costs))
            dearest = std::max(dearest, tarnStretchCost(s, fps, costs));
        const double time = (double(dearest) + start) * frameTime(cores, j);
        if (time < bestTime) {
            best = j;
            bestTime = time;
        }
    }
    return best;
}
