// Spectrum and levels of a stream at a frame, with KissFFT's real transform.
//
// Scale: the window is a periodic Hann window of 1024 frames of the mono mix
// (left + right) / 2, whose weights sum to 512; a sine of amplitude A centred
// on bin k gives |X[k]| = A x 512 / 2, so the magnitudes are divided by 256
// and a full-scale sine reads 1.0. Every value is clamped to 0..1.
#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound_stream.h"

namespace {

struct Transform {
    kiss_fftr_cfg config;
    float window[kSpectrumWindow];
    Transform() : config(kiss_fftr_alloc(kSpectrumWindow, 0, nullptr, nullptr)) {
        for (int i = 0; i < kSpectrumWindow; ++i)
            window[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / kSpectrumWindow));
    }
};

constexpr float kMagnitudeScale = 1.0f / 256.0f;

}  // namespace

void platformSoundAnalyseAt(const PlatformSoundStream* stream, int64_t frame, float* spectrum, float* left,
                            float* right) {
    static const Transform transform;
    float mono[kSpectrumWindow];
    float peakLeft = 0.0f, peakRight = 0.0f;
    const int64_t first = frame - kSpectrumWindow;
    const int64_t frames = stream ? stream->frames : 0;
    for (int i = 0; i < kSpectrumWindow; ++i) {
        int64_t at = first + i;
        if (at < 0 || at >= frames) {
            mono[i] = 0.0f;
            continue;
        }
        float l = stream->samples[std::size_t(2 * at)] * (1.0f / 32768.0f);
        float r = stream->samples[std::size_t(2 * at + 1)] * (1.0f / 32768.0f);
        peakLeft = std::max(peakLeft, std::fabs(l));
        peakRight = std::max(peakRight, std::fabs(r));
        mono[i] = 0.5f * (l + r) * transform.window[i];
    }
    if (left) *left = peakLeft;
    if (right) *right = peakRight;
    if (!spectrum) return;
    kiss_fft_cpx bins[kSpectrumWindow / 2 + 1];
    kiss_fftr(transform.config, mono, bins);
    for (int k = 0; k < kSpectrumBins; ++k) {
        float magnitude = std::sqrt(bins[k].r * bins[k].r + bins[k].i * bins[k].i) * kMagnitudeScale;
        spectrum[k] = std::clamp(magnitude, 0.0f, 1.0f);
    }
}

const float* platformSoundSpectrum() {
    static float spectrum[kSpectrumBins];
    int64_t heard = 0;
    const PlatformSoundStream* stream = soundChannelHeard(&heard);
    if (!stream) {
        std::memset(spectrum, 0, sizeof spectrum);
        return spectrum;
    }
    // The samples never change after open and only this thread closes streams.
    platformSoundAnalyseAt(stream, heard, spectrum, nullptr, nullptr);
    return spectrum;
}

bool platformSoundLevels(int channel, float* left, float* right) {
    *left = *right = 0.0f;
    int64_t heard = 0;
    const PlatformSoundStream* stream = channel == 0 ? soundChannelHeard(&heard) : nullptr;
    if (!stream) return false;
    platformSoundAnalyseAt(stream, heard, nullptr, left, right);
    return true;
}
