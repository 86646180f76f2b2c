/*
 * Turns a spectrum and a pair of levels into the running measurements in AnalysisState. The two
 * music entry points differ only in where they get that input; both pass it to tarnAnalyseStep,
 * which advances the record by one step. Totals, peaks, onset states and smoothed values carry
 * over between steps, so the same input can give different results later in a run.
 */
#include "sound/analysis.h"

#include <cmath>

#include "platform/sound.h"
#include "sound/music.h"

AnalysisStateRecord AnalysisState{};

void tarnAnalysisReset() {
    AnalysisStateRecord& a = AnalysisState;
    for (int i = 0; i < kBandCount; ++i) {
        a.bandSum[i] = a.bandPower[i] = a.bandSumTotal[i] = a.bandPowerTotal[i] = 0.0f;
        a.bandPeak[i] = a.bandMean[i] = a.bandRelative[i] = a.bandEmphasis[i] = 0.0f;
        a.bandOnsetCount[i] = 0;
    }
    a.relativeTotalSlow = 0.0f;
}

// A quotient that would be infinite or undefined (silence from the start)
// reads 0, so no later step or reader inherits a NaN.
static float finiteOrZero(double value) { return std::isfinite(value) ? float(value) : 0.0f; }

void tarnAnalyseStep(const float* spectrum, float left, float right) {
    AnalysisStateRecord& a = AnalysisState;
    a.spectrum = spectrum;
    for (int i = 0; i < kBandCount; ++i) {
        float sum = 0.0f;
        for (int bin = kBandFirstBin[i]; bin < kBandFirstBin[i + 1]; ++bin) sum += spectrum[bin];
        a.bandSum[i] = sum;
    }
    for (int i = 0; i < kBandCount; ++i) {
        // The fourth power favours loud bands: a sum of 20 gives 16, a sum of 5 only 0.0625.
        a.bandPower[i] = float(std::pow(0.1 * double(a.bandSum[i]), 4.0));
        a.bandSumTotal[i] += a.bandSum[i];
        a.bandPowerTotal[i] += a.bandPower[i];
        if (a.bandSum[i] > a.bandPeak[i]) a.bandPeak[i] = a.bandSum[i];
        // The total includes this step, the step count only the earlier ones.
        float steps = float(double(a.analysisSteps) + 0.0000001);
        // The tiny addend in steps avoids a division by zero on the first step, whose mean is
        // therefore huge and whose relative value is close to 0.
        a.bandMean[i] = float(double(a.bandSumTotal[i]) / double(steps));
        a.bandRelative[i] = a.bandMean[i] > 0.0f ? finiteOrZero(double(a.bandSum[i]) * (1.0 / double(a.bandMean[i]))) : 0.0f;
        // From the off state, band 0 sums of 0.7, 0.5, 0.7 count one onset, because 0.5 is not
        // below the off threshold of 0.45.
        if (a.bandSum[i] > kBandOnThreshold[i] && a.bandOnsetState[i] == 0) {
            a.bandOnsetCount[i]++;
            a.bandOnsetState[i] = 1;
        }
        if (a.bandSum[i] < kBandOffThreshold[i] && a.bandOnsetState[i] == 1) a.bandOnsetState[i] = 0;
    }
    const float* r = a.bandRelative;
    a.bandContrast = float(0.25 * r[2] - 0.25 * r[1] - double(r[0]) + double(r[3]));
    // An odd power keeps the sign: right louder by 0.2 gives 8, left louder by 0.2 gives -8.
    a.stereoDifference = float(std::pow(10.0 * (double(right) - double(left)), 3.0));
    a.stereoDifferenceSmooth = float(0.95 * a.stereoDifferenceSmooth + 0.05 * a.stereoDifference);
    a.relativeTotal = float(double(r[0]) + r[1] + r[2] + r[3]);
    a.relativeTotalSlow = float(0.9 * a.relativeTotalSlow + 0.0001 * a.relativeTotal);
    for (int i = 0; i < kBandCount; ++i) {
        // The band's share of the total is cubed, so a dominant band stands out: four bands at 1
        // give about 0.08 each, a single band at 2 gives 10.
        a.bandEmphasis[i] = a.relativeTotal != 0.0f
                                ? finiteOrZero(std::pow(double(r[i]) / a.relativeTotal, 3.0) * r[i] * 5.0)
                                : 0.0f;
    }
    a.analysisSteps++;
}

void tarnMusicAnalyse() {
    const float* spectrum = platformSoundSpectrum();
    float left = 0.0f, right = 0.0f;
    platformSoundLevels(MusicState.channel, &left, &right);
    tarnAnalyseStep(spectrum, left, right);
}

void tarnMusicAnalyseAtMs(int ms) {
    // Static because AnalysisState.spectrum still points here after the return; the next call
    // overwrites the values.
    static float spectrum[kSpectrumBins];
    float left = 0.0f, right = 0.0f;
    const int64_t frame = platformSoundFrameAtMs(MusicState.stream, ms + kMusicOffsetMs);
    platformSoundAnalyseAt(MusicState.stream, frame, spectrum, &left, &right);
    tarnAnalyseStep(spectrum, left, right);
}
