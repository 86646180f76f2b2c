// Soundtrack files that lie: a forged frame count, a WAV under an .mp3 name,
// a stream that changes its sample rate, and the loading of a soundtrack when
// memory runs out. Every input is made here from real encoder output.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "app/errors.h"
#include "engine/startup/sound_hooks.h"
#include "platform/sound.h"
#include "platform/sound_stream.h"
#include "sound/music.h"
#include "sound/reports.h"
#include "support/gl_context.h"
#include "support/sound_fixtures.h"

namespace {

struct StreamCloser {
    void operator()(PlatformSoundStream* stream) const { platformSoundCloseStream(stream); }
};
using StreamPtr = std::unique_ptr<PlatformSoundStream, StreamCloser>;

StreamPtr openBytes(const std::vector<unsigned char>& bytes, std::string* reason = nullptr) {
    char why[256] = "";
    StreamPtr stream(platformSoundOpen(bytes.data(), bytes.size(), false, why, sizeof why));
    if (reason) *reason = why;
    return stream;
}

// Offset of the frame count in the Xing/Info header of the first frame, or 0.
std::size_t xingFrameCountOffset(const std::vector<unsigned char>& mp3) {
    for (const char* id : {"Xing", "Info"}) {
        auto at = std::search(mp3.begin(), mp3.begin() + std::min<std::size_t>(mp3.size(), 4096), id, id + 4);
        if (at == mp3.begin() + std::min<std::size_t>(mp3.size(), 4096)) continue;
        std::size_t offset = std::size_t(at - mp3.begin());
        if (offset + 12 <= mp3.size() && (mp3[offset + 7] & 1)) return offset + 8;   // frames field present
    }
    return 0;
}

int loudestBin(const PlatformSoundStream* stream, int64_t frame) {
    float spectrum[512], left = 0, right = 0;
    platformSoundAnalyseAt(stream, frame, spectrum, &left, &right);
    return int(std::max_element(spectrum, spectrum + 512) - spectrum);
}

}  // namespace

// The frame count of the Info header is a hint for the size of the decoded
// samples; a forged one neither aborts the program nor changes the length.
TEST(SoundHostile, ForgedFrameCountIsOnlyAHint) {
    std::string path = makeMp3("counted", 44100, 2, "synth 4 sine 440 vol 0.5", "-b 128");
    ASSERT_FALSE(path.empty());
    const std::vector<unsigned char> original = readBytes(path);
    const std::size_t field = xingFrameCountOffset(original);
    ASSERT_NE(field, 0u) << "lame wrote no frame count";
    for (uint32_t count : {0x01000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        std::vector<unsigned char> forged = original;
        for (int i = 0; i < 4; ++i) forged[field + std::size_t(i)] = static_cast<unsigned char>(count >> (24 - 8 * i));
        std::string reason;
        StreamPtr stream;
        EXPECT_NO_THROW(stream = openBytes(forged, &reason));
        ASSERT_TRUE(stream) << reason;
        EXPECT_NEAR(platformSoundLengthMs(stream.get()), 4000, 60);
        // What was kept for the samples is of the order of what they need
        // (a count of 0x01000000 frames asks for 77 GB).
        EXPECT_LE(stream->samples.capacity(), 16 * stream->samples.size());
    }
}

// Memory running out while the soundtrack loads is the usual fatal report
// naming the file, not an abort.
TEST(SoundHostileDeathTest, RunningOutOfMemoryWhileLoadingNamesTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path = makeMp3("long", 44100, 2, "synth 60 sine 440 vol 0.5", "-b 32");
    ASSERT_FALSE(path.empty());
    auto loadWithLittleMemory = [&] {
        recordReports();   // standard error only, no box to wait on
        // One arena for every thread: a thread's arena reserves 64 MB of
        // address space up front, and malloc retries a failed allocation in
        // it, so whether the output's thread had made one before the limit
        // was read decided whether the samples found room.
        mallopt(M_ARENA_MAX, 1);
        tarnMusicInit(60.0f);   // the output and its thread first: only the loading is short of memory
        // Room for the file's bytes and the decoder, not for 60 s of samples (10 MB).
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4u << 20);
        setrlimit(RLIMIT_AS, &limit);
        tarnMusicPlay(path.c_str(), 60.0f, 0);
        std::_Exit(0);   // loaded after all: the limit did not bite
    };
    // The child runs in a fresh process with a fixture folder of its own.
    // Which allocation fails first, the samples' or the rate converter's,
    // depends on what else the process has mapped.
    EXPECT_EXIT(loadWithLittleMemory(), testing::ExitedWithCode(1),
                "error decoding file: [^ ]*/long\\.mp3 \\(.*[Oo]ut of memory");
}

