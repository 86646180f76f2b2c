#pragma once
// Per-frame look at what the soundtrack plays: the 512-bin spectrum summed
// into four bands (bins 0-15, 16-63, 64-127, 128-511), long-term statistics,
// values relative to the long-term mean, onsets with hysteresis, and the
// stereo balance from the output levels.
#include <cstdint>

constexpr int kBandCount = 4;

struct AnalysisStateRecord {
    const float* spectrum = nullptr;          // the current 512 spectrum values
    float bandSum[kBandCount] = {};           // this step's sum of the band's bins
    float bandPower[kBandCount] = {};         // (0.1 x bandSum)^4
    float bandSumTotal[kBandCount] = {};      // running sums over all steps
    float bandPowerTotal[kBandCount] = {};
    float bandPeak[kBandCount] = {};          // largest bandSum seen
    float bandMean[kBandCount] = {};
    float bandRelative[kBandCount] = {};      // bandSum / bandMean; 0 while the mean is 0
    int32_t bandOnsetCount[kBandCount] = {};
    int32_t bandOnsetState[kBandCount] = {1, 1, 1, 1};   // 1 while "on"
    float bandEmphasis[kBandCount] = {};      // 0 while relativeTotal is 0
    float bandContrast = 0.0f;
    float relativeTotal = 0.0f;
    float relativeTotalSlow = 0.0f;
    float stereoDifference = 0.0f;            // (10 x (right - left))^3
    float stereoDifferenceSmooth = 0.0f;
    int32_t analysisSteps = 0;
};
extern AnalysisStateRecord AnalysisState;

// Bins of band i are kBandFirstBin[i] .. kBandFirstBin[i + 1] - 1.
constexpr int kBandFirstBin[kBandCount + 1] = {0, 16, 64, 128, 512};
constexpr float kBandOnThreshold[kBandCount] = {0.6f, 0.4f, 0.2f, 0.6f};
constexpr float kBandOffThreshold[kBandCount] = {0.45f, 0.25f, 0.15f, 0.45f};

// Zeroes the band statistics (not the onset states, the stereo values or the
// step count, which live for the whole run).
void tarnAnalysisReset();
// One step on the sound output's current spectrum and the soundtrack
// channel's levels.
void tarnMusicAnalyse();
// One step on the spectrum and levels of the soundtrack at `ms` after the
// 1400 ms offset, whatever the output has played since: a pure function of
// the position, for capture mode's frames.
void tarnMusicAnalyseAtMs(int ms);
// One step on the given 512 spectrum values and levels (the array must stay
// valid while AnalysisState.spectrum is read).
void tarnAnalyseStep(const float* spectrum, float left, float right);
