#include "app/render/render_options.h"

#include <cstdio>
#include <cstring>

#include "app/capture.h"
#include "app/setup/command_line.h"
#include "app/setup/setup_choices.h"
#include "app/whole_number.h"
#include "sound/music.h"

// A decimal number with up to six decimals, as an integer in millionths.
static bool parseMillionths(const char* text, int64_t* out) {
    int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; c++, wholeDigits++) {
        if (wholeDigits == 9) return false;
        whole = whole * 10 + (*c - '0');
    }
    if (wholeDigits == 0) return false;
    if (*c == '.') {
        for (c++; *c >= '0' && *c <= '9'; c++, fractionDigits++) {
            if (fractionDigits == 6) return false;
            fraction = fraction * 10 + (*c - '0');
        }
        if (fractionDigits == 0) return false;
    }
    if (*c) return false;
    for (int d = fractionDigits; d < 6; d++) fraction *= 10;
    *out = whole * 1000000 + fraction;
    return true;
}

bool tarnParseShowTime(const char* text, int64_t* microseconds) {
    const std::size_t length = std::strlen(text);
    if (length > 1 && text[length - 1] == 'u') {
        std::string number(text, length - 1);
        int64_t units = 0;
        if (!parseMillionths(number.c_str(), &units)) return false;
        // A unit is 16 beats at 60 per minute: 16 s.
        *microseconds = int64_t(kMusicOffsetMs) * 1000 + units * 16;
        return true;
    }
    return parseMillionths(text, microseconds);
}

// The largest picture x264 and the encoder's level tables take (8K).
constexpr int32_t kMaxWidth = 7680, kMaxHeight = 4320;
constexpr int32_t kMinSide = 16;
constexpr int32_t kMaxJobs = 64;
// The most stretches --split cuts a range into.
constexpr int32_t kMaxSplit = kMaxJobs * 1000;

static bool refuse(char* reason, std::size_t size, const char* text) {
    std::snprintf(reason, size, "%s", text);
    return false;
}

// One of --render, --join and --split; more than one is refused once the
// whole line is read.
static void setCommand(RenderOptions* o, RenderCommand command) {
    if (o->command != RENDER_NONE && o->command != command) o->commandClash = true;
    o->command = command;
}

// An option that shapes a render, remembered for the message when no render
// command comes with it.
static RenderOptions& given(CommandLine* line, const char* name) {
    if (!line->render.firstGiven) line->render.firstGiven = name;
    return line->render;
}

static bool applyRender(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (!*value) return refuse(reason, size, "expected the name of the video to write");
    setCommand(&line->render, RENDER_VIDEO);
    line->render.output = value;
    return true;
}

static bool applyJoin(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (!*value) return refuse(reason, size, "expected the name of the video to write");
    setCommand(&line->render, RENDER_JOIN);
    line->render.output = value;
    return true;
}

static bool applySplit(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (!tarnParseWhole(value, 1, kMaxSplit, &line->render.split)) {
        std::snprintf(reason, size, "expected a number of stretches, 1 to %d", kMaxSplit);
        return false;
    }
    setCommand(&line->render, RENDER_SPLIT);
    return true;
}

static bool applySize(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--size");
    SetupChoices mode;
    if (!tarnParseModeText(value, &mode) || mode.refreshRate != 0 || mode.width < kMinSide ||
        mode.height < kMinSide || mode.width > kMaxWidth || mode.height > kMaxHeight)
        return refuse(reason, size, "expected WIDTHxHEIGHT from 16x16 to 7680x4320");
    // The video's colour format stores colour for 2 x 2 pixels.
    if (mode.width % 2 || mode.height % 2) return refuse(reason, size, "expected an even width and height");
    o.width = mode.width;
    o.height = mode.height;
    o.sizeGiven = true;
    return true;
}

static bool applyFps(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--fps");
    if (!tarnParseWhole(value, 1, 1000, &o.fps) || !captureRateSupported(o.fps))
        return refuse(reason, size, "expected 25, 30, 50 or 60");
    return true;
}

static bool applyTime(CommandLine* line, const char* value, char* reason, std::size_t size, bool from) {
    RenderOptions& o = given(line, from ? "--from" : "--to");
    if (!tarnParseShowTime(value, from ? &o.fromUs : &o.toUs))
        return refuse(reason, size, "expected seconds of the soundtrack (95.5) or demo units (8u)");
    (from ? o.fromGiven : o.toGiven) = true;
    (from ? o.fromText : o.toText) = value;
    return true;
}
static bool applyFrom(CommandLine* line, const char* value, char* reason, std::size_t size) {
    return applyTime(line, value, reason, size, true);
}
static bool applyTo(CommandLine* line, const char* value, char* reason, std::size_t size) {
    return applyTime(line, value, reason, size, false);
}