// A WAV file named .mp3 holds no MPEG audio, only the odd false frame start
// in its samples; it is refused as not being MP3 and the show ends with a
// report naming it. A real MP3 that breaks off still plays what it holds.
TEST(SoundHostile, WavUnderAnMp3NameIsRefusedAndCutMp3sPlay) {
    struct Wav { const char* name; const char* effect; };
    const Wav wavs[] = {
        {"white noise", "synth 3 whitenoise vol 0.8"},
        {"pink noise", "synth 3 pinknoise vol 0.9"},
        {"dithered quiet tone", "synth 3 sine 440 vol 0.001 dither"},
        {"tone with noise", "synth 3 sine 300 vol 0.5 : synth 3 whitenoise vol 0.4"},
    };
    for (int rate : {44100, 48000}) {
        for (const Wav& w : wavs) {
            SCOPED_TRACE(std::string(w.name) + " at " + std::to_string(rate));
            std::string wav = fixtureDir() + "/pcm" + std::to_string(rate) + "-" + std::to_string(&w - wavs) + ".mp3";
            ASSERT_TRUE(runCommand("sox -R -q -n -r " + std::to_string(rate) + " -c 2 -b 16 -t wav '" + wav + "' " +
                                   w.effect + " 2>/dev/null"));
            std::string reason;
            StreamPtr stream = openBytes(readBytes(wav), &reason);
            EXPECT_FALSE(stream) << "played " << platformSoundLengthMs(stream.get()) << " ms";
            EXPECT_NE(reason, "");
        }
    }

    std::string path = makeMp3("breaks", 44100, 2, "synth 4 sine 300 vol 0.5", "-b 128");
    ASSERT_FALSE(path.empty());
    std::vector<unsigned char> whole = readBytes(path);
    // Cut at three quarters; and the same with a stretch of zeros after the
    // cut, on which the decoder gives up.
    std::vector<unsigned char> cut(whole.begin(), whole.begin() + whole.size() * 3 / 4);
    std::vector<unsigned char> zeros = cut;
    zeros.resize(zeros.size() + 4096, 0);
    for (const auto* bytes : {&cut, &zeros}) {
        SCOPED_TRACE(bytes == &cut ? "cut" : "cut, then zeros");
        std::string reason;
        StreamPtr stream = openBytes(*bytes, &reason);
        ASSERT_TRUE(stream) << reason;
        EXPECT_GE(platformSoundLengthMs(stream.get()), 2800);
        EXPECT_LE(platformSoundLengthMs(stream.get()), 3200);
    }
}

TEST(SoundHostile, WavUnderAnMp3NameEndsTheShowNamingIt) {
    ScopedEnv keepGoing("FUCK_TARN", "1");
    recordReports();
    std::string wav = fixtureDir() + "/recording.mp3";
    ASSERT_TRUE(runCommand("sox -R -q -n -r 44100 -c 2 -b 16 -t wav '" + wav + "' synth 3 sine 440 vol 0.001 dither"));
    recordedReports().clear();
    tarnMusicPlay(wav.c_str(), 60.0f, 0);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
    EXPECT_EQ(recordedReports()[0].text.rfind("error decoding file: " + wav, 0), 0u) << recordedReports()[0].text;
    EXPECT_EQ(MusicState.stream, nullptr);
    tarnMusicClose();
}

