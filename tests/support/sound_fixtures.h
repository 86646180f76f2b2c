#pragma once
// Soundtracks for tests, made by real encoders (sox synthesises, lame
// encodes) in a folder of their own, and an independent decode by ffmpeg.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A folder for fixtures, made on first use, kept for the test program's run.
const std::string& fixtureDir();
// Runs a shell command; true when it exits 0.
bool runCommand(const std::string& command);
// sox synthesises `soxEffect` (e.g. "synth 2 sine 440") at the rate and
// channel count given; lame encodes it with `lameOptions`. Returns the MP3's
// path (made once per name), empty on failure.
std::string makeMp3(const std::string& name, int rate, int channels, const std::string& soxEffect,
                    const std::string& lameOptions = "-b 192");
// The whole file's bytes.
std::vector<unsigned char> readBytes(const std::string& path);
// ffmpeg's decode of a file as interleaved 16-bit stereo at 44100 Hz.
std::vector<int16_t> ffmpegDecode(const std::string& path);

// Polls `done` every 10 ms for up to `limitSeconds` of wall time; true when
// it held. On a busy machine the audio thread can be held up for a while, so
// tests wait on what it does rather than on a fixed sleep.
template <typename Condition>
bool waitFor(Condition done, double limitSeconds = 30.0) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
