#pragma once
// The video render's encoder: an ffmpeg child process that takes raw frames
// through a pipe (its back-pressure paces the drawing) and writes an
// H.264 MP4, with the soundtrack's stretch or, for a stretch to be joined
// later, without sound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/render_output.h"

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

// The arguments every ffmpeg run of a render starts with (after "ffmpeg"):
// no banner, no keyboard, only errors said, an existing file overwritten.
std::vector<std::string> tarnFfmpegHead();
// The arguments it ends with: an MP4 whose index is at the front, written
// to `path` (a name with a colon or a leading dash still a file name).
std::vector<std::string> tarnFfmpegTail(const std::string& path);

// Starts ffmpeg, writing into a new temporary file beside settings.output
// (app/render/render_output.h). False with a one-line reason when it cannot
// start (not on PATH, the output refused), having made nothing.
bool tarnStartEncoder(const EncoderSettings& settings, char* reason, std::size_t reasonSize);
// Hands one frame (width x height x 4 bytes of BGRA, rows bottom first) to
// the encoder and returns while a thread of its own converts it to the RGB
// ffmpeg reads and writes it: the frame's buffer is taken and a spare one
// (of any size) given back in its place. Waits while the frame before is
// still being written. False, taking nothing, when an earlier frame could not
// be written: the encoder has gone, or a stop signal came while it waited
// (platformStopSignal).
bool tarnEncodeFrame(std::vector<unsigned char>* bgra);
// Waits until every frame handed over is written; false when one could not be.
bool tarnDrainEncoder();
// Frames written to the encoder whole so far.
int32_t tarnEncodedFrames();

struct EncoderResult {
    bool encoded = false;                     // ffmpeg finished its file
    int32_t frames = 0;                       // frames handed to it
    RenderOutputEnd end = OUTPUT_NOTHING;     // what became of the output
    std::string reason;                       // why it failed, when it did
};
// Ends the input, waits for ffmpeg to finish the file and closes the output:
// the whole video when `whole` (every frame asked was drawn) and ffmpeg
// succeeded; else the frames made as the partial video when ffmpeg finished
// one with at least a frame; else nothing. False when ffmpeg failed or the
// output could not be closed so (result->reason: ffmpeg's words, a failed
// rename). A second call does nothing. An encoder still running when the
// program ends (a fatal error of the show) is finished so, not whole, and
// what became of it is said on standard error.
bool tarnFinishEncoder(bool whole, EncoderResult* result);
// The output being written or last written.
const RenderOutput& tarnEncoderOutput();

// "ffmpeg is missing (...)" when a tool is not on PATH, naming the package
// that has it.
bool tarnHaveTool(const char* name, char* reason, std::size_t reasonSize);