// A stream whose sample rate changes part-way: each stretch keeps its own
// duration and pitch once converted.
TEST(SoundHostile, EachStretchIsConvertedAtItsOwnRate) {
    // Without Info headers, so the two parts join into one stream.
    std::string low = makeMp3("part8k", 8000, 2, "synth 8 sine 1000 vol 0.5", "-b 32 -t");
    std::string high = makeMp3("part44k", 44100, 2, "synth 2 sine 3000 vol 0.5", "-b 128 -t");
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    std::map<std::string, int> alone;   // each part's length decoded on its own
    for (const std::string& part : {low, high}) {
        StreamPtr stream = openBytes(readBytes(part));
        ASSERT_TRUE(stream);
        alone[part] = platformSoundLengthMs(stream.get());
        // ffmpeg's decode of the same part is as long, to a few ms.
        std::size_t reference = ffmpegDecode(part).size() / 2;
        ASSERT_GT(reference, 0u);
        EXPECT_NEAR(alone[part], double(reference) * 1000.0 / 44100.0, 3.0) << part;
    }
    EXPECT_NEAR(alone[low], 8000, 300);
    EXPECT_NEAR(alone[high], 2000, 100);
    struct Case { const char* what; std::vector<std::string> parts; std::vector<std::pair<int, int>> bins; };
    const Case cases[] = {
        // (time in ms, loudest bin): 1 kHz is bin 23, 3 kHz bin 70 of 1024 at 44100 Hz.
        {"8 kHz, then 44.1 kHz", {low, high}, {{2000, 23}, {7000, 23}, {9500, 70}}},
        {"44.1 kHz, then 8 kHz", {high, low}, {{1000, 70}, {3000, 23}, {9500, 23}}},
        {"8, 44.1, 8 kHz", {low, high, low}, {{4000, 23}, {9000, 70}, {14000, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> joined;
        int ms = 0;
        for (const std::string& part : c.parts) {
            ms += alone[part];
            std::vector<unsigned char> bytes = readBytes(part);
            joined.insert(joined.end(), bytes.begin(), bytes.end());
        }
        std::string reason;
        StreamPtr stream = openBytes(joined, &reason);
        ASSERT_TRUE(stream) << reason;
        EXPECT_NEAR(platformSoundLengthMs(stream.get()), ms, 5 * int(c.parts.size()));
        for (auto [ms, bin] : c.bins) {
            EXPECT_EQ(loudestBin(stream.get(), int64_t(ms) * 44100 / 1000), bin) << "at " << ms << " ms";
        }
    }
}

// A real MP3 with a stretch of damage in its audio data (bytes lost in a
// copy, zeros from a bad sector, garbage written over frames): the decoder
// searches past it, the file plays whole but for what the damage destroyed,
// and where audio was skipped is said once, on standard error and to the
// warning hook. Whether a file is MP3 at all does not depend on where the
// damage lies.
TEST(SoundHostile, DamagedAudioDataPlaysWholeAndIsSaidOnce) {
    std::string path = makeMp3("damage10s", 44100, 2, "synth 10 sine 440 vol 0.5", "-b 128");
    ASSERT_FALSE(path.empty());
    const std::vector<unsigned char> whole = readBytes(path);
    const double seconds = 10.0;
    const double bytesPerSecond = 128000.0 / 8.0;   // constant bit rate
    std::mt19937 random(25);
    auto garbage = [&](std::size_t n) {
        std::vector<unsigned char> bytes(n);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        return bytes;
    };
    struct Damage { const char* what; bool inserted; std::vector<unsigned char> bytes; };
    const Damage damages[] = {
        {"4 KB of zeros inserted", true, std::vector<unsigned char>(4096, 0)},
        {"64 KB of zeros inserted", true, std::vector<unsigned char>(65536, 0)},
        {"2 KB of random bytes inserted", true, garbage(2048)},
        {"4 KB of zeros written over", false, std::vector<unsigned char>(4096, 0)},
        {"2 KB of random bytes written over", false, garbage(2048)},
    };
    // The warnings the show plays on over land here; a refusal is a
    // recorded report, so the failure shows with its reason.
    std::vector<std::string> briefs;
    SoundHooks hooks;
    static std::vector<std::string>* heard = nullptr;
    heard = &briefs;
    hooks.warning = [](const char* text) { heard->push_back(text); };
    hooks.fatal = fatalError;
    tarnSetSoundHooks(hooks);
    struct Reconnect {
        ~Reconnect() { tarnConnectSound(); }   // the show's hooks again, also after a failed assertion
    } reconnect;
    ScopedEnv keepGoing("FUCK_TARN", "1");
    recordReports();
    for (double at : {0.05, 0.5, 0.75}) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(d.what) + " at " + std::to_string(int(at * 100)) + " %");
            std::vector<unsigned char> bytes = whole;
            const std::size_t offset = std::size_t(double(whole.size()) * at);
            if (d.inserted)
                bytes.insert(bytes.begin() + std::ptrdiff_t(offset), d.bytes.begin(), d.bytes.end());
            else
                std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + std::ptrdiff_t(offset));
            const std::string damaged = fixtureDir() + "/damaged.mp3";
            std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
            briefs.clear();
            recordedReports().clear();
            testing::internal::CaptureStderr();
            tarnMusicPlay(damaged.c_str(), 60.0f, 0);
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_NE(MusicState.stream, nullptr) << said;
            EXPECT_TRUE(recordedReports().empty());
            // Whole, less what was written over (a frame more or less
            // around the damage, for the decoder's bit reservoir).
            const double lostMs = d.inserted ? 0.0 : double(d.bytes.size()) / bytesPerSecond * 1000.0;
            const int lengthMs = tarnMusicLengthMs();
            EXPECT_GE(lengthMs, int(seconds * 1000.0 - lostMs - 100.0));
            EXPECT_LE(lengthMs, int(seconds * 1000.0 - lostMs + 100.0));
            // The first skip is where the damage begins in the audio.
            const double damageSeconds = (double(offset) - 417.0) / bytesPerSecond;
            ASSERT_GE(platformSoundSkipCount(MusicState.stream), 1);
            EXPECT_NEAR(platformSoundSkipAt(MusicState.stream, 0), damageSeconds, 0.1);
            // One line on standard error naming the file and the position.
            const std::string warning = "TARN warning: " + damaged + " is damaged; audio was skipped at ";
            const std::size_t first = said.find(warning);
            ASSERT_NE(first, std::string::npos) << said;
            EXPECT_EQ(said.find("is damaged", first + warning.size()), std::string::npos) << said;
            char position[32];
            std::snprintf(position, sizeof position, "%.2f s", platformSoundSkipAt(MusicState.stream, 0));
            EXPECT_EQ(said.compare(first + warning.size(), std::strlen(position), position), 0) << said;
            ASSERT_EQ(briefs.size(), 1u);
            EXPECT_EQ(briefs[0].rfind("soundtrack damaged at ", 0), 0u) << briefs[0];
            tarnMusicClose();
        }
    }

    // An undamaged file says nothing.
    testing::internal::CaptureStderr();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platformSoundSkipCount(MusicState.stream), 0);
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    tarnMusicClose();
}

