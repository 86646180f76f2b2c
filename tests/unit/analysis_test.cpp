// One analysis step on given spectra and levels: band sums, statistics,
// onsets with hysteresis, stereo difference and its smoothing.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/analysis.h"
#include "unit/expected/analysis_table.h"

namespace {

float spectrum[512];

void resetAll() {
    AnalysisState = AnalysisStateRecord{};
    for (float& value : spectrum) value = 0.0f;
}

void stepWithBand(int band, float sum, float left = 0.0f, float right = 0.0f) {
    for (float& value : spectrum) value = 0.0f;
    spectrum[kBandFirstBin[band]] = sum;
    tarnAnalyseStep(spectrum, left, right);
}

}  // namespace

TEST(Analysis, BandSumsCoverTheirBins) {
    resetAll();
    for (int bin = 64; bin <= 127; ++bin) spectrum[bin] = 0.01f;
    tarnAnalyseStep(spectrum, 0, 0);
    EXPECT_NEAR(AnalysisState.bandSum[2], 0.64f, 1e-5f);
    EXPECT_EQ(AnalysisState.bandSum[0], 0.0f);
    EXPECT_EQ(AnalysisState.bandSum[1], 0.0f);
    EXPECT_EQ(AnalysisState.bandSum[3], 0.0f);
    EXPECT_EQ(AnalysisState.spectrum, spectrum);

    for (float& value : spectrum) value = 1.0f;
    tarnAnalyseStep(spectrum, 0, 0);
    const float expected[4] = {16, 48, 64, 384};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(AnalysisState.bandSum[i], expected[i]) << i;
    EXPECT_EQ(AnalysisState.analysisSteps, 2);
}

// Band 2 turns on above 0.2 and off below 0.15; it starts "on", so a band
// that starts loud counts nothing until it has been quiet once.
TEST(Analysis, OnsetsHaveHysteresisAndStartOn) {
    resetAll();
    struct Step { float sum; int state; int count; };
    const Step steps[] = {
        {0.30f, 1, 0},   // loud from the start: no onset, already on
        {0.18f, 1, 0},   // between the thresholds: stays on
        {0.10f, 0, 0},   // below "off"
        {0.18f, 0, 0},
        {0.20f, 0, 0},   // exactly "on" is not above it
        {0.25f, 1, 1},   // onset
        {0.30f, 1, 1},
        {0.16f, 1, 1},
        {0.14f, 0, 1},
        {0.21f, 1, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sum);
        stepWithBand(2, step.sum);
        EXPECT_EQ(AnalysisState.bandOnsetState[2], step.state);
        EXPECT_EQ(AnalysisState.bandOnsetCount[2], step.count);
    }
    // The other bands saw silence: they went off and counted nothing.
    for (int band : {0, 1, 3}) {
        EXPECT_EQ(AnalysisState.bandOnsetState[band], 0);
        EXPECT_EQ(AnalysisState.bandOnsetCount[band], 0);
    }
}

