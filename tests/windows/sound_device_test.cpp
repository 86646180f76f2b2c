// The sound layer on a real Windows audio device: under Wine, SDL's Windows
// driver through Wine's own audio driver to a sound server
// (tests/windows/sound_test.sh starts a PulseAudio null sink and records
// what reaches it). The heard position the show's clock reads must never
// run ahead of the wall clock or of what was handed to the device, hold
// while paused and go on from there. Whether it keeps the device's pace is
// for the sink to say, not the wall clock: on a busy machine the device
// plays silence while the audio thread is late, and the position rightly
// stands still then. So the script holds the position printed at the pause
// ("paused at N ms") against where the sound that reached the sink ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/sound.h"

namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double heardMs(const PlatformSoundStream* stream) { return double(platformSoundHeardFrame(stream)) * 1000.0 / 44100.0; }

struct ClockRun {
    double bestRate = 0.0;      // advance / wall time, best sample of the window's last third (printed)
    double largestLead = 0.0;   // ms the position ran ahead of the wall clock
    int64_t largestHandedLead = 0;
    bool heardAfterHanded = false;
};

// How the heard position moves from `fromMs` against the wall clock from
// `fromWall`, sampled every 5 ms for `windowMs` (as the Linux sound layer's
// test does on SDL's silent output).
ClockRun followClock(const PlatformSoundStream* stream, double fromMs, double fromWall, double windowMs) {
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
            std::printf("from %.0f ms over %.0f ms: best rate %.4f, largest lead %.2f ms, handed ahead %lld frames\n",
                        fromMs, windowMs, run.bestRate, run.largestLead, (long long)run.largestHandedLead);
            return run;
        }
        sleepMs(5);
    }
}

// Waits up to `limitMs` for the heard position to leave `fromMs`.
bool startsMoving(const PlatformSoundStream* stream, double fromMs, double limitMs) {
    const double start = wallSeconds();
    while ((wallSeconds() - start) * 1000.0 < limitMs) {
        if (heardMs(stream) > fromMs) {
            std::printf("moving %.0f ms after the start\n", (wallSeconds() - start) * 1000.0);
            return true;
        }
        sleepMs(2);
    }
    return false;
}

}  // namespace

TEST(WindowsSoundDevice, HeardPositionFollowsTheDevice) {
    const char* path = std::getenv("VELOTRINE_SOUND_MP3");
    ASSERT_TRUE(path) << "VELOTRINE_SOUND_MP3 names the soundtrack to play";
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;

    char reason[256] = "";
    ASSERT_TRUE(platformSoundInit(reason, sizeof reason)) << reason;
    // A real device: the silent stand-in would follow the wall clock whatever
    // the device did.
    ASSERT_FALSE(platformSoundSilentOutput()) << "no audio device: the output is the silent stand-in";
    const int buffer = platformSoundDeviceBufferFrames();
    std::printf("device buffer %d frames\n", buffer);
    // Ahead of the wall clock by 1 % (the clocks' difference over a window)
    // and 2 ms, and on a real device one buffer more: after a late request
    // the position steps to where the device has got, which the wall clock
    // since the window's start does not know.
    const double bufferMs = buffer * 1000.0 / 44100.0;

    PlatformSoundStream* stream = platformSoundOpen(bytes.data(), bytes.size(), false, reason, sizeof reason);
    ASSERT_TRUE(stream) << reason;
    const int channel = platformSoundPlay(stream, false);
    ASSERT_GE(channel, 0);
    // A device takes a moment to start (Wine's, a few hundred ms on a busy
    // machine); the position stays at 0 until sound goes out, then follows it.
    ASSERT_TRUE(startsMoving(stream, 0.0, 3000.0)) << "the position did not move within 3 s of playing";
    double from = heardMs(stream);
    ClockRun run = followClock(stream, from, wallSeconds(), 2000.0);
    EXPECT_GT(run.bestRate, 0.0);
    EXPECT_LE(run.largestLead, 2000.0 * 0.01 + 2.0 + bufferMs);
    EXPECT_FALSE(run.heardAfterHanded);
    EXPECT_LE(run.largestHandedLead, 3 * int64_t(buffer));

    // Paused, the position holds what was heard last; resumed, it goes on
    // from there.
    platformSoundSetPaused(channel, true);
    const double pausedAt = heardMs(stream);
    std::printf("paused at %.1f ms\n", pausedAt);
    sleepMs(700);
    EXPECT_EQ(heardMs(stream), pausedAt) << "the position moved while paused";
    platformSoundSetPaused(channel, false);
    ASSERT_TRUE(startsMoving(stream, pausedAt, 3000.0)) << "the position did not move within 3 s of resuming";
    from = heardMs(stream);
    ClockRun again = followClock(stream, from, wallSeconds(), 1500.0);
    EXPECT_GT(again.bestRate, 0.0);
    EXPECT_LE(again.largestLead, 1500.0 * 0.01 + 2.0 + bufferMs);
    EXPECT_FALSE(again.heardAfterHanded);
    EXPECT_LE(again.largestHandedLead, 3 * int64_t(buffer));

    const double heard = heardMs(stream);
    platformSoundCloseStream(stream);
    platformSoundClose();
    std::printf("heard %.0f ms\n", heard);
}
