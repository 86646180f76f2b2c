// The sound output going away while the soundtrack plays. SDL's disk driver
// stands in for a device: it writes what is played into a named pipe, and
// when the reading end closes its writes fail and SDL counts the device as
// gone, as it does for an unplugged card or a stopped sound server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/text/overlay.h"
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
