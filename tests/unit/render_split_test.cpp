// The render's split into stretches of equal cost, the order they are drawn
// in, and how many processes draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/render_split.h"

namespace {

std::string text(const std::vector<FrameStretch>& stretches) {
    std::string out;
    for (const FrameStretch& s : stretches) out += std::to_string(s.first) + "-" + std::to_string(s.last) + " ";
    return out;
}

// A frame costs 1 everywhere.
const int32_t kFlat[] = {1};
// A frame costs 3 in unit 10 (frames 4000-4399 at 25 per second) and 1
// elsewhere.
const int32_t kBusyUnit10[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1};

const FrameCostTable kFlatCosts = {kFlat, 1};
const FrameCostTable kBusyCosts = {kBusyUnit10, 12};

}  // namespace

TEST(RenderSplit, FrameCostsComeFromTheirUnit) {
    EXPECT_EQ(tarnFrameCost(0, 25, kBusyCosts), 1);
    EXPECT_EQ(tarnFrameCost(3999, 25, kBusyCosts), 1);
    EXPECT_EQ(tarnFrameCost(4000, 25, kBusyCosts), 3);   // 4000 / 400 = unit 10
    EXPECT_EQ(tarnFrameCost(4399, 25, kBusyCosts), 3);
    EXPECT_EQ(tarnFrameCost(4400, 25, kBusyCosts), 1);
    EXPECT_EQ(tarnFrameCost(8000, 50, kBusyCosts), 3);   // 800 frames a unit at 50
    EXPECT_EQ(tarnFrameCost(99999, 25, kBusyCosts), 1);  // past the table: its last
    // Run-up (41 frames before 4000, all in unit 9) plus 10 frames of unit 10.
    EXPECT_EQ(tarnStretchCost({4000, 4009}, 25, kBusyCosts), 41 + 30);
}

