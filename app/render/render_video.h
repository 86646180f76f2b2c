#pragma once
// The video render's side of the frame loop: each finished frame read back
// from the off-screen picture and handed to the encoder, and the progress
// shown while it runs.
#include <cstdint>
#include <string>

// Progress on standard error: frames done of the total, frames per second
// and the time left; on a terminal one line redrawn, else (a log) a line at
// the first frame, every 5 % and the last frame. With a progress descriptor
// (a stretch started by a render with --jobs) one byte per frame goes there
// instead, and the starting render shows the sum.
struct RenderProgress {
    int32_t total = 0;
    int32_t done = 0;
    double startMs = 0.0;
    bool terminal = false;
    int32_t lastStep = -1;
    int fd = -1;
    std::string note;   // said after the line (a resumed render: the stretches reused)
};
void tarnStartProgress(RenderProgress* progress, int32_t total, int fd);
void tarnShowProgress(RenderProgress* progress, int32_t done);
// Ends the redrawn line on a terminal, so what follows starts on its own.
void tarnEndProgress(RenderProgress* progress);
// The progress line for `done` frames of `total` after elapsedMs.
void tarnProgressLine(char* out, int size, int32_t done, int32_t total, double elapsedMs);

// A video render's choices, as start-up takes the set-up dialog's: a window
// of exactly width x height whose whole height is the 16:9 picture, not full
// screen, no loop, no multisampling. The encoder's frames are that size.
void tarnTakeRenderChoices(int32_t width, int32_t height);

// The progress of the render running in this process.
extern RenderProgress RenderVideoProgress;
// Reads the finished frame (DemoConfig's size) and hands it to the encoder.
// An encoder that has gone ends the run (AppState.quitRequested) and is
// remembered as its failure.
void tarnRenderVideoFrame();
// True once handing a frame to the encoder failed.
bool tarnRenderVideoFailed();
