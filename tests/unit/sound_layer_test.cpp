// The sound layer against real encoders and an independent decoder, and its
// playback clock on SDL's silent output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound_stream.h"
#include "support/sound_fixtures.h"
#include "support/gl_context.h"

namespace {

struct StreamCloser {
    void operator()(PlatformSoundStream* stream) const { platformSoundCloseStream(stream); }
};
using StreamPtr = std::unique_ptr<PlatformSoundStream, StreamCloser>;

StreamPtr openFile(const std::string& path, bool loop = false, std::string* reason = nullptr) {
    std::vector<unsigned char> bytes = readBytes(path);
    char why[256] = "";
    StreamPtr stream(platformSoundOpen(bytes.data(), bytes.size(), loop, why, sizeof why));
    if (reason) *reason = why;
    return stream;
}

int64_t frameOfMs(int ms) { return (int64_t(ms) * 44100 + 999) / 1000; }

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A stream of exact samples, for the spectrum: sine(frame) per channel.
StreamPtr pcmStream(int64_t frames, double leftAmplitude, double rightAmplitude, double cyclesPerFrame) {
    auto* stream = new PlatformSoundStream;
    stream->frames = frames;
    stream->samples.resize(std::size_t(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        double s = std::sin(2.0 * M_PI * cyclesPerFrame * double(i));
        stream->samples[std::size_t(2 * i)] = int16_t(std::lround(32767.0 * leftAmplitude * s));
        stream->samples[std::size_t(2 * i + 1)] = int16_t(std::lround(32767.0 * rightAmplitude * s));
    }
    return StreamPtr(stream);
}

struct OutputScope {
    OutputScope() {
        char reason[256];
        started = platformSoundInit(reason, sizeof reason);
    }
    ~OutputScope() { platformSoundClose(); }
    bool started = false;
};

}  // namespace

// What the layer hands the device after a seek is ffmpeg's decode of the same
// file from that sample on, and the lengths agree to the sample.
TEST(SoundLayer, SeekedSamplesMatchAnIndependentDecoder) {
    std::string path = makeMp3("music44", 44100, 2, "synth 6 sine 220-880 sine 330 vol 0.6 : synth 0.5 pinknoise vol 0.3");
    ASSERT_FALSE(path.empty());
    std::vector<int16_t> reference = ffmpegDecode(path);
    ASSERT_FALSE(reference.empty());
    StreamPtr stream = openFile(path);
    ASSERT_TRUE(stream);
    const int64_t referenceFrames = int64_t(reference.size() / 2);
    EXPECT_EQ(platformSoundLengthFrames(stream.get()), referenceFrames);
    EXPECT_EQ(platformSoundLengthMs(stream.get()), int(referenceFrames * 1000 / 44100));

    for (int ms : {0, 1, 37, 1234, 3001, 6300}) {
        SCOPED_TRACE(ms);
        ASSERT_TRUE(platformSoundSetMs(stream.get(), ms));
        EXPECT_EQ(platformSoundGetMs(stream.get()), ms);
        std::vector<int16_t> played(4096 * 2);
        int got = platformSoundPull(stream.get(), played.data(), 4096);
        const int64_t first = frameOfMs(ms);
        EXPECT_EQ(got, int(std::min<int64_t>(4096, referenceFrames - first)));
        int worst = 0;
        for (int i = 0; i < got * 2; ++i)
            worst = std::max(worst, std::abs(played[i] - reference[std::size_t(first * 2 + i)]));
        EXPECT_LE(worst, 2) << "largest difference to ffmpeg, in LSB";
        EXPECT_GT(std::abs(played[200]) + std::abs(played[201]) + std::abs(played[1000]), 0);
    }
}

// Mono and other rates come out as 44100 Hz stereo at the right pitch and
// length; the spectrum of a 1 kHz tone peaks in bin 23 (1000 x 1024 / 44100).
TEST(SoundLayer, OtherRatesAndMonoAreConverted) {
    struct Case { int rate; int channels; };
    for (Case c : {Case{48000, 2}, Case{22050, 1}, Case{32000, 1}, Case{44100, 1}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, channels " + std::to_string(c.channels));
        std::string name = "tone" + std::to_string(c.rate) + "_" + std::to_string(c.channels);
        std::string path = makeMp3(name, c.rate, c.channels, "synth 2 sine 1000 vol 0.5", "-b 128");
        ASSERT_FALSE(path.empty());
        StreamPtr stream = openFile(path);
        ASSERT_TRUE(stream);
        EXPECT_NEAR(platformSoundLengthMs(stream.get()), 2000, 2);
        const int16_t* samples = platformSoundSamples(stream.get());
        int64_t middle = platformSoundLengthFrames(stream.get()) / 2;
        if (c.channels == 1) {
            EXPECT_EQ(samples[2 * middle], samples[2 * middle + 1]);
        }
        float spectrum[512], left = 0, right = 0;
        platformSoundAnalyseAt(stream.get(), middle, spectrum, &left, &right);
        int loudest = int(std::max_element(spectrum, spectrum + 512) - spectrum);
        EXPECT_EQ(loudest, 23);
        EXPECT_NEAR(left, 0.5f, 0.05f);
        EXPECT_NEAR(right, 0.5f, 0.05f);
    }
}

// Blocks without audio are refused with a reason; a cut file plays what it holds.
TEST(SoundLayer, UndecodableBlocksAreRefusedAndCutOnesPlayWhatTheyHold) {
    std::string path = makeMp3("cut", 44100, 2, "synth 4 sine 300 vol 0.5", "-b 128");
    ASSERT_FALSE(path.empty());
    std::vector<unsigned char> whole = readBytes(path);
    std::vector<unsigned char> noise(20000);
    uint32_t seed = 12345;
    for (auto& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    std::string text = "This is not a soundtrack at all, only some words.\n";
    struct Case { const char* what; std::vector<unsigned char> bytes; bool opens; int minMs; int maxMs; };
    std::vector<Case> cases = {
        {"empty", {}, false, 0, 0},
        {"text", std::vector<unsigned char>(text.begin(), text.end()), false, 0, 0},
        {"random bytes", noise, false, 0, 0},
        {"cut to its first 300 bytes", std::vector<unsigned char>(whole.begin(), whole.begin() + 300), false, 0, 0},
        {"cut in half", std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() / 2), true, 1800, 2200},
        {"whole", whole, true, 3990, 4010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char reason[256] = "";
        StreamPtr stream(platformSoundOpen(c.bytes.data(), c.bytes.size(), false, reason, sizeof reason));
        EXPECT_EQ(stream != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_STRNE(reason, "");
        }
        if (stream) {
            EXPECT_GE(platformSoundLengthMs(stream.get()), c.minMs);
            EXPECT_LE(platformSoundLengthMs(stream.get()), c.maxMs);
        }
    }
}

TEST(SoundLayer, TagsCarryId3v2FramesAndId3v1Fields) {
    std::string path = makeMp3("tagged", 44100, 2, "synth 1 sine 440 vol 0.3",
                               "-b 128 --add-id3v2 --id3v2-latin1 --tt 'The Title' --ta 'An Artist' --tl 'Album' --ty 2024 "
                               "--tc 'A comment'");
    ASSERT_FALSE(path.empty());
    StreamPtr stream = openFile(path);
    ASSERT_TRUE(stream);
    std::map<std::string, std::string> tags;
    for (int i = 0; i < platformSoundTagCount(stream.get()); ++i) {
        const char* name;
        const unsigned char* value;
        int length;
        ASSERT_TRUE(platformSoundTag(stream.get(), i, &name, &value, &length));
        tags[name] = std::string(reinterpret_cast<const char*>(value), std::size_t(length));
    }
    EXPECT_EQ(tags["TIT2"], std::string("\0The Title", 10));   // encoding byte 0, then the text
    EXPECT_EQ(tags["TPE1"], std::string("\0An Artist", 10));
    EXPECT_EQ(tags["COMM"].substr(5), "A comment");   // encoding, language, empty description
    EXPECT_EQ(tags["TITLE"], "The Title");
    EXPECT_EQ(tags["ARTIST"], "An Artist");
    EXPECT_EQ(tags["ALBUM"], "Album");
    EXPECT_EQ(tags["YEAR"], "2024");
    EXPECT_EQ(tags["COMMENT"], "A comment");
    const char* name;
    const unsigned char* value;
    int length;
    EXPECT_FALSE(platformSoundTag(stream.get(), platformSoundTagCount(stream.get()), &name, &value, &length));
}

// A full-scale sine centred on bin k reads about 1.0 there and next to
// nothing far from it; silence reads zero; levels are the channels' peaks.
TEST(SoundLayer, SpectrumScaleAndLevels) {
    for (int bin : {4, 23, 100, 300, 500}) {
        SCOPED_TRACE(bin);
        StreamPtr stream = pcmStream(4096, 1.0, 1.0, bin / 1024.0);
        float spectrum[512], left, right;
        platformSoundAnalyseAt(stream.get(), 3000, spectrum, &left, &right);
        EXPECT_NEAR(spectrum[bin], 1.0f, 0.01f);
        for (int k = 0; k < 512; ++k)
            if (std::abs(k - bin) > 3) {
                EXPECT_LT(spectrum[k], 0.001f) << "bin " << k;
            }
        EXPECT_NEAR(left, 1.0f, 0.001f);
        EXPECT_NEAR(right, 1.0f, 0.001f);
    }
    StreamPtr quiet = pcmStream(4096, 0.0, 0.0, 0.1);
    float spectrum[512], left = 1, right = 1;
    platformSoundAnalyseAt(quiet.get(), 2048, spectrum, &left, &right);
    for (float value : spectrum) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);

    // Half scale on the left only: the mono mix is a quarter-scale sine.
    StreamPtr leftOnly = pcmStream(4096, 0.5, 0.0, 40 / 1024.0);
    platformSoundAnalyseAt(leftOnly.get(), 4096, spectrum, &left, &right);
    EXPECT_NEAR(spectrum[40], 0.25f, 0.01f);
    EXPECT_NEAR(left, 0.5f, 0.001f);
    EXPECT_EQ(right, 0.0f);
    // The window ends at the frame: at frame 0 nothing has been heard yet.
    platformSoundAnalyseAt(leftOnly.get(), 0, spectrum, &left, &right);
    EXPECT_EQ(*std::max_element(spectrum, spectrum + 512), 0.0f);
}

TEST(SoundLayer, LoopingStreamWrapsSeamlessly) {
    StreamPtr stream = pcmStream(1000, 0.5, 0.5, 0.01);
    stream->loop = true;
    stream->cursor = 900;
    std::vector<int16_t> out(300 * 2);
    EXPECT_EQ(platformSoundPull(stream.get(), out.data(), 300), 300);
    EXPECT_EQ(0, std::memcmp(out.data(), stream->samples.data() + 900 * 2, 100 * 4));
    EXPECT_EQ(0, std::memcmp(out.data() + 200, stream->samples.data(), 200 * 4));
    stream->loop = false;
    stream->cursor = 900;
    EXPECT_EQ(platformSoundPull(stream.get(), out.data(), 300), 100);
    for (int i = 200; i < 600; ++i) EXPECT_EQ(out[std::size_t(i)], 0);
}

namespace {

// How the heard position of a stream moves against the wall clock after a
// play, seek or resume put it at `fromMs` no earlier than wall time
// `fromWall` (seconds): sampled every few ms for `windowMs` of wall time.
struct ClockRun {
    double bestRate = 0.0;    // position advance / wall time, best sample of the window's last third
    double largestLead = 0.0; // ms the position ran ahead of the wall clock
    int64_t largestHandedLead = 0;   // frames handed to the device ahead of the heard one
    bool heardAfterHanded = false;
};

ClockRun followClock(PlatformSoundStream* stream, int fromMs, double fromWall, double windowMs) {
    ClockRun run;
    for (;;) {
        const double before = (wallSeconds() - fromWall) * 1000.0;
        const int64_t heard = platformSoundHeardFrame(stream);
        const int64_t handed = platformSoundHandedFrame(stream);
        const double after = (wallSeconds() - fromWall) * 1000.0;
        const double advanced = double(heard) * 1000.0 / 44100.0 - fromMs;
        run.heardAfterHanded = run.heardAfterHanded || heard > handed;
        run.largestHandedLead = std::max(run.largestHandedLead, handed - heard);
        run.largestLead = std::max(run.largestLead, advanced - after);
        if (before >= windowMs * 2.0 / 3.0) run.bestRate = std::max(run.bestRate, advanced / before);
        if (after >= windowMs) {
            std::printf("from %d ms over %.0f ms: best rate %.4f, largest lead %.2f ms\n", fromMs, windowMs,
                        run.bestRate, run.largestLead);
            return run;
        }
        sleepMs(5);
    }
}

}  // namespace

// On SDL's silent output the heard position follows the wall clock from a
// play, a seek or a resume, a seek lands on the requested ms, and the
// position never runs ahead of what was handed over. The position can lag
// (it stops at what the output's thread has handed over, and a busy machine
// holds that thread up), never lead: so each window of a second or more
// must have a sample in its last third at 0.95 of real time or better,
// whatever a moment's lag did to the others, and no sample more than 2 ms
// ahead (plus the 1 % that the 1-second windows allow between the clocks).
// A clock running 10 % slow reads 0.9 at every sample; one running 10 %
// fast is 100 ms ahead after a second.
TEST(SoundLayerPlayback, PositionFollowsRealTimeAndSeeksLand) {
    std::string path = makeMp3("long20", 44100, 2, "synth 20 sine 440 vol 0.4", "-b 96");
    StreamPtr stream = openFile(path);
    ASSERT_TRUE(stream);
    OutputScope output;
    ASSERT_TRUE(output.started);
    const double played = wallSeconds();
    ASSERT_EQ(platformSoundPlay(stream.get(), false), 0);
    ClockRun run = followClock(stream.get(), 0, played, 3000.0);
    EXPECT_GE(run.bestRate, 0.95);
    EXPECT_LE(run.largestLead, 3000.0 * 0.01 + 2.0);
    EXPECT_FALSE(run.heardAfterHanded);
    EXPECT_LE(run.largestHandedLead, 3 * platformSoundDeviceBufferFrames());

    // After a seek the position moves on from the sought ms in real time.
    for (int ms : {15000, 1234, 0}) {
        SCOPED_TRACE(ms);
        const double sought = wallSeconds();
        ASSERT_TRUE(platformSoundSetMs(stream.get(), ms));
        EXPECT_EQ(platformSoundGetMs(stream.get()), ms);
        run = followClock(stream.get(), ms, sought, 1000.0);
        EXPECT_GE(run.bestRate, 0.95);
        EXPECT_LE(run.largestLead, 1000.0 * 0.01 + 2.0);
        EXPECT_FALSE(run.heardAfterHanded);
    }
    // Pausing holds the position; playing continues from it, in real time.
    platformSoundSetPaused(0, true);
    int held = platformSoundGetMs(stream.get());
    sleepMs(200);
    EXPECT_EQ(platformSoundGetMs(stream.get()), held);
    const double resumed = wallSeconds();
    platformSoundSetPaused(0, false);
    run = followClock(stream.get(), held, resumed, 1000.0);
    EXPECT_GE(run.bestRate, 0.95);
    EXPECT_LE(run.largestLead, 1000.0 * 0.01 + 2.0);
    // Spectrum and levels of the heard position.
    float left = 0, right = 0;
    EXPECT_TRUE(platformSoundLevels(0, &left, &right));
    EXPECT_NEAR(left, 0.4f, 0.05f);
    const float* spectrum = platformSoundSpectrum();
    EXPECT_EQ(int(std::max_element(spectrum, spectrum + 512) - spectrum), 10);   // 440 x 1024 / 44100
}

namespace {
std::atomic<int> endCalls{0};
std::atomic<bool> endOnOtherThread{false};
std::thread::id mainThread;
int countEnd(PlatformSoundStream*, void* data, int, void*) {
    if (!data) endCalls++;
    if (std::this_thread::get_id() != mainThread) endOnOtherThread = true;
    return 1;
}
}  // namespace

TEST(SoundLayerPlayback, EndIsNotifiedOnceAndLoopingNeverEnds) {
    mainThread = std::this_thread::get_id();
    std::string path = makeMp3("short", 44100, 2, "synth 0.6 sine 440 vol 0.4", "-b 96");
    OutputScope output;
    ASSERT_TRUE(output.started);
    {
        StreamPtr stream = openFile(path, true);
        ASSERT_TRUE(stream);
        platformSoundSetEndCallback(stream.get(), countEnd, nullptr);
        ASSERT_EQ(platformSoundPlay(stream.get(), false), 0);
        // Twice round the 0.6 s stream, and never an end.
        int largest = 0, wraps = 0, longest = 0;
        EXPECT_TRUE(waitFor([&] {
            int ms = platformSoundGetMs(stream.get());
            if (ms < largest - 300) {
                ++wraps;
                largest = ms;
            }
            largest = std::max(largest, ms);
            longest = std::max(longest, ms);
            return wraps >= 2;
        })) << wraps << " wraps";
        EXPECT_LT(longest, platformSoundLengthMs(stream.get()));
        EXPECT_EQ(endCalls.load(), 0);
    }
    StreamPtr stream = openFile(path, false);
    platformSoundSetEndCallback(stream.get(), countEnd, nullptr);
    const double started = wallSeconds();
    ASSERT_EQ(platformSoundPlay(stream.get(), false), 0);
    sleepMs(300);
    EXPECT_EQ(endCalls.load(), 0);
    ASSERT_TRUE(waitFor([] { return endCalls.load() > 0; })) << "no end notified";
    EXPECT_GE(wallSeconds() - started, 0.55);   // not before the 0.6 s were played
    EXPECT_EQ(endCalls.load(), 1);
    EXPECT_TRUE(endOnOtherThread.load());
    EXPECT_EQ(platformSoundGetMs(stream.get()), platformSoundLengthMs(stream.get()));
    sleepMs(300);
    EXPECT_EQ(endCalls.load(), 1);
    // Played again from a seek, it ends once more.
    platformSoundSetMs(stream.get(), 300);
    EXPECT_TRUE(waitFor([] { return endCalls.load() >= 2; })) << "no second end";
    sleepMs(300);
    EXPECT_EQ(endCalls.load(), 2);
}

// A machine without a usable device plays on a silent output in real time
// and says so once; the channel takes one stream at a time.
TEST(SoundLayerPlayback, MissingDeviceFallsBackToSilentOutput) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    OutputScope output;
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(output.started);
    EXPECT_TRUE(platformSoundSilentOutput());
    EXPECT_NE(said.find("silent output"), std::string::npos) << said;
    char reason[64];
    EXPECT_TRUE(platformSoundInit(reason, sizeof reason));   // started already: nothing new said

    StreamPtr stream = pcmStream(44100 * 3, 0.5, 0.5, 0.01);
    StreamPtr other = pcmStream(44100, 0.5, 0.5, 0.01);
    double before = platformMilliseconds();
    ASSERT_EQ(platformSoundPlay(stream.get(), false), 0);
    EXPECT_EQ(platformSoundPlay(other.get(), false), -1);
    // The position reaches half a second, and never runs ahead of the wall
    // clock (measured, not the nominal sleep: a loaded machine may oversleep).
    EXPECT_TRUE(waitFor([&] { return platformSoundGetMs(stream.get()) >= 500; })) << platformSoundGetMs(stream.get());
    double elapsed = platformMilliseconds() - before;
    EXPECT_LE(platformSoundGetMs(stream.get()), elapsed * 1.01 + 20.0);
}

// The silent output asked for by name says so once as well (the end-to-end
// tests know from it that the show plays); a real output, SDL's disk driver
// here, says nothing.
TEST(SoundLayerPlayback, TheSilentOutputAskedForSaysSoOnce) {
    struct Case {
        const char* driver;
        const char* said;
    };
    for (Case c : {Case{"dummy", "TARN: SDL_AUDIODRIVER is dummy; the soundtrack plays on a silent output\n"},
                   Case{"disk", ""}}) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv file("SDL_DISKAUDIOFILE", (fixtureDir() + "/said.raw").c_str());
        testing::internal::CaptureStderr();
        bool started = false, again = false;
        {
            OutputScope output;
            started = output.started;
            char reason[64];
            again = platformSoundInit(reason, sizeof reason);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (*c.said) {
            EXPECT_EQ(said, c.said);
        } else {
            EXPECT_EQ(said.find("silent output"), std::string::npos) << said;   // SDL's own notes aside
        }
        EXPECT_TRUE(started);
        EXPECT_TRUE(again);
    }
}

// What reaches the device after a seek, recorded by SDL's disk driver, is
// ffmpeg's decode from the sought sample on, without gap or repeat.
TEST(SoundLayerPlayback, TheDeviceGetsTheDecodedSamplesFromTheSeek) {
    std::string path = makeMp3("disk", 44100, 2, "synth 4 sine 220-880 sine 330 vol 0.6 : synth 0.5 pinknoise vol 0.3");
    ASSERT_FALSE(path.empty());
    std::vector<int16_t> reference = ffmpegDecode(path);
    ASSERT_FALSE(reference.empty());
    std::string recording = fixtureDir() + "/device.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", recording.c_str());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    StreamPtr stream = openFile(path);
    ASSERT_TRUE(stream);
    {
        OutputScope output;
        ASSERT_TRUE(output.started);
        ASSERT_FALSE(platformSoundSilentOutput());
        platformSoundSetMs(stream.get(), 1000);
        ASSERT_EQ(platformSoundPlay(stream.get(), false), 0);
        // Half a second of sound (and whatever silence came first) on disk.
        EXPECT_TRUE(waitFor([&] {
            int64_t size = 0;
            if (FILE* f = std::fopen(recording.c_str(), "rb")) {
                std::fseek(f, 0, SEEK_END);
                size = std::ftell(f);
                std::fclose(f);
            }
            return platformSoundGetMs(stream.get()) >= 1500 && size >= 44100 * 4 / 2;
        }));
    }
    std::vector<unsigned char> bytes = readBytes(recording);
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    // Silence until the stream was put on the channel, then the stream.
    std::size_t first = 0;
    while (first < played.size() && played[first] == 0) ++first;
    std::size_t from = std::size_t(frameOfMs(1000)) * 2;
    while (from < reference.size() && reference[from] == 0) ++from;
    first -= first % 2;   // whole frames
    from -= from % 2;
    ASSERT_GT(played.size() - first, 2u * 44100 / 10) << "less than 100 ms recorded";
    std::size_t count = std::min(played.size() - first, reference.size() - from);
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(played[first + i] - reference[from + i]));
    EXPECT_LE(worst, 2);
}