TEST(RenderSplit, StretchesOfEqualCostWorkedByHand) {
    // Run-ups at 25 frames a second (tarnRunUpFrames): the smallest k with
    // k first - k (k + 1) / 2 >= 160000, or every frame before the first:
    //   r(4000) = 41, r(4279) = 38, r(4398) = 37; below frame 566 every frame
    //   before the first (their demo times never add up to 400).
    // A stretch a..b costs what it draws: frames a - r(a) .. b, weighed.
    const struct {
        int32_t first, last, count;
        const FrameCostTable* costs;
        const char* stretches;
    } cases[] = {
        // Flat: a..m costs 41 + (m - 3999) = m - 3958, m+1..4799 costs
        // 37 + (4799 - m); equal at m = 4397 (439 each). Frame counts alone
        // would give 4000-4399 (441) and 4400-4799 (437).
        {4000, 4799, 2, &kFlatCosts, "4000-4397 4398-4799 "},
        // Unit 10 costs 3: 4000..m costs 41 (run-up in unit 9) + 3 (m - 3999);
        // m+1..4799 costs 3 r(m+1) (its run-up in unit 10) + 3 (4399 - m) +
        // 400. At m = 4278: 41 + 837 = 878 and 114 + 363 + 400 = 877; at 4277
        // 875 and 880, at 4279 881 and 874: the costliest is least at 4278.
        // (Frame counts alone: 4000-4399 costs 1241, 4400-4799 511.)
        {4000, 4799, 2, &kBusyCosts, "4000-4278 4279-4799 "},
        // Early in the show each stretch's run-up reaches frame 0, so the last
        // one costs all 65 frames however it is cut: the even cut, the first
        // the longer, then the costliest (33-64, 65) cut evenly again.
        {0, 64, 2, &kFlatCosts, "0-32 33-64 "},
        {0, 64, 3, &kFlatCosts, "0-32 33-48 49-64 "},
        // No empty stretch: three frames make three stretches of one.
        {100, 102, 8, &kFlatCosts, "100-100 101-101 102-102 "},
        {0, 7214, 1, &kBusyCosts, "0-7214 "},
        {5, 4, 2, &kFlatCosts, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(tarnBalancedSplit(c.first, c.last, c.count, 25, *c.costs)), c.stretches)
            << c.first << "-" << c.last << " in " << c.count;
}

TEST(RenderSplit, NoSplitMakesTheCostliestStretchCheaper) {
    // Against every cut of 4000-4799 in two, the balanced one's costliest
    // stretch is the least.
    for (const FrameCostTable* costs : {&kFlatCosts, &kBusyCosts, &kShowFrameCosts}) {
        const std::vector<FrameStretch> two = tarnBalancedSplit(4000, 4799, 2, 25, *costs);
        ASSERT_EQ(two.size(), 2u);
        const int64_t balanced =
            std::max(tarnStretchCost(two[0], 25, *costs), tarnStretchCost(two[1], 25, *costs));
        for (int32_t m = 4000; m < 4799; m++) {
            const int64_t worst = std::max(tarnStretchCost({4000, m}, 25, *costs),
                                           tarnStretchCost({m + 1, 4799}, 25, *costs));
            ASSERT_GE(worst, balanced) << "cut after " << m;
        }
    }
}

TEST(RenderSplit, CostliestStretchesStartFirst) {
    // Flat: 0-99 costs 100, 100-199 200 and 200-299 300 (run-ups from 0).
    const std::vector<std::size_t> early = tarnCostliestFirst({{0, 99}, {100, 199}, {200, 299}}, 25, kFlatCosts);
    EXPECT_EQ(early, (std::vector<std::size_t>{2, 1, 0}));
    // Unit 10 costs 3: 4000-4399 costs 41 + 1200 = 1241, 4400-4799
    // 3 x 37 + 400 = 511 (its run-up in unit 10), 4800-4809 34 + 10 = 44.
    const std::vector<std::size_t> busy =
        tarnCostliestFirst({{4400, 4799}, {4800, 4809}, {4000, 4399}}, 25, kBusyCosts);
    EXPECT_EQ(busy, (std::vector<std::size_t>{2, 0, 1}));
    // Equal costs keep their order.
    EXPECT_EQ(tarnCostliestFirst({{0, 9}, {0, 9}}, 25, kFlatCosts), (std::vector<std::size_t>{0, 1}));
}

TEST(RenderSplit, DefaultJobsForTheCores) {
    // A process for every 4 cores, to the nearest, at least one, at most 64.
    const struct {
        int32_t cores, jobs;
    } cases[] = {{0, 1},  {1, 1},  {2, 1},  {4, 1},  {5, 1},  {6, 2},  {8, 2},    {9, 2},
                 {10, 3}, {15, 4}, {16, 4}, {17, 4}, {18, 5}, {64, 16}, {1000, 64}};
    for (const auto& c : cases) EXPECT_EQ(tarnDefaultJobs(c.cores), c.jobs) << c.cores << " cores";
}

TEST(RenderSplit, EachProcessGetsAThreadMoreThanItsShare) {
    // The share is the cores over the processes, rounded up.
    const struct {
        int32_t cores, processes;
        std::vector<int32_t> threads;
    } cases[] = {
        {15, 1, {15}},                       // alone: every core
        {15, 2, {9, 9}},                     // 8 + 1
        {15, 4, {5, 5, 5, 5}},               // 4 + 1
        {15, 8, {3, 3, 3, 3, 3, 3, 3, 3}},   // 2 + 1: never one each with cores free
        {16, 4, {5, 5, 5, 5}},
        {8, 2, {5, 5}},
        {2, 4, {2, 2, 2, 2}},                // 1 + 1
        {4, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnShareThreads(c.cores, c.processes), c.threads) << c.cores << " cores, " << c.processes;
}

TEST(RenderSplit, JobsOnlyWhereTheRangePaysForThem) {
    // A frame takes 1 + 13.3 j / cores in each of j processes, and each
    // process pays 7.6 frames to start. On 15 cores with 2 jobs at most:
    const struct {
        int32_t jobs, cores, first, last, chosen;
    } cases[] = {
        // 65 frames from 0: the second stretch's run-up reaches frame 0, so
        // it costs 65 anyway; (65 + 7.6) x 2.77 is more than x 1.89 alone.
        {2, 15, 0, 64, 1},
        // 75 frames at 100 s: alone (66 + 75 + 7.6) x 1.89 = 280; in two the
        // costlier about (38 + 68 + 7.6) x 2.77 = 315.
        {2, 15, 2465, 2539, 1},
        // The 30 s at 100 s: alone (816 + 7.6) x 1.89 = 1554; in two about
        // (441 + 7.6) x 2.77 = 1244.
        {2, 15, 2465, 3214, 2},
        // 48 frames late in the show (r(7000) = 23): alone (71 + 7.6) x 1.89
        // = 148; in two 7000-7023 and 7024-7047, 47 each, (47 + 7.6) x 2.77
        // = 151. Without the start the two would pay (130 against 134).
        {2, 15, 7000, 7047, 1},
        {2, 15, 0, 7214, 2},
        {1, 15, 0, 7214, 1},
        // 30 cores, 4 jobs at most: the whole show pays for all four.
        {4, 30, 0, 7214, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnJobsWorthIt(c.jobs, c.cores, c.first, c.last, 25, kFlatCosts), c.chosen)
            << c.first << "-" << c.last << " with up to " << c.jobs << " on " << c.cores << " cores";
}

TEST(RenderSplit, AroundFinishedStretchesOnlyTheGapsAreCut) {
    const struct {
        int32_t first, last;
        std::vector<FrameStretch> kept;
        int32_t count;
        const char* stretches;
    } cases[] = {
        // Flat, 4000-4199 kept, the rest in two: r(4200) = 39, so 4200..m
        // costs m - 4160; m+1..4799 costs r(m+1) = 36 + 4799 - m. At m = 4497
        // 337 and 338, at 4498 338 and 337: the greedy cut within 338 takes
        // the longer first.
        {4000, 4799, {{4000, 4199}}, 2, "4000-4199 4200-4498 4499-4799 "},
        // More gaps than processes: one stretch a gap.
        {4000, 4799, {{4200, 4299}}, 1, "4000-4199 4200-4299 4300-4799 "},
        {4000, 4799, {{4000, 4399}, {4400, 4799}}, 3, "4000-4399 4400-4799 "},
        {4000, 4799, {}, 2, "4000-4397 4398-4799 "},   // as tarnBalancedSplit
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(tarnSplitAround(c.first, c.last, c.kept, c.count, 25, kFlatCosts)), c.stretches)
            << c.count << " around " << text(c.kept);
}
