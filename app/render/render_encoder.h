#pragma once
// The video render's encoder: an ffmpeg child process that takes raw frames
// through a pipe (its back-pressure paces the drawing) and writes an
// H.264 MP4, with the soundtrack's stretch or, for a stretch to be joined
// later, without sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EncoderSettings {
    std::string output;
    int32_t width = 0, height = 0, fps = 25, crf = 18;
    bool withSound = true;     // false: a stretch, video only
    int32_t firstFrame = 0;    // the sound starts at this frame's position
    int32_t frameCount = 0;    // and lasts this many frames
    std::string comment;       // the file's comment tag (a stretch says which frames it holds)
};

// The arguments (after "ffmpeg") that encode the settings from raw RGB
// frames, bottom row first, on standard input.
std::vector<std::string> tarnEncoderArguments(const EncoderSettings& settings);
// ffmpeg's second input, the soundtrack's stretch under frames first..
// (count of them): its start and length in seconds (-ss, -t) and the file.
std::vector<std::string> tarnSoundtrackInput(int32_t firstFrame, int32_t frameCount, int32_t fps);
// How that sound is encoded and cut to the pictures, for a whole render and
// a join alike.
std::vector<std::string> tarnSoundEncoding();

// Starts ffmpeg. False with a one-line reason when it cannot start (not on
// PATH, the output not writable).
bool tarnStartEncoder(const EncoderSettings& settings, char* reason, std::size_t reasonSize);
// Hands one frame (width x height x 3 bytes, rows bottom first) to the
// encoder, waiting while it is busy. False when the encoder has gone.
bool tarnEncodeFrame(const unsigned char* pixels);
// Frames handed over so far.
int32_t tarnEncodedFrames();
// Ends the input and waits for ffmpeg to finish the file. False with
// ffmpeg's last words when it failed. A second call does nothing.
bool tarnFinishEncoder(char* reason, std::size_t reasonSize);
