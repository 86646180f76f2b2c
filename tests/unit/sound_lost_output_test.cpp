// The sound output going away while the soundtrack plays, and coming back.
// SDL's disk driver stands in for a device: it writes what is played into a
// named pipe, and when the reading end closes its writes fail and SDL counts
// the device as gone, as it does for an unplugged card or a stopped sound
// server. Opening it again fails while its file's folder is missing (a
// server that is not back yet) and blocks while its pipe has no reader (a
// server that does not answer).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "engine/text/overlay.h"
#include "engine/text/overlay_lines.h"
#include "platform/sound.h"
#include "sound/music.h"
#include "support/gl_context.h"
#include "support/sound_fixtures.h"

namespace {

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Calls `step` until `done` holds or `limit` seconds have passed.
template <typename Done, typename Step>
bool waitFor(double limit, Done done, Step step) {
    double end = nowSeconds() + limit;
    while (!done()) {
        if (nowSeconds() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The pipe's reading end: takes `bytes` of what was played, then closes. It
// holds at half way until `carryOn` is set, so the test can look at a
// working output whatever the machine's load (the writer waits meanwhile).
struct PipeListener {
    explicit PipeListener(const std::string& path, std::size_t bytes) {
        reader = std::thread([this, path, bytes] {
            int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0) return;
            std::vector<char> buffer(4096);
            while (received < bytes) {
                if (received >= bytes / 2) waitFor(60.0, [this] { return carryOn.load(); }, [] {});
                ssize_t got = read(fd, buffer.data(), buffer.size());
                if (got <= 0) break;
                received += std::size_t(got);
            }
            close(fd);
        });
    }
    ~PipeListener() {
        carryOn = true;
        if (reader.joinable()) reader.join();
    }
    std::atomic<std::size_t> received{0};
    std::atomic<bool> carryOn{false};
    std::thread reader;
};

// A pipe's reading end that keeps everything written into it until the
// writer closes.
struct PipeRecorder {
    explicit PipeRecorder(const std::string& path) {
        reader = std::thread([this, path] {
            int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0) return;
            char buffer[4096];
            for (;;) {
                ssize_t got = read(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                std::lock_guard<std::mutex> guard(lock);
                bytes.insert(bytes.end(), buffer, buffer + got);
            }
            close(fd);
        });
    }
    ~PipeRecorder() {
        if (reader.joinable()) reader.join();
    }
    std::size_t size() {
        std::lock_guard<std::mutex> guard(lock);
        return bytes.size();
    }
    std::mutex lock;
    std::vector<char> bytes;
    std::thread reader;
};

// A fresh pipe, and a link to it that the disk driver is given as its file.
bool makePipeBehindLink(const std::string& pipe, const std::string& link) {
    unlink(pipe.c_str());
    unlink(link.c_str());
    return mkfifo(pipe.c_str(), 0600) == 0 && symlink(pipe.c_str(), link.c_str()) == 0;
}

// Points the link elsewhere in one step: a new link renamed over it.
bool relink(const std::string& link, const std::string& target) {
    const std::string moved = link + ".new";
    unlink(moved.c_str());
    return symlink(target.c_str(), moved.c_str()) == 0 && rename(moved.c_str(), link.c_str()) == 0;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Where a recording of the device (16-bit stereo) starts in the stream: the
// frame in [from, to] from which on every recorded frame is the stream's
// own, or -1. `matched` is how many frames that is. Silence at either end is
// skipped: before the stream's first callback, and after the close, when the
// device may still take a last buffer (of silence) that the stream no
// longer fills.
int64_t recordingStart(const std::vector<int16_t>& played, const std::vector<int16_t>& stream, int64_t from,
                       int64_t to, int64_t* matched) {
    std::size_t first = 0, end = played.size() / 2 * 2;
    while (first + 1 < end && played[first] == 0 && played[first + 1] == 0) first += 2;
    while (end >= first + 2 && played[end - 2] == 0 && played[end - 1] == 0) end -= 2;
    const int64_t frames = int64_t(end - first) / 2;
    const int64_t length = int64_t(stream.size()) / 2;
    *matched = frames;
    for (int64_t start = std::max<int64_t>(0, from); start <= to && start + frames <= length; ++start)
        if (std::equal(played.begin() + std::ptrdiff_t(first), played.begin() + std::ptrdiff_t(end),
                       stream.begin() + 2 * start))
            return start;
    return -1;
}

}  // namespace

// Lost in the middle of the show: said once on standard error and once in
// the console panel, no box; the clock keeps running to the end.
TEST(SoundLostOutput, SaidOnceWhileTheClockRunsOn) {
    std::string path = makeMp3("lost", 44100, 2, "synth 20 sine 440 vol 0.3", "-b 32");
    ASSERT_FALSE(path.empty());
    std::string pipe = fixtureDir() + "/device.pipe";
    unlink(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Writes into a closed pipe fail with EPIPE instead of ending the process.
    auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", pipe.c_str());
    recordReports();
    recordedReports().clear();
    consoleLine = 0;
    std::memset(consoleCanvas, 0, sizeof consoleCanvas);

    const std::size_t secondOfSound = 44100 * 4;
    PipeListener listener(pipe, secondOfSound);
    testing::internal::CaptureStderr();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    ASSERT_FALSE(platformSoundSilentOutput());

    // While the device takes the sound, nothing is said.
    bool halfway = waitFor(30.0, [&] { return listener.received >= secondOfSound / 2; }, [] { tarnMusicGetTime(); });
    bool lostEarly = platformSoundOutputLost();
    int consoleLinesBefore = consoleLine;
    listener.carryOn = true;

    // Then the device goes away.
    bool noticed = waitFor(30.0, [] { return platformSoundOutputLost(); }, [] { tarnMusicGetTime(); });
    for (int frame = 0; frame < 20; ++frame) tarnMusicGetTime();
    int lostAtMs = tarnMusicGetMs();
    bool runsOn = waitFor(30.0, [&] { return tarnMusicGetMs() >= lostAtMs + 300; }, [] { tarnMusicGetTime(); });
    std::string said = testing::internal::GetCapturedStderr();
    std::vector<unsigned char> shown(consoleCanvas, consoleCanvas + sizeof consoleCanvas);
    int consoleLinesAfter = consoleLine;
    tarnMusicClose();
    std::signal(SIGPIPE, previousHandler);

    ASSERT_TRUE(halfway) << "the device never took half a second of sound";
    EXPECT_FALSE(lostEarly);
    EXPECT_EQ(consoleLinesBefore, 0);
    ASSERT_TRUE(noticed) << "the lost device was never noticed";
    EXPECT_TRUE(runsOn) << "the clock stood still after the loss";
    const std::string warning = "the sound output was lost";
    std::size_t first = said.find(warning);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(warning, first + 1), std::string::npos) << "said more than once:\n" << said;
    EXPECT_TRUE(recordedReports().empty()) << "a message box: " << recordedReports()[0].text;
    // One console line, showing the same text as a line printed afresh.
    EXPECT_EQ(consoleLinesAfter, 1);
    consoleLine = 0;
    tarnConsolePrint("sound output lost");
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), consoleCanvas));
    unlink(pipe.c_str());
}