TEST(Analysis, StatisticsOfAConstantSpectrum) {
    resetAll();
    // Band 0 sums to 10 every step: power (0.1 x 10)^4 = 1. The mean
    // divides the total by the earlier steps plus 1e-7 (as a float,
    // 1.00000001e-7): 10 / 1e-7 first, so the relative value is about 1e-7;
    // then 20 / 1 and 30 / 2.
    const float relative[] = {1.0000000e-7f, 0.5f, float(2.0 / 3.0)};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        stepWithBand(0, 10.0f);
        EXPECT_FLOAT_EQ(AnalysisState.bandPower[0], 1.0f);
        EXPECT_FLOAT_EQ(AnalysisState.bandSumTotal[0], 10.0f * (step + 1));
        EXPECT_FLOAT_EQ(AnalysisState.bandPowerTotal[0], float(step + 1));
        EXPECT_FLOAT_EQ(AnalysisState.bandPeak[0], 10.0f);
        EXPECT_NEAR(AnalysisState.bandRelative[0], relative[step], 1e-6f * std::max(1.0f, relative[step]));
        // Only band 0 is non-zero: contrast is -r0, emphasis of band 0 is 5 r0.
        EXPECT_FLOAT_EQ(AnalysisState.relativeTotal, AnalysisState.bandRelative[0]);
        EXPECT_FLOAT_EQ(AnalysisState.bandContrast, -AnalysisState.bandRelative[0]);
        EXPECT_FLOAT_EQ(AnalysisState.bandEmphasis[0], 5.0f * AnalysisState.bandRelative[0]);
        EXPECT_EQ(AnalysisState.bandEmphasis[1], 0.0f);
    }
    // Smoothed total, 0.9 x previous + 0.0001 x current, worked by hand:
    // 1e-11, then 0.9e-11 + 0.5e-4, then 0.9 x that + 0.6667e-4.
    EXPECT_NEAR(AnalysisState.relativeTotalSlow, 0.45e-4 + 0.666667e-4, 1e-9);

    // Equal relatives in all bands: emphasis (1/4)^3 x r x 5, contrast
    // 0.25 r - 0.25 r - r + r = 0.
    resetAll();
    for (float& value : spectrum) value = 1.0f;
    tarnAnalyseStep(spectrum, 0, 0);
    tarnAnalyseStep(spectrum, 0, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(AnalysisState.bandRelative[i], 0.5f);
        EXPECT_FLOAT_EQ(AnalysisState.bandEmphasis[i], 0.5f * 5.0f / 64.0f);
    }
    // (0.1 x 16)^4, (0.1 x 48)^4, (0.1 x 64)^4, (0.1 x 384)^4.
    const float powers[4] = {6.5536f, 530.8416f, 1677.7216f, 2174327.1936f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(AnalysisState.bandPower[i], powers[i]) << i;
    EXPECT_FLOAT_EQ(AnalysisState.bandContrast, 0.0f);
}

// A run of steps against a table computed outside the engine from the
// documented analysis (tests/unit/expected/analysis.py): every field after
// every step.
TEST(Analysis, EveryFieldOfARunMatchesTheTable) {
    resetAll();
    for (const AnalysisExpected& e : kAnalysisSteps) {
        SCOPED_TRACE(testing::Message() << "step " << e.steps);
        for (int band = 0; band < 4; ++band)
            for (int bin = kBandFirstBin[band]; bin < kBandFirstBin[band + 1]; ++bin)
                spectrum[bin] = float(e.levels[band]) / 1024.0f * kAnalysisBinWeights[bin % 4];
        tarnAnalyseStep(spectrum, float(e.left) / 64.0f, float(e.right) / 64.0f);
        const AnalysisStateRecord& a = AnalysisState;
        const struct {
            const char* name;
            const float* got;
            const float* want;
        } bands[] = {
            {"sum", a.bandSum, e.sum},           {"power", a.bandPower, e.power},
            {"sum total", a.bandSumTotal, e.sumTotal}, {"power total", a.bandPowerTotal, e.powerTotal},
            {"peak", a.bandPeak, e.peak},        {"mean", a.bandMean, e.mean},
            {"relative", a.bandRelative, e.relative}, {"emphasis", a.bandEmphasis, e.emphasis},
        };
        for (const auto& field : bands)
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(field.got[i], field.want[i]) << field.name << " " << i;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(a.bandOnsetCount[i], e.onsetCount[i]) << "onsets " << i;
            EXPECT_EQ(a.bandOnsetState[i], e.onsetState[i]) << "state " << i;
        }
        EXPECT_NEAR(a.bandContrast, e.contrast, 1e-6f);
        EXPECT_FLOAT_EQ(a.relativeTotal, e.relativeTotal);
        EXPECT_FLOAT_EQ(a.relativeTotalSlow, e.relativeTotalSlow);
        EXPECT_FLOAT_EQ(a.stereoDifference, e.stereoDifference);
        EXPECT_FLOAT_EQ(a.stereoDifferenceSmooth, e.stereoDifferenceSmooth);
        EXPECT_EQ(a.analysisSteps, e.steps);
    }
}

