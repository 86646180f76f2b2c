#pragma once
// The video render's command line: what to render or join, at which size,
// rate and quality, which part of the show, in how many processes. The
// options are a group of the program's command line (kRenderOptions); a line
// with none of the three commands is the show.
//
//   velotrine --render FILE.mp4 [--size WxH] [--fps N] [--from T] [--to T]
//             [--crf N] [--jobs N]
//   velotrine --render PART.mp4 --frames A-B [--size WxH] [--fps N] [--crf N]
//   velotrine --join FILE.mp4 PART.mp4...
//   velotrine --split N [--fps N] [--from T] [--to T]
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/gl/backend_choice.h"

enum RenderCommand {
    RENDER_NONE,    // not a render command line: the show as usual
    RENDER_VIDEO,   // --render: a video with sound, or with --frames one stretch without
    RENDER_JOIN,    // --join: stretches made one video, the sound added
    RENDER_SPLIT,   // --split: prints the frame ranges of N stretches
};

struct RenderOptions {
    RenderCommand command = RENDER_NONE;
    std::string output;               // the video written
    std::vector<std::string> parts;   // --join's stretches, in order
    int32_t width = 1280;             // the picture, exactly
    int32_t height = 720;
    int32_t fps = 25;                 // 25, 30, 50 or 60
    int32_t crf = 18;                 // x264 quality, 0 (lossless) to 51
    int32_t jobs = 1;                 // processes drawing side by side
    int32_t split = 0;                // --split's number of stretches
    bool fromGiven = false;           // --from, --to: soundtrack positions in microseconds
    bool toGiven = false;
    int64_t fromUs = 0;
    int64_t toUs = 0;
    std::string fromText, toText;     // as given, for messages
    bool framesGiven = false;         // --frames A-B: one stretch, frames A to B inclusive
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    int progressFd = -1;              // --progress-fd: one byte written per finished frame
    // The line's --gl: what the render, and each of its stretches, draws with.
    TglBackendChoice gl = TGL_BACKEND_AUTOMATIC;
    bool sizeGiven = false, crfGiven = false, jobsGiven = false;
    bool commandClash = false;        // more than one of --render, --join and --split
    const char* firstGiven = nullptr; // the first option besides those three, for messages
};

// The group of the program's command line that fills CommandLine::render.
struct CommandLineGroup;
extern const CommandLineGroup kRenderOptions;
// What --help says of the render commands: the usage lines after the
// program's name (null-terminated), and the end of its exit-status sentence.
// Where the render mode is not built (Windows), none and "".
extern const char* const kRenderUsageLines[];
extern const char* const kRenderExitStatus;

// A time of the show as a soundtrack position in microseconds: seconds
// ("95.5", up to six decimals) or demo units with a "u" ("8u": a unit is 16 s
// and unit 0 is at 1.4 s). False for anything else.
bool tarnParseShowTime(const char* text, int64_t* microseconds);