// While the output is lost the developer keys keep their meaning: a seek
// (Page Up, Page Down, Home) moves the clock, which runs on from there; the
// pause holds it (each frozen reading seeks to the held instant) and it goes
// on from that instant; and a looping soundtrack goes round at its end.
TEST(SoundLostOutput, SeekPauseAndLoopKeepTheirMeaningWhileLost) {
    std::string path = makeMp3("lostkeys", 44100, 2, "synth 4 sine 440 vol 0.3", "-b 32");
    ASSERT_FALSE(path.empty());
    // The device's file: the pipe first, then a path in a folder that does
    // not exist, so that the output stays lost and no attempt blocks.
    const std::string pipe = fixtureDir() + "/keys.pipe";
    const std::string link = fixtureDir() + "/keys.device";
    ASSERT_TRUE(makePipeBehindLink(pipe, link));
    auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", link.c_str());
    recordReports();
    testing::internal::CaptureStderr();

    PipeListener listener(pipe, 44100);
    tarnMusicPlay(path.c_str(), 60.0f, 1);
    ASSERT_NE(MusicState.stream, nullptr);
    ASSERT_TRUE(relink(link, fixtureDir() + "/keys-missing/device.raw"));
    listener.carryOn = true;
    ASSERT_TRUE(waitFor(30.0, [] { return platformSoundOutputLost(); }, [] { tarnMusicGetTime(); }))
        << "the lost device was never noticed";
    const int length = tarnMusicLengthMs();

    // A seek: read back at once (no later than the wall time it took), then on.
    double before = nowSeconds();
    tarnMusicSetMs(2000);
    const int sought = tarnMusicGetMs();
    const double seekTook = (nowSeconds() - before) * 1000.0;
    const bool runsOn = waitFor(30.0, [] { return tarnMusicGetMs() >= 2300; }, [] { tarnMusicGetTime(); });

    // The pause, as the key does it: frozen for five readings (half a
    // second), then the clock goes on from the instant it held.
    MusicState.frozenTime = tarnMusicGetTime();
    const float held = MusicState.frozenTime;
    for (int reading = 0; reading < 5; ++reading) tarnMusicGetTime();
    MusicState.frozenTime = 0.0f;
    before = nowSeconds();
    const float resumed = tarnMusicGetTime();
    const double resumeTook = nowSeconds() - before;

    // The loop: from 0.3 s before the end (the show's clock starts 1.4 s into
    // the stream) the clock goes round to the start.
    tarnMusicSetMs(length - kMusicOffsetMs - 300);
    int lowest = length;
    const bool wrapped = waitFor(30.0, [&] { return lowest < 1000; }, [&] {
        tarnMusicGetTime();
        lowest = std::min(lowest, tarnMusicGetMs());
    });
    const bool stillLost = platformSoundOutputLost();
    tarnMusicClose();
    testing::internal::GetCapturedStderr();
    std::signal(SIGPIPE, previousHandler);
    unlink(link.c_str());
    unlink(pipe.c_str());

    EXPECT_GE(sought, 2000 - 1);
    EXPECT_LE(sought, 2000 + seekTook + 20);
    EXPECT_TRUE(runsOn) << "the clock stood still after a seek";
    // A unit of the show is 16 s at tempo 60: 20 ms is 1/800 of a unit.
    EXPECT_GE(resumed, held - 1.0f / 800.0f);
    EXPECT_LE(resumed, held + float(resumeTook + 0.02) / 16.0f) << "the pause let the clock run on";
    EXPECT_TRUE(wrapped) << "the looping soundtrack did not go round; lowest " << lowest << " of " << length;
    EXPECT_TRUE(stillLost) << "the output came back: the test no longer shows a lost output";
}

