// The soundtrack clock over a real stream on SDL's silent output, the
// developer keys that drive it, the end of the soundtrack, tags and the
// failures of a soundtrack that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "app/app_state.h"
#include "app/input.h"
#include "demo/compose.h"
#include "platform/file.h"
#include "platform/sound.h"
#include "sound/analysis.h"
#include "sound/music.h"
#include "sound/ticks.h"
#include "support/gl_context.h"
#include "support/sound_fixtures.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void pressKey(int key) {
    PlatformMessage message;
    message.type = MSG_KEY_DOWN;
    message.wParam = uint32_t(key);
    tarnWindowProc(nullptr, message);
}

// Stream position in ms, offset included.
int streamMs() { return tarnMusicGetMs() + kMusicOffsetMs; }

// A 70-second soundtrack playing on a paused channel, so the position moves
// only when the clock or a key moves it.
class MusicClock : public testing::Test {
protected:
    void SetUp() override {
        std::string path = makeMp3("clock70", 44100, 2, "synth 70 sine 440 vol 0.3", "-b 32");
        ASSERT_FALSE(path.empty());
        MusicState.frozenTime = 0.0f;
        tarnMusicPlay(path.c_str(), 60.0f, 0);
        ASSERT_NE(MusicState.stream, nullptr);
        ASSERT_EQ(MusicState.channel, 0);
        platformSoundSetPaused(MusicState.channel, true);
    }
    void TearDown() override {
        MusicState.frozenTime = 0.0f;
        tarnMusicClose();
    }
};

}  // namespace

TEST(MusicConversions, DemoTimeAndStreamPosition) {
    struct ToTime { int ms; float time; };
    for (ToTime c : {ToTime{1400, 0.0f}, ToTime{17400, 1.0f}, ToTime{0, -0.0875f}, ToTime{33400, 2.0f},
                     ToTime{9400, 0.5f}}) {
        EXPECT_FLOAT_EQ(tarnMusicTimeAtMs(c.ms, 60.0f), c.time) << c.ms;
    }
    EXPECT_FLOAT_EQ(tarnMusicTimeAtMs(17400, 120.0f), 2.0f);
    struct ToMs { float time; int ms; };
    for (ToMs c : {ToMs{0.0f, 1400}, ToMs{1.0f, 17400}, ToMs{2.0f, 33400}, ToMs{3.5f, 57400},
                   ToMs{1.0f + 2.0f / 256.0f, 17525}, ToMs{-0.05f, 600}}) {
        EXPECT_EQ(tarnMusicMsAtTime(c.time, 60.0f), c.ms) << c.time;
    }
}