static bool applyCrf(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--crf");
    if (!tarnParseWhole(value, 0, 51, &o.crf)) return refuse(reason, size, "expected 0 (lossless) to 51");
    o.crfGiven = true;
    return true;
}

static bool applyJobs(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--jobs");
    if (!tarnParseWhole(value, 1, kMaxJobs, &o.jobs)) return refuse(reason, size, "expected 1 to 64 processes");
    o.jobsGiven = true;
    return true;
}

static bool applyFrames(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--frames");
    const char* at = value;
    if (!tarnReadWhole(&at, 0, 999999999, &o.firstFrame) || *at++ != '-' ||
        !tarnParseWhole(at, o.firstFrame, 999999999, &o.lastFrame))
        return refuse(reason, size, "expected a frame range FIRST-LAST, such as 0-1799");
    o.framesGiven = true;
    return true;
}

static bool applyProgressFd(CommandLine* line, const char* value, char* reason, std::size_t size) {
    RenderOptions& o = given(line, "--progress-fd");
    if (!tarnParseWhole(value, 3, 1000, &o.progressFd)) return refuse(reason, size, "expected a descriptor, 3 or more");
    return true;
}

// The words after --join's options are the stretches it joins.
static bool takeJoinPart(CommandLine* line, const char* word) {
    if (line->render.command != RENDER_JOIN) return false;
    line->render.parts.push_back(word);
    return true;
}

static bool finishRender(CommandLine* line, char* reason, std::size_t size) {
    // The set-up group's --gl holds for a render too: its context, and those
    // of the stretches it hands out, are made with it.
    line->render.gl = line->gl;
    const RenderOptions& o = line->render;
    if (o.commandClash) return refuse(reason, size, "only one of --render, --join and --split at a time");
    if (o.command == RENDER_NONE) {
        if (!o.firstGiven) return true;
        const bool splitToo = !std::strcmp(o.firstGiven, "--fps") || !std::strcmp(o.firstGiven, "--from") ||
                              !std::strcmp(o.firstGiven, "--to");
        std::snprintf(reason, size, "%s goes with --render%s", o.firstGiven, splitToo ? " or --split" : "");
        return false;
    }
    if (line->capture || line->given || line->dialog)
        return refuse(reason, size,
                      "a render draws off-screen at --size: it takes no set-up options, --dialog or dw");
    switch (o.command) {
        case RENDER_NONE: break;
        case RENDER_VIDEO:
            if (o.framesGiven && (o.fromGiven || o.toGiven))
                return refuse(reason, size, "--frames names the stretch itself: leave out --from and --to");
            if (o.framesGiven && o.jobsGiven) return refuse(reason, size, "--frames is one stretch: leave out --jobs");
            break;
        case RENDER_JOIN:
            if (o.parts.empty()) return refuse(reason, size, "--join wants the stretches to join after the output file");
            if (o.firstGiven)
                return refuse(reason, size,
                              "--join takes the size, rate and frames from its stretches: only file names follow it");
            break;
        case RENDER_SPLIT:
            if (o.sizeGiven || o.crfGiven || o.jobsGiven || o.framesGiven || o.progressFd >= 0)
                return refuse(reason, size, "--split takes only --fps, --from and --to");
            break;
    }
    return true;
}

static const CommandLineOption kRenderOptionList[] = {
    {"render", 0, "FILE.mp4", "draw the show off-screen into an H.264/AAC video", applyRender},
    {"size", 0, "WxH", "its picture size (default 1280x720; even sides)", applySize},
    {"fps", 0, "N", "frames per second: 25 (default), 30, 50 or 60", applyFps},
    {"from", 0, "T", "start at T: soundtrack seconds (95.5) or units (8u)", applyFrom},
    {"to", 0, "T", "end at T (default: the end of the show)", applyTo},
    {"crf", 0, "N", "x264 quality, 0 (lossless) to 51 (default 18)", applyCrf},
    {"jobs", 0, "N", "draw in N processes side by side (default: by the cores)", applyJobs},
    {"frames", 0, "A-B", "only frames A to B, a stretch without sound", applyFrames},
    {"split", 0, "N", "print the frame ranges of N stretches", applySplit},
    {"join", 0, "FILE.mp4", "join the stretches that follow, add the sound", applyJoin},
    {"progress-fd", 0, "FD", "(used by --jobs) a byte a frame on FD", applyProgressFd},
};

const CommandLineGroup kRenderOptions = {"Rendering a video (no display needed)", kRenderOptionList,
                                         int(sizeof kRenderOptionList / sizeof kRenderOptionList[0]), finishRender,
                                         takeJoinPart};

const char* const kRenderUsageLines[] = {
    "--render FILE.mp4 [--size WxH] [--from T] [--to T] [OPTION]...",
    "--join FILE.mp4 STRETCH.mp4...",
    nullptr,
};
const char* const kRenderExitStatus = ", 128 + the signal's number for a\nrender stopped by one (130 after Ctrl-C)";
