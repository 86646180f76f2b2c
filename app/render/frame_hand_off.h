#pragma once
// A finished frame handed from the drawing thread to a writer thread of its
// own, one frame at a time: the drawing goes on with the next frame while the
// last one is converted and written to the encoder's pipe. Without a GPU the
// drawing thread's time is the rasteriser threads' idle time, so whatever it
// need not do itself it hands on.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct FrameHandOff {
    // Called on the writer thread with each frame handed over; false stops
    // the hand-off (every later hand-over fails).
    std::function<bool(const std::vector<unsigned char>&)> write;
    std::vector<unsigned char> frame;   // the frame being written
    bool pending = false;               // frame holds one not yet written
    bool failed = false;                // a write returned false
    bool closing = false;
    int32_t written = 0;                // frames written whole
    std::mutex lock;
    std::condition_variable changed;
    std::thread* thread = nullptr;      // never destroyed running: joined by tarnCloseHandOff
};

// Starts the writer thread.
void tarnOpenHandOff(FrameHandOff* handOff, std::function<bool(const std::vector<unsigned char>&)> write);
// Waits until the frame handed over before is written, then takes `frame`
// (swapped with the hand-off's spare buffer, so no copy is made) and returns
// at once. False, taking nothing, when an earlier write failed.
bool tarnHandOver(FrameHandOff* handOff, std::vector<unsigned char>* frame);
// Waits until every frame handed over is written; false when one failed.
bool tarnDrainHandOff(FrameHandOff* handOff);
// Drains and ends the writer thread; a hand-off not open is left alone.
void tarnCloseHandOff(FrameHandOff* handOff);
// Frames written whole so far.
int32_t tarnHandOffWritten(FrameHandOff* handOff);

// Rows of BGRA pixels (as GL reads them without converting) to packed RGB:
// `pixels` pixels from `bgra` into `rgb`.
void tarnBgraToRgb(const unsigned char* bgra, unsigned char* rgb, std::size_t pixels);