// An output that keeps working is never taken for a lost one.
TEST(SoundLostOutput, AWorkingOutputSaysNothing) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string path = makeMp3("quiet", 44100, 2, "synth 3 sine 440 vol 0.3", "-b 32");
    ASSERT_FALSE(path.empty());
    testing::internal::CaptureStderr();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    int startMs = tarnMusicGetMs();
    bool moved = waitFor(30.0, [&] { return tarnMusicGetMs() >= startMs + 300; }, [] { tarnMusicGetTime(); });
    EXPECT_FALSE(platformSoundOutputLost());
    tarnMusicClose();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(moved);
    EXPECT_EQ(said.find("sound output was lost"), std::string::npos) << said;
}

// The output tries again at a gentle pace while no device can open, the
// clock following the wall meanwhile; once one opens it plays from the
// clock's position to the sample, and that is said once.
TEST(SoundLostOutput, TriedAgainGentlyAndBackAtTheClocksPosition) {
    std::string path = makeMp3("retry", 44100, 2, "synth 60 sine 100-3000 sine 170-2300 vol 0.4", "-b 64");
    ASSERT_FALSE(path.empty());
    // The device's file is a link: to the pipe first, then into a folder
    // that does not exist yet, so that attempts fail until it does.
    const std::string pipe = fixtureDir() + "/retry.pipe";
    const std::string link = fixtureDir() + "/retry.device";
    const std::string later = fixtureDir() + "/retry-later";
    const std::string recording = later + "/device.raw";
    ASSERT_TRUE(makePipeBehindLink(pipe, link));
    auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", link.c_str());
    recordReports();
    recordedReports().clear();
    consoleLine = 0;

    PipeListener listener(pipe, 44100 * 4);
    testing::internal::CaptureStderr();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    const PlatformSoundStream* stream = MusicState.stream;
    const std::vector<int16_t> decoded(platformSoundSamples(stream),
                                       platformSoundSamples(stream) + 2 * platformSoundLengthFrames(stream));
    bool halfway = waitFor(30.0, [&] { return listener.received >= 44100 * 2; }, [] { tarnMusicGetTime(); });
    bool relinked = relink(link, recording);
    listener.carryOn = true;

    bool noticed = waitFor(30.0, [] { return platformSoundOutputLost(); }, [] { tarnMusicGetTime(); });
    const double lostAt = nowSeconds();
    const int64_t heardAtLoss = platformSoundHeardFrame(stream);
    // Four attempts, each moment noted, as frames would see them.
    std::vector<double> attemptsAt;
    bool fourTries = waitFor(60.0, [&] { return attemptsAt.size() >= 4; }, [&] {
        tarnMusicGetTime();
        while (int(attemptsAt.size()) < platformSoundReopenAttempts()) attemptsAt.push_back(nowSeconds());
    });
    const double triedAt = nowSeconds();
    const int64_t heardAtTries = platformSoundHeardFrame(stream);
    const bool stillLost = platformSoundOutputLost();

    // The folder appears: the next attempt opens the device.
    mkdir(later.c_str(), 0700);
    int64_t heardBefore = 0, heardAfter = 0;
    bool back = waitFor(30.0, [&] { return !platformSoundOutputLost(); }, [&] {
        heardBefore = platformSoundHeardFrame(stream);
        tarnMusicGetTime();
    });
    heardAfter = platformSoundHeardFrame(stream);
    const int attemptsAtReturn = platformSoundReopenAttempts();
    // Half a second of sound reaches the device's file.
    bool played = waitFor(30.0, [&] { return platformSoundHeardFrame(stream) > heardAfter + 44100 / 2 + 4096; },
                          [] { tarnMusicGetTime(); });
    tarnMusicClose();
    std::string said = testing::internal::GetCapturedStderr();
    std::signal(SIGPIPE, previousHandler);
    const int consoleLines = consoleLine;

    ASSERT_TRUE(halfway) << "the device never took half a second of sound";
    ASSERT_TRUE(relinked);
    ASSERT_TRUE(noticed) << "the lost device was never noticed";
    ASSERT_TRUE(fourTries) << attemptsAt.size() << " attempts in 60 s";
    EXPECT_TRUE(stillLost);
    // Not at once, and about every 1.5 s: never a busy loop, never a long wait.
    EXPECT_GE(attemptsAt[0] - lostAt, 1.0);
    EXPECT_LE(attemptsAt[0] - lostAt, 3.0);
    const double pace = (attemptsAt[3] - attemptsAt[0]) / 3.0;
    EXPECT_GE(pace, 1.2);
    EXPECT_LE(pace, 2.5);
    // The clock went on with the wall while the attempts failed.
    const double rate = double(heardAtTries - heardAtLoss) / 44100.0 / (triedAt - lostAt);
    EXPECT_GT(rate, 0.95);
    EXPECT_LT(rate, 1.02);

    ASSERT_TRUE(back) << "no device opened once its folder was there";
    EXPECT_LE(attemptsAtReturn, 6) << "the device opened only after " << attemptsAtReturn << " attempts";
    ASSERT_TRUE(played);
    std::vector<unsigned char> bytes = readBytes(recording);
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    int64_t matched = 0;
    const int64_t start = recordingStart(samples, decoded, heardBefore - 44100, heardAfter + 44100, &matched);
    EXPECT_GE(matched, 44100 / 2) << "less than half a second recorded";
    ASSERT_GE(start, 0) << "what the device got is not the stream from one frame on";
    // From the clock's position at the hand-over, which lies between the
    // readings just before and just after it.
    EXPECT_GE(start, heardBefore);
    EXPECT_LE(start, heardAfter);

    EXPECT_EQ(occurrences(said, "the sound output was lost"), 1) << said;
    EXPECT_EQ(occurrences(said, "TARN: the sound output is back"), 1) << said;
    EXPECT_LT(said.find("was lost"), said.find("is back")) << said;
    EXPECT_TRUE(recordedReports().empty()) << "a message box: " << recordedReports()[0].text;
    EXPECT_EQ(consoleLines, 2);
    unlink(link.c_str());
    unlink(pipe.c_str());
    unlink(recording.c_str());
    rmdir(later.c_str());
}