TEST(MusicCallback, OnlyTheEndOfStreamCountsAQuit) {
    int before = AppState.quitRequested;
    int sync = 5;
    EXPECT_EQ(tarnMusicCallback(nullptr, &sync, 4, nullptr), 1);
    EXPECT_EQ(AppState.quitRequested, before);
    EXPECT_EQ(tarnMusicCallback(nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(AppState.quitRequested, before + 1);
}

TEST_F(MusicClock, ClockFollowsTheStreamAndSeeksLand) {
    EXPECT_EQ(AnalysisState.analysisSteps, 1);   // one step in tarnMusicPlay
    tarnMusicSetMs(0);
    EXPECT_EQ(streamMs(), 1400);
    EXPECT_FLOAT_EQ(tarnMusicGetTime(), 0.0f);
    tarnMusicSetMs(16000);
    EXPECT_FLOAT_EQ(tarnMusicGetTime(), 1.0f);
    tarnMusicSetTime(2.0f);
    EXPECT_EQ(streamMs(), 33400);
    EXPECT_EQ(tarnMusicGetMs(), 32000);
    EXPECT_FLOAT_EQ(tarnMusicGetTime(), 2.0f);
    // Before the offset the demo time is negative; the stream's start is -0.0875.
    tarnMusicSetTime(-1.0f);
    EXPECT_EQ(streamMs(), 0);
    EXPECT_FLOAT_EQ(tarnMusicGetTime(), -0.0875f);
}

TEST_F(MusicClock, FrozenClockSleepsAndPullsTheStreamBack) {
    MusicState.frozenTime = 3.5f;
    for (int reading = 0; reading < 2; ++reading) {
        tarnMusicSetMs(1000);   // the stream wanders off ...
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(tarnMusicGetTime(), 3.5f);
        double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(waited, 99.0);
        EXPECT_EQ(streamMs(), 57400);   // ... and every reading pulls it back
    }
}

TEST_F(MusicClock, PageKeysStepWholeUnitsWhileRunning) {
    tarnMusicSetTime(3.4f);
    pressKey(KEY_PAGE_UP);
    EXPECT_EQ(streamMs(), tarnMusicMsAtTime(2.0f, 60.0f));
    tarnMusicSetTime(3.4f);
    pressKey(KEY_PAGE_DOWN);
    EXPECT_EQ(streamMs(), tarnMusicMsAtTime(4.0f, 60.0f));
    tarnMusicSetTime(0.3f);
    pressKey(KEY_HOME);
    EXPECT_EQ(streamMs(), 1400);
    EXPECT_EQ(MusicState.frozenTime, 0.0f);
}

TEST_F(MusicClock, PauseFreezesStepsAndThaws) {
    tarnMusicSetTime(1.0f);
    pressKey(KEY_PAUSE);
    EXPECT_EQ(MusicState.frozenTime, 1.0f);
    pressKey(KEY_PAGE_DOWN);
    pressKey(KEY_PAGE_DOWN);
    EXPECT_EQ(MusicState.frozenTime, 1.0f + 2.0f / 256.0f);
    pressKey(KEY_PAGE_UP);
    EXPECT_EQ(MusicState.frozenTime, 1.0f + 1.0f / 256.0f);
    pressKey(KEY_PAGE_DOWN);
    EXPECT_EQ(tarnMusicGetTime(), 1.0f + 2.0f / 256.0f);   // a frozen reading
    pressKey(KEY_PAUSE);
    EXPECT_EQ(MusicState.frozenTime, 0.0f);
    // The music continues from the frozen instant.
    EXPECT_EQ(streamMs(), 17525);
    EXPECT_FLOAT_EQ(tarnMusicGetTime(), 1.0f + 2.0f / 256.0f);

    // Home while frozen seeks to the start; the next reading pulls it back.
    pressKey(KEY_PAUSE);
    pressKey(KEY_HOME);
    EXPECT_EQ(streamMs(), 1400);
    EXPECT_EQ(tarnMusicGetTime(), 1.0f + 2.0f / 256.0f);
    EXPECT_EQ(streamMs(), 17525);
}

TEST_F(MusicClock, PauseAtDemoTimeZeroKeepsTheClockRunning) {
    tarnMusicSetTime(0.0f);
    pressKey(KEY_PAUSE);
    EXPECT_EQ(MusicState.frozenTime, 0.0f);
}

TEST_F(MusicClock, InsertRecordsTheDemoTimeInRows) {
    tarnTickCount = 0;
    struct Case { int streamMs; int32_t row; };
    // 1.5 units = 96 rows; 700 ms before demo time 0 is -2.8 rows, floor -3.
    for (Case c : {Case{25400, 96}, Case{700, -3}, Case{1400, 0}, Case{17399, 63}}) {
        tarnMusicSetMs(c.streamMs - kMusicOffsetMs);
        pressKey(KEY_INSERT);
        EXPECT_EQ(tarnTickTable[tarnTickCount - 1], c.row) << c.streamMs;
    }
    EXPECT_EQ(tarnTickCount, 4);
    tarnTickCount = kTickCapacity;
    pressKey(KEY_INSERT);
    EXPECT_EQ(tarnTickCount, kTickCapacity);
    tarnTickCount = 0;
}

// A second play opens the file again but starts no second channel.
TEST_F(MusicClock, ASecondPlayStartsNoSecondChannel) {
    PlatformSoundStream* first = MusicState.stream;
    std::string path = makeMp3("clock70", 44100, 2, "");
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    EXPECT_EQ(MusicState.channel, 0);
    EXPECT_NE(MusicState.stream, first);
    EXPECT_EQ(platformSoundPlay(MusicState.stream, false), -1);   // the channel is still the first's
    platformSoundCloseStream(first);
}

// The file's bytes as platformReadFile hands them over (malloc'd).
unsigned char* readWhole(const std::string& path, std::size_t* size) {
    const char* failure = "";
    return platformReadFile(path.c_str(), size, &failure);
}

// A stream decoded ahead for its length is the one the show then plays, once;
// a looping play or another file decodes its own, and bytes without audio are
// refused with a reason. The bytes decoded ahead are a 1 s soundtrack's under
// the 2 s one's name, so the length played tells which stream plays.
TEST(MusicAhead, ThePlayOfTheSameFileTakesTheStreamDecodedAhead) {
    const std::string named = makeMp3("ahead2s", 44100, 2, "synth 2 sine 440 vol 0.3", "-b 64");
    const std::string bytes = makeMp3("end1s", 44100, 2, "synth 1 sine 440 vol 0.3", "-b 64");
    const std::string other = makeMp3("ahead3s", 44100, 2, "synth 3 sine 440 vol 0.3", "-b 64");
    ASSERT_FALSE(named.empty());
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(other.empty());
    struct Case { const char* what; std::string played; int loop; int lengthMs; };
    for (const Case& c : {Case{"same file", named, 0, 1000}, Case{"looping", named, 1, 2000},
                          Case{"another file", other, 0, 3000}}) {
        std::size_t size = 0;
        unsigned char* data = readWhole(bytes, &size);
        ASSERT_NE(data, nullptr);
        char reason[256] = "";
        const PlatformSoundStream* ahead = tarnMusicOpenAhead(named.c_str(), data, size, reason, sizeof reason);
        ASSERT_NE(ahead, nullptr) << reason;
        EXPECT_NEAR(platformSoundLengthMs(ahead), 1000, 60) << c.what;
        tarnMusicPlay(c.played.c_str(), 60.0f, c.loop);
        ASSERT_NE(MusicState.stream, nullptr) << c.what;
        EXPECT_NEAR(tarnMusicLengthMs(), c.lengthMs, 60) << c.what;
        tarnMusicClose();
        // Taken or dropped, it is not played a second time.
        tarnMusicPlay(named.c_str(), 60.0f, 0);
        EXPECT_NEAR(tarnMusicLengthMs(), 2000, 60) << c.what;
        tarnMusicClose();
    }
    const char text[] = "no audio in here at all";
    auto* junk = static_cast<unsigned char*>(std::malloc(sizeof text));
    ASSERT_NE(junk, nullptr);
    std::memcpy(junk, text, sizeof text);
    char reason[256] = "";
    EXPECT_EQ(tarnMusicOpenAhead(named.c_str(), junk, sizeof text, reason, sizeof reason), nullptr);
    EXPECT_STRNE(reason, "");
}

TEST(MusicPlayback, TheEndOfTheSoundtrackEndsTheShowOnce) {
    std::string path = makeMp3("end1s", 44100, 2, "synth 1 sine 440 vol 0.3", "-b 64");
    int before = AppState.quitRequested;
    const double started = wallMs();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    sleepMs(500);
    EXPECT_EQ(AppState.quitRequested, before);
    EXPECT_GT(tarnMusicGetTime(), -0.0875f);
    ASSERT_TRUE(waitFor([&] { return AppState.quitRequested != before; })) << "no end of the soundtrack";
    // Not before the second of sound was played: the silent output follows
    // the wall clock, so not even a hundredth early.
    EXPECT_GE(wallMs() - started, 990.0);
    EXPECT_EQ(AppState.quitRequested, before + 1);
    sleepMs(300);
    EXPECT_EQ(AppState.quitRequested, before + 1);
    tarnMusicClose();
    EXPECT_EQ(MusicState.stream, nullptr);
}

TEST(MusicPlayback, ALoopingSoundtrackNeverEndsAndStartsAgain) {
    std::string path = makeMp3("end1s", 44100, 2, "synth 1 sine 440 vol 0.3", "-b 64");
    int before = AppState.quitRequested;
    tarnMusicPlay(path.c_str(), 60.0f, 1);
    // Twice round the 1 s soundtrack: the clock falls back to its start each
    // time, and no end is ever reported.
    float largest = -1.0f;
    int startsAgain = 0;
    EXPECT_TRUE(waitFor([&] {
        float time = tarnMusicGetTime();
        if (time < largest - 0.01f) {
            ++startsAgain;
            largest = time;
        }
        largest = std::max(largest, time);
        return startsAgain >= 2;
    })) << "the clock started again " << startsAgain << " times";
    EXPECT_EQ(AppState.quitRequested, before);
    tarnMusicClose();
}

TEST(MusicTags, ArtistTitleAndCommentOfTheStream) {
    std::string path = makeMp3("tagged", 44100, 2, "synth 1 sine 440 vol 0.3",
                               "-b 64 --add-id3v2 --id3v2-latin1 --tt 'The Title' --ta 'An Artist' --tc 'A comment'");
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    char artist[64], title[64], comment[64];
    tarnMusicReadTags(artist, title, comment, sizeof artist);
    EXPECT_STREQ(artist, "An Artist");
    EXPECT_STREQ(title, "The Title");
    EXPECT_STREQ(comment, "A comment");
    char small[5];
    tarnMusicReadTags(small, title, comment, sizeof small);
    EXPECT_STREQ(small, "An A");
    tarnMusicClose();
    tarnMusicReadTags(artist, title, comment, sizeof artist);   // no stream: all empty
    EXPECT_STREQ(artist, "");
    EXPECT_STREQ(comment, "");
}

// With FUCK_TARN the fatal reports return, so the failures can be read here.
TEST(MusicFailures, UnplayableSoundtracksAreReportedWithTheirPath) {
    ScopedEnv keepGoing("FUCK_TARN", "1");
    recordReports();
    std::string text = fixtureDir() + "/not-an-mp3.mp3";
    std::ofstream(text) << "These are words, not a soundtrack.\n";
    std::string empty = fixtureDir() + "/empty.mp3";
    std::ofstream(empty).close();
    struct Case { std::string path; const char* start; };
    for (const Case& c : {Case{text, "error decoding file: "}, Case{empty, "error decoding file: "},
                          Case{fixtureDir() + "/missing.mp3", "error opening file: "}}) {
        SCOPED_TRACE(c.path);
        recordedReports().clear();
        tarnMusicPlay(c.path.c_str(), 60.0f, 0);
        ASSERT_EQ(recordedReports().size(), 1u);
        EXPECT_EQ(recordedReports()[0].icon, ICON_ERROR);
        EXPECT_EQ(recordedReports()[0].text.rfind(c.start + c.path, 0), 0u) << recordedReports()[0].text;
        EXPECT_EQ(MusicState.stream, nullptr);
        EXPECT_FLOAT_EQ(tarnMusicGetTime(), -0.0875f);
        tarnMusicClose();
    }
}

namespace {

// Keeps the calling thread busy for `ms` of wall time, as a slow frame does.
void spinMs(double ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    volatile double sink = 0.0;
    while (std::chrono::steady_clock::now() < until) sink = sink + 1.0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// After Page Down the clock runs on from the unit it went to, in real time,
// while frames take a third of a second each and other threads keep every
// core busy (the software rasteriser's workers do so while a frame draws):
// a late audio thread must not cost the silent output time.
TEST(MusicPlayback, TheClockRunsOnInRealTimeAfterASeekWhileFramesAreSlow) {
    std::string path = makeMp3("clock70", 44100, 2, "synth 70 sine 440 vol 0.3", "-b 32");
    ASSERT_FALSE(path.empty());
    MusicState.frozenTime = 0.0f;
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    const double bufferMs = platformSoundDeviceBufferFrames() * 1000.0 / 44100.0;
    ASSERT_GT(bufferMs, 0.0);

    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < 4 * std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back([&stop] {
            volatile double sink = 0.0;
            while (!stop.load(std::memory_order_relaxed)) sink = sink + 1.0;
        });

    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        const float before = tarnMusicGetTime();
        pressKey(KEY_PAGE_DOWN);
        const auto seek = std::chrono::steady_clock::now();
        const double unit = std::floor(double(before)) + 1.0;
        // A second of slow frames, the clock read after each.
        for (int frame = 0; frame < 3; ++frame) {
            spinMs(330.0);
            const double heardMs = (double(tarnMusicGetTime()) - unit) * 16000.0;
            const double realMs = secondsSince(seek) * 1000.0;
            // At most one device buffer behind, and a little scheduling delay
            // of the audio thread on a loaded machine.
            EXPECT_GE(heardMs, realMs - bufferMs - 40.0) << "real " << realMs << " ms";
            EXPECT_LE(heardMs, realMs * 1.02 + 2.0) << "real " << realMs << " ms";
        }
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    tarnMusicClose();
}

namespace {

// A soundtrack of one-second tones, each centred on a spectrum bin (bin k is
// k x 44100 / 1024 Hz), so that what the analysis must read at a position is
// known without running it: the Hann window reads a tone of amplitude a as a
// in its bin and a / 2 in each neighbour, so its band sums to 2a (a few
// percent less after the MP3 encoder) and the other bands to nothing.
struct Tone {
    int bin;
    double amplitude;
    int band;
};
constexpr Tone kTones[] = {{8, 0.3, 0}, {40, 0.4, 1}, {100, 0.3, 2}, {200, 0.5, 3}, {24, 0.2, 1}, {300, 0.25, 3}};

std::string toneSoundtrack() {
    std::string effect;
    for (const Tone& tone : kTones) {
        char part[96];
        std::snprintf(part, sizeof part, "%ssynth 1 sine %.6f vol %.2f", effect.empty() ? "" : " : ",
                      tone.bin * 44100.0 / 1024.0, tone.amplitude);
        effect += part;
    }
    return makeMp3("tones6", 44100, 2, effect, "-b 192");
}

// The analysis read the tone that plays at stream position `streamMs`
// (the window of 1024 samples before it lies inside that tone's second).
void expectToneBands(int streamMs) {
    const Tone& tone = kTones[streamMs / 1000];
    for (int band = 0; band < kBandCount; ++band) {
        if (band == tone.band) {
            EXPECT_NEAR(AnalysisState.bandSum[band], 2.0 * tone.amplitude, 0.06 * 2.0 * tone.amplitude)
                << "band " << band << " at " << streamMs << " ms";
        } else {
            EXPECT_LT(AnalysisState.bandSum[band], 0.01) << "band " << band << " at " << streamMs << " ms";
        }
    }
}

}  // namespace

// Capture mode's frames are analysed at their own position, so two captures
// agree however late the main thread gets to the analysis after the seek: by
// then playback has moved on, or (here, for certain) is not running at all.
TEST(MusicCapture, FramesAreAnalysedAtTheirOwnPosition) {
    std::string path = toneSoundtrack();
    ASSERT_FALSE(path.empty());
    MusicState.frozenTime = 0.0f;
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    const FrameSource keepSource = AppState.frameSource;
    AppState.frameSource = FRAME_SOURCE_CAPTURE;

    // Frame n lies at 1400 + 40 n ms of the stream: demo time 40 n / 16000.
    struct Case {
        int32_t frame;
        bool playing;
        int streamMs;
        float time;
    };
    for (Case c : {Case{0, true, 1400, 0.0f}, Case{30, true, 2600, 0.075f}, Case{61, true, 3840, 0.1525f},
                   Case{30, false, 2600, 0.075f}, Case{95, false, 5200, 0.2375f}}) {
        SCOPED_TRACE(std::to_string(c.frame) + (c.playing ? " playing" : " output stopped"));
        if (!c.playing) platformSoundClose();
        AppState.captureFrameIndex = c.frame;
        EXPECT_FLOAT_EQ(frameClock(), c.time);
        EXPECT_EQ(AppState.captureFrameIndex, c.frame + 1);
        expectToneBands(c.streamMs);
    }
    AppState.frameSource = keepSource;
    tarnMusicClose();
}

// What a late analysis of the heard position would have read: once the
// output plays another tone than the sought one, the seek position's
// analysis still reads the sought tone.
TEST(MusicCapture, AnalysisAtAPositionIgnoresWhatPlayedSince) {
    std::string path = toneSoundtrack();
    ASSERT_FALSE(path.empty());
    MusicState.frozenTime = 0.0f;
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    tarnMusicSetMs(1000);   // stream position 2400: the tone of bin 100, in band 2
    ASSERT_TRUE(waitFor([] { return streamMs() >= 3100; })) << "the output did not move on from the seek";
    tarnMusicAnalyse();
    EXPECT_LT(AnalysisState.bandSum[2], 0.01) << "what is heard by now is another tone";
    EXPECT_GT(AnalysisState.bandSum[0] + AnalysisState.bandSum[1] + AnalysisState.bandSum[3], 0.3);
    tarnMusicAnalyseAtMs(1000);
    expectToneBands(2400);
    tarnMusicClose();
}