// Other formats under an MP3 name are refused however they are made: their
// start is no MPEG frame, whatever the decoder could find further in.
TEST(SoundHostile, OggAndWavUnderAnMp3NameAreRefused) {
    struct Renamed { const char* what; std::string command; };
    const std::string out = fixtureDir() + "/renamed.mp3";
    const Renamed renamed[] = {
        {"Ogg Vorbis", "sox -R -q -n -r 44100 -c 2 -t ogg '" + out + "' synth 3 sine 440 vol 0.5"},
        {"Ogg Vorbis of noise", "sox -R -q -n -r 48000 -c 2 -t ogg '" + out + "' synth 3 whitenoise vol 0.8"},
        {"WAV of a tone with noise", "sox -R -q -n -r 48000 -c 2 -b 16 -t wav '" + out +
                                         "' synth 3 sine 300 vol 0.5 : synth 3 whitenoise vol 0.4"},
        {"WAV of a dithered quiet tone", "sox -R -q -n -r 48000 -c 2 -b 16 -t wav '" + out +
                                             "' synth 3 sine 440 vol 0.001 dither"},
    };
    for (const Renamed& r : renamed) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(runCommand(r.command + " 2>/dev/null"));
        std::string reason;
        StreamPtr stream = openBytes(readBytes(out), &reason);
        EXPECT_FALSE(stream) << "played " << platformSoundLengthMs(stream.get()) << " ms";
        EXPECT_NE(reason.find("no MPEG audio"), std::string::npos) << reason;
    }
}