// An attempt that blocks (the pipe has no reader yet, as a sound server that
// takes the connection and never answers) holds up neither the program's
// thread nor the clock nor the stream's end, and no second attempt piles up
// behind it; when it gets through, sound is back.
TEST(SoundLostOutput, ABlockedAttemptHoldsUpNeitherTheClockNorTheEnd) {
    std::string path = makeMp3("blocked", 44100, 2, "synth 6 sine 300-2000 vol 0.4", "-b 64");
    ASSERT_FALSE(path.empty());
    const std::string pipe = fixtureDir() + "/blocked.pipe";
    unlink(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", pipe.c_str());
    AppState.quitRequested = 0;

    testing::internal::CaptureStderr();
    std::unique_ptr<PipeListener> listener(new PipeListener(pipe, 44100 * 2));
    listener->carryOn = true;
    const double playedAt = nowSeconds();
    tarnMusicPlay(path.c_str(), 60.0f, 0);
    ASSERT_NE(MusicState.stream, nullptr);
    const PlatformSoundStream* stream = MusicState.stream;
    const int lengthMs = platformSoundLengthMs(stream);
    bool noticed = waitFor(30.0, [] { return platformSoundOutputLost(); }, [] { tarnMusicGetTime(); });
    listener.reset();

    // Frames go on until the end is heard; none of them waits on the attempt.
    double slowestCall = 0.0, atLength = 0.0, endedAt = 0.0;
    int endsAtLength = -1, attemptsAtEnd = 0, attemptsBlocked = 0;
    bool ended = waitFor(60.0, [&] { return AppState.quitRequested.load() > 0; }, [&] {
        const double before = nowSeconds();
        tarnMusicGetTime();
        const int ms = platformSoundGetMs(stream);
        const double after = nowSeconds();
        slowestCall = std::max(slowestCall, after - before);
        if (ms >= lengthMs && atLength == 0.0) {
            atLength = after;
            endsAtLength = AppState.quitRequested.load();
        }
    });
    endedAt = nowSeconds();
    attemptsAtEnd = platformSoundReopenAttempts();
    // Half a second more: still one attempt, still lost, one end.
    const double quietUntil = endedAt + 0.5;
    waitFor(30.0, [&] { return nowSeconds() >= quietUntil; }, [] { tarnMusicGetTime(); });
    attemptsBlocked = platformSoundReopenAttempts();
    const bool lostWhileBlocked = platformSoundOutputLost();
    const int ends = AppState.quitRequested.load();

    // A reader comes: the attempt gets through.
    PipeRecorder recorder(pipe);
    bool back = waitFor(30.0, [] { return !platformSoundOutputLost(); }, [] { tarnMusicGetTime(); });
    bool playing = waitFor(30.0, [&] { return recorder.size() >= 44100; }, [] { tarnMusicGetTime(); });
    tarnMusicClose();
    std::string said = testing::internal::GetCapturedStderr();
    std::signal(SIGPIPE, previousHandler);
    AppState.quitRequested = 0;

    ASSERT_TRUE(noticed) << "the lost device was never noticed";
    ASSERT_TRUE(ended) << "the end of the stream was never heard";
    EXPECT_EQ(attemptsAtEnd, 1) << "the end came before the first attempt, or attempts piled up";
    EXPECT_EQ(attemptsBlocked, 1);
    EXPECT_TRUE(lostWhileBlocked);
    EXPECT_EQ(ends, 1);
    EXPECT_LT(slowestCall, 0.25) << "a frame waited on the attempt";
    // The end came when the wall clock got there, not before, and soon after.
    EXPECT_GE(endedAt - playedAt, lengthMs / 1000.0 - 0.05);
    ASSERT_GT(atLength, 0.0);
    EXPECT_EQ(endsAtLength, 0) << "the end was heard before the clock got there";
    EXPECT_LT(endedAt - atLength, 1.0);
    EXPECT_TRUE(back) << "the device never opened once the pipe had a reader";
    EXPECT_TRUE(playing);
    EXPECT_EQ(occurrences(said, "TARN: the sound output is back"), 1) << said;
    unlink(pipe.c_str());
}