TEST(Analysis, StereoDifferenceAndItsSmoothing) {
    resetAll();
    // Right louder: (10 x 0.2)^3 = 8, smoothed 0.05 x 8.
    stepWithBand(0, 0.0f, 0.0f, 0.2f);
    EXPECT_NEAR(AnalysisState.stereoDifference, 8.0f, 1e-5f);
    EXPECT_NEAR(AnalysisState.stereoDifferenceSmooth, 0.4f, 1e-6f);
    // Equal levels: no difference, and the smoothed value decays by 0.95.
    float previous = AnalysisState.stereoDifferenceSmooth;
    for (int step = 0; step < 20; ++step) {
        stepWithBand(0, 0.0f, 0.3f, 0.3f);
        EXPECT_EQ(AnalysisState.stereoDifference, 0.0f);
        EXPECT_FLOAT_EQ(AnalysisState.stereoDifferenceSmooth, float(0.95 * previous));
        previous = AnalysisState.stereoDifferenceSmooth;
    }
    // Left louder: negative.
    stepWithBand(0, 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(AnalysisState.stereoDifference, -125.0f, 1e-3f);
}

// Silence from the start leaves every value a later frame may read finite.
TEST(Analysis, SilenceFromTheStartStaysFinite) {
    resetAll();
    auto allFinite = [] {
        const AnalysisStateRecord& a = AnalysisState;
        for (int i = 0; i < 4; ++i) {
            for (float v : {a.bandSum[i], a.bandPower[i], a.bandSumTotal[i], a.bandPowerTotal[i], a.bandPeak[i],
                            a.bandMean[i], a.bandRelative[i], a.bandEmphasis[i]})
                if (!std::isfinite(v)) return false;
        }
        for (float v : {a.bandContrast, a.relativeTotal, a.relativeTotalSlow, a.stereoDifference,
                        a.stereoDifferenceSmooth})
            if (!std::isfinite(v)) return false;
        return true;
    };
    for (int step = 0; step < 5; ++step) {
        tarnAnalyseStep(spectrum, 0, 0);
        EXPECT_TRUE(allFinite()) << step;
        EXPECT_EQ(AnalysisState.bandRelative[0], 0.0f);
        EXPECT_EQ(AnalysisState.bandEmphasis[0], 0.0f);
    }
    stepWithBand(3, 2.0f);
    EXPECT_TRUE(allFinite());
    EXPECT_GT(AnalysisState.bandRelative[3], 0.0f);
    EXPECT_EQ(AnalysisState.bandRelative[0], 0.0f);
}

// The reset clears the band statistics but not the run-long values.
TEST(Analysis, ResetKeepsOnsetStatesStepsAndStereoSmoothing) {
    resetAll();
    stepWithBand(1, 0.1f, 0.0f, 0.3f);
    stepWithBand(1, 0.5f, 0.0f, 0.3f);
    ASSERT_EQ(AnalysisState.bandOnsetCount[1], 1);
    float smooth = AnalysisState.stereoDifferenceSmooth;
    tarnAnalysisReset();
    const AnalysisStateRecord& a = AnalysisState;
    EXPECT_EQ(a.bandSum[1], 0.0f);
    EXPECT_EQ(a.bandSumTotal[1], 0.0f);
    EXPECT_EQ(a.bandPeak[1], 0.0f);
    EXPECT_EQ(a.bandMean[1], 0.0f);
    EXPECT_EQ(a.bandOnsetCount[1], 0);
    EXPECT_EQ(a.bandOnsetState[1], 1);
    EXPECT_EQ(a.analysisSteps, 2);
    EXPECT_EQ(a.stereoDifferenceSmooth, smooth);
}
