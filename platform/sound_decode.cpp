// MP3 decoding with libmpg123: the whole block at once, gapless (encoder
// delay and padding removed), then converted to 44100 Hz stereo when the
// stream has another rate.
#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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
    // Freed on every way out, also when a buffer below cannot be allocated.
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> converter(
        SDL_NewAudioStream(AUDIO_S16SYS, 2, int(rate), AUDIO_S16SYS, 2, kSoundRate), SDL_FreeAudioStream);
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
    bool ok = SDL_AudioStreamPut(converter.get(), samples->data(), int(samples->size() * sizeof(int16_t))) == 0 &&
              SDL_AudioStreamFlush(converter.get()) == 0;
    std::vector<int16_t> converted;
    if (ok) {
        converted.resize(std::size_t(SDL_AudioStreamAvailable(converter.get())) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(converter.get(), converted.data(), int(converted.size() * sizeof(int16_t)));
        ok = got >= 0;
        int64_t gotFrames = std::min<int64_t>(got / int(2 * sizeof(int16_t)), convertedFrames);
        if (ok) converted.resize(std::size_t(gotFrames) * 2);
    }
    if (!ok) std::snprintf(reason, reasonSize, "cannot convert %ld Hz: %s", rate, SDL_GetError());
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
// The largest MPEG audio frame (layer II at 384 kbit/s and 32 kHz, padded).
constexpr std::size_t kLargestFrame = 1729 * 2;

// True when the four bytes are an MPEG audio frame header: the sync bits and
// no reserved version, layer, bit rate or sample rate.
bool isFrameHeader(const unsigned char* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 &&
           (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3;
}

// Where the MPEG data of an MP3 file begins: after its ID3v2 tags and any
// zero padding written beside them. SIZE_MAX when what is there is no frame
// header, as in a WAV ("RIFF") or Ogg ("OggS") file under an MP3 name.
std::size_t mpegStart(const unsigned char* data, std::size_t size) {
    std::size_t at = 0;
    while (size - at >= 10 && std::memcmp(data + at, "ID3", 3) == 0) {
        std::size_t tag = 10 + (std::size_t(data[at + 6] & 0x7F) << 21 | std::size_t(data[at + 7] & 0x7F) << 14 |
                                std::size_t(data[at + 8] & 0x7F) << 7 | std::size_t(data[at + 9] & 0x7F));
        if (data[at + 5] & 0x10) tag += 10;   // footer
        if (tag > size - at) return SIZE_MAX;
        at += tag;
    }
    while (at < size && data[at] == 0) ++at;
    if (size - at < 4 || !isFrameHeader(data + at)) return SIZE_MAX;
    return at;
}

bool decodeAll(const void* data, std::size_t size, PlatformSoundStream* stream, char* reason,
               std::size_t reasonSize) {
    // A file is taken for MP3 by how it starts, so damage further in never
    // makes a real MP3 look like something else. Samples of a WAV hold many
    // patterns that look like frame headers, and the decoder, told to search
    // past damage, would find a chain of them somewhere.
    const std::size_t start = mpegStart(static_cast<const unsigned char*>(data), size);
    if (start == SIZE_MAX) {
        std::snprintf(reason, reasonSize, "no MPEG audio in the data (it does not start with an MPEG frame)");
        return false;
    }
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
    // Past damaged data (a gap, zeros, garbage) the decoder searches as far
    // as it takes for the next frame, so the rest of the file still plays.
    mpg123_param(decoder, MPG123_RESYNC_LIMIT, -1, 0.0);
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
    stream->skippedAt.clear();
    if (expected > 0) {
        std::size_t frames = std::min(std::size_t(expected), size * kMostFramesPerByte);
        stream->samples.reserve(frames * 2 + 8192);
    }
    std::vector<RateStretch> stretches;
    long rate = 0;
    double seconds = 0.0;     // decoded so far, at the stream's own rates
    off_t nextFrame = -1;     // where the frame after the last one decoded begins
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        int result = mpg123_decode_frame(decoder, &number, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT) {
            int channels = 0, encoding = 0;
            mpg123_getformat(decoder, &rate, &channels, &encoding);
            if (!stretches.empty() && stretches.back().start == stream->samples.size()) stretches.pop_back();
            if (stretches.empty() || stretches.back().rate != rate)
                stretches.push_back(RateStretch{stream->samples.size(), rate});
            continue;
        }
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK) {
            // The decoder gave up on what is left: keep what came before,
            // and say that the rest was skipped.
            if (!stream->samples.empty()) stream->skippedAt.push_back(seconds);
            break;
        }
        mpg123_frameinfo info{};
        mpg123_info(decoder, &info);
        off_t at = mpg123_framepos(decoder);
        if (nextFrame < 0) {
            // The first audio frame is the one the data starts with, or the
            // one after it when that is an info frame (LAME/Xing).
            if (at < off_t(start) || std::size_t(at) > start + kLargestFrame) {
                std::snprintf(reason, reasonSize, "no MPEG audio in the data (its first frames do not decode)");
                return false;
            }
        } else if (at != nextFrame) {
            stream->skippedAt.push_back(seconds);   // bytes between two frames were no frame
        }
        nextFrame = at + info.framesize;
        const auto* pcm = reinterpret_cast<const int16_t*>(audio);
        stream->samples.insert(stream->samples.end(), pcm, pcm + bytes / sizeof(int16_t));
        if (rate > 0) seconds += double(bytes / (2 * sizeof(int16_t))) / double(rate);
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
