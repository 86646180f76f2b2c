// MP3 decoding with libmpg123: the whole block at once, gapless (encoder
// delay and padding removed), then converted to 44100 Hz stereo when the
// stream has another rate.
#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>
#include <sys/types.h>

#include "platform/sound_stream.h"

namespace {

// libmpg123 reads through these, so it can look at the end of the block (an
// ID3v1 tag) and seek in it like in a file.
struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

mpg123_ssize_t readMemory(void* handle, void* buffer, std::size_t count) {
    auto* reader = static_cast<MemoryReader*>(handle);
    std::size_t left = reader->size - reader->position;
    if (count > left) count = left;
    std::memcpy(buffer, reader->data + reader->position, count);
    reader->position += count;
    return mpg123_ssize_t(count);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(reader->position) : off_t(reader->size);
    off_t target = base + offset;
    if (target < 0 || target > off_t(reader->size)) return -1;
    reader->position = std::size_t(target);
    return target;
}

bool resampleTo44100(std::vector<int16_t>* samples, long rate, char* reason, std::size_t reasonSize) {
    SDL_AudioStream* converter = SDL_NewAudioStream(AUDIO_S16SYS, 2, int(rate), AUDIO_S16SYS, 2, kSoundRate);
    if (!converter) {
        std::snprintf(reason, reasonSize, "cannot convert %ld Hz: %s", rate, SDL_GetError());
        return false;
    }
    // The converter holds back the last frames even when flushed (SDL 2.26:
    // 512 frames on the slower side of the conversion): some silence pushes
    // them out, and the result is cut to the converted length. Kept small, as
    // a file that changes its rate often has many stretches to convert.
    const int64_t frames = int64_t(samples->size() / 2);
    const int64_t convertedFrames = (frames * kSoundRate + rate / 2) / rate;
    const std::size_t silence = 1024 + std::size_t(rate) * 1024 / kSoundRate;
    samples->resize(samples->size() + silence * 2, 0);
    bool ok = SDL_AudioStreamPut(converter, samples->data(), int(samples->size() * sizeof(int16_t))) == 0 &&
              SDL_AudioStreamFlush(converter) == 0;
    std::vector<int16_t> converted;
    if (ok) {
        converted.resize(std::size_t(SDL_AudioStreamAvailable(converter)) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(converter, converted.data(), int(converted.size() * sizeof(int16_t)));
        ok = got >= 0;
        int64_t gotFrames = std::min<int64_t>(got / int(2 * sizeof(int16_t)), convertedFrames);
        if (ok) converted.resize(std::size_t(gotFrames) * 2);
    }
    if (!ok) std::snprintf(reason, reasonSize, "cannot convert %ld Hz: %s", rate, SDL_GetError());
    SDL_FreeAudioStream(converter);
    if (ok) samples->swap(converted);
    return ok;
}

// A stretch of the decoded samples at one sample rate: libmpg123 reports a
// new format when the stream's rate changes part-way.
struct RateStretch {
    std::size_t start;   // first sample of the stretch
    long rate;
};

// Converts every stretch from its own rate to 44100 Hz, in order.
bool convertStretches(std::vector<int16_t>* samples, const std::vector<RateStretch>& stretches, char* reason,
                      std::size_t reasonSize) {
    if (stretches.size() == 1) {
        return stretches[0].rate == kSoundRate || resampleTo44100(samples, stretches[0].rate, reason, reasonSize);
    }
    std::vector<int16_t> joined;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        std::size_t end = i + 1 < stretches.size() ? stretches[i + 1].start : samples->size();
        std::vector<int16_t> stretch(samples->begin() + std::ptrdiff_t(stretches[i].start),
                                     samples->begin() + std::ptrdiff_t(end));
        if (stretches[i].rate != kSoundRate && !resampleTo44100(&stretch, stretches[i].rate, reason, reasonSize))
            return false;
        joined.insert(joined.end(), stretch.begin(), stretch.end());
    }
    samples->swap(joined);
    return true;
}

// The most samples per channel a byte of MPEG audio can give: 576 per frame
// of 24 bytes (layer III at 8 kbit/s and 24 kHz).
constexpr std::size_t kMostFramesPerByte = 24;

bool decodeAll(const void* data, std::size_t size, PlatformSoundStream* stream, char* reason,
               std::size_t reasonSize) {
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder) {
        std::snprintf(reason, reasonSize, "%s", mpg123_plain_strerror(error));
        return false;
    }
    // Closed on every way out, also when an allocation throws.
    struct Closer {
        mpg123_handle* decoder;
        ~Closer() {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    } closer{decoder};
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
    // 16-bit stereo at whatever rate the stream has; the rate is converted below.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) mpg123_format(decoder, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

    MemoryReader reader{static_cast<const unsigned char*>(data), size, 0};
    if (mpg123_replace_reader_handle(decoder, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, &reader) != MPG123_OK) {
        std::snprintf(reason, reasonSize, "%s", mpg123_strerror(decoder));
        return false;
    }
    // With a LAME/Xing tag the exact length is known before decoding. The
    // count comes from the file and may be forged: it is only trusted as far
    // as the file's size could hold that many samples.
    off_t expected = mpg123_length(decoder);
    stream->samples.clear();
    if (expected > 0) {
        std::size_t frames = std::min(std::size_t(expected), size * kMostFramesPerByte);
        stream->samples.reserve(frames * 2 + 8192);
    }
    std::vector<RateStretch> stretches;
    static thread_local unsigned char chunk[1 << 16];
    for (;;) {
        std::size_t bytes = 0;
        int result = mpg123_read(decoder, chunk, sizeof chunk, &bytes);
        if (bytes > 0) {
            const auto* pcm = reinterpret_cast<const int16_t*>(chunk);
            stream->samples.insert(stream->samples.end(), pcm, pcm + bytes / sizeof(int16_t));
        }
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(decoder, &rate, &channels, &encoding);
            stream->samples.resize(stream->samples.size() / 2 * 2);
            if (!stretches.empty() && stretches.back().start == stream->samples.size()) stretches.pop_back();
            if (stretches.empty() || stretches.back().rate != rate)
                stretches.push_back(RateStretch{stream->samples.size(), rate});
            continue;
        }
        if (result == MPG123_OK) continue;
        if (result == MPG123_DONE) break;
        // A damaged or cut tail: keep what was decoded before it. But when
        // the decoder gave up before getting through half of the data, what
        // it found was a false start (a WAV's samples hold many patterns that
        // look like a frame header), not MP3 audio with a bad end.
        off_t reached = mpg123_tell_stream(decoder);
        if (stream->samples.empty() || reached < 0 || std::size_t(reached) < size / 2) {
            std::snprintf(reason, reasonSize, "no MPEG audio in the data: %s", mpg123_strerror(decoder));
            return false;
        }
        break;
    }
    stream->samples.resize(stream->samples.size() / 2 * 2);
    if (stream->samples.empty() || stretches.empty()) {
        std::snprintf(reason, reasonSize, "no MPEG audio in the data");
        return false;
    }
    return convertStretches(&stream->samples, stretches, reason, reasonSize);
}

}  // namespace

bool soundDecode(const void* data, std::size_t size, PlatformSoundStream* stream, char* reason,
                 std::size_t reasonSize) {
    static const bool libraryReady = mpg123_init() == MPG123_OK;
    if (!libraryReady) {
        std::snprintf(reason, reasonSize, "the MP3 decoder does not start");
        return false;
    }
    if (!data || size == 0) {
        std::snprintf(reason, reasonSize, "the file is empty");
        return false;
    }
    // Running out of memory while loading is a failure to load like any
    // other, reported with the file's name by the caller.
    try {
        if (!decodeAll(data, size, stream, reason, reasonSize)) return false;
        stream->frames = int64_t(stream->samples.size() / 2);
        if (stream->frames == 0) {
            std::snprintf(reason, reasonSize, "no MPEG audio in the data");
            return false;
        }
        soundReadTags(static_cast<const unsigned char*>(data), size, &stream->tags);
    } catch (const std::bad_alloc&) {
        std::vector<int16_t>().swap(stream->samples);
        std::snprintf(reason, reasonSize, "out of memory decoding %zu bytes", size);
        return false;
    }
    return true;
}
