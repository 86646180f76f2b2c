#include "app/render_options.h"

#include <cstdio>
#include <cstring>

#include "sound/music.h"

static bool isOption(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

bool tarnIsRenderCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0) break;
        for (const char* name : {"--render", "--join", "--split"}) {
            const std::size_t length = std::strlen(name);
            if (std::strncmp(arg, name, length) == 0 && (arg[length] == 0 || arg[length] == '=')) return true;
        }
    }
    return false;
}

// A decimal number with up to six decimals, as an integer in millionths.
static bool parseMillionths(const char* text, int64_t* out) {
    // Both parts are gathered as integers, so nothing is rounded. For "95.5" whole is 95 and
    // fraction is 5 with one digit; the padding makes it 500000 and the result 95500000. Signs,
    // spaces and exponents are refused.
    int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; c++, wholeDigits++) {
        // Nine digits at most, leading zeros included, keep the result below 10^15, which still
        // fits int64_t after tarnParseShowTime multiplies it by 16.
        if (wholeDigits == 9) return false;
        whole = whole * 10 + (*c - '0');
    }
    if (wholeDigits == 0) return false;
    if (*c == '.') {
        for (c++; *c >= '0' && *c <= '9'; c++, fractionDigits++) {
            if (fractionDigits == 6) return false;
            fraction = fraction * 10 + (*c - '0');
        }
        // A point needs a digit on both sides: "5." is refused here, ".5" by the wholeDigits
        // check.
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
        // units counts millionths of a unit, and a millionth of 16 s is 16 microseconds. "8u"
        // gives 8000000 x 16 plus the 1.4 s lead-in, 129400000.
        if (!parseMillionths(number.c_str(), &units)) return false;
        // A unit is 16 beats at 60 per minute: 16 s.
        *microseconds = int64_t(kMusicOffsetMs) * 1000 + units * 16;
        return true;
    }
    return parseMillionths(text, microseconds);
}

// A whole number from `low` to `high`, plain decimal digits.
static bool parseWhole(const char* text, int32_t low, int32_t high, int32_t* out) {
    int64_t value = 0;
    int digits = 0;
    for (const char* c = text; *c; c++, digits++) {
        if (*c < '0' || *c > '9' || digits == 9) return false;
        value = value * 10 + (*c - '0');
    }
    if (digits == 0 || value < low || value > high) return false;
    *out = int32_t(value);
    return true;
}

// "A-B" (or "AxB" with the separator given) of two whole numbers.
static bool parsePair(const char* text, char separator, int32_t high, int32_t* a, int32_t* b) {
    const char* at = std::strchr(text, separator);
    if (!at) return false;
    std::string first(text, std::size_t(at - text));
    return parseWhole(first.c_str(), 0, high, a) && parseWhole(at + 1, 0, high, b);
}

// The largest picture x264 and the encoder's level tables take (8K).
constexpr int32_t kMaxWidth = 7680, kMaxHeight = 4320;
constexpr int32_t kMinSide = 16;
constexpr int32_t kMaxJobs = 64;

bool tarnParseRenderOptions(int argc, char** argv, RenderOptions* out, char* reason, std::size_t reasonSize) {
    RenderOptions options;
    bool sizeGiven = false, crfGiven = false, jobsGiven = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            inlineValue = true;
        }
        const char* name = arg.c_str();
        static const char* const kWithValue[] = {"--render", "--join", "--split", "--size", "--fps", "--from",
                                                 "--to", "--crf", "--jobs", "--frames", "--progress-fd"};
        bool takesValue = false;
        for (const char* known : kWithValue) takesValue = takesValue || isOption(name, known);
        if (!takesValue) {
            if (arg.rfind("-", 0) != 0 && options.command == RENDER_JOIN) {
                options.parts.push_back(arg);
                continue;
            }
            if (arg.rfind("-", 0) == 0)
                std::snprintf(reason, reasonSize, "unknown option for a render: %s", argv[i]);
            else
                std::snprintf(reason, reasonSize, "unexpected argument: %s", argv[i]);
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                std::snprintf(reason, reasonSize, "%s needs a value", name);
                return false;
            }
            value = argv[++i];
        }
        const char* text = value.c_str();
        auto bad = [&](const char* wanted) {
            std::snprintf(reason, reasonSize, "%s wants %s, got '%s'", name, wanted, text);
            return false;
        };
        auto command = [&](RenderCommand which) {
            if (options.command != RENDER_NONE) {
                std::snprintf(reason, reasonSize, "%s: only one of --render, --join and --split at a time", name);
                return false;
            }
            options.command = which;
            return true;
        };
        if (isOption(name, "--render") || isOption(name, "--join")) {
            if (!command(isOption(name, "--render") ? RENDER_VIDEO : RENDER_JOIN)) return false;
            if (value.empty()) return bad("a file name");
            options.output = value;
        } else if (isOption(name, "--split")) {
            if (!command(RENDER_SPLIT)) return false;
            if (!parseWhole(text, 1, kMaxJobs * 1000, &options.split)) return bad("a number of stretches (1 or more)");
        } else if (isOption(name, "--size")) {
            if (!parsePair(text, 'x', 99999, &options.width, &options.height) || options.width < kMinSide ||
                options.height < kMinSide || options.width > kMaxWidth || options.height > kMaxHeight)
                return bad("WIDTHxHEIGHT from 16x16 to 7680x4320");
            // The video's colour format stores colour for 2 x 2 pixels.
            if (options.width % 2 || options.height % 2) return bad("an even width and height");
            sizeGiven = true;
        } else if (isOption(name, "--fps")) {
            if (!parseWhole(text, 1, 1000, &options.fps) ||
                (options.fps != 25 && options.fps != 30 && options.fps != 50 && options.fps != 60))
                return bad("25, 30, 50 or 60");
        } else if (isOption(name, "--from") || isOption(name, "--to")) {
            const bool from = isOption(name, "--from");
            if (!tarnParseShowTime(text, from ? &options.fromUs : &options.toUs))
                return bad("seconds of the soundtrack (95.5) or demo units (8u)");
            (from ? options.fromGiven : options.toGiven) = true;
            (from ? options.fromText : options.toText) = value;
        } else if (isOption(name, "--crf")) {
            if (!parseWhole(text, 0, 51, &options.crf)) return bad("a whole number from 0 (lossless) to 51");
            crfGiven = true;
        } else if (isOption(name, "--jobs")) {
            if (!parseWhole(text, 1, kMaxJobs, &options.jobs)) return bad("a number of processes from 1 to 64");
            jobsGiven = true;
        } else if (isOption(name, "--frames")) {
            if (!parsePair(text, '-', 999999999, &options.firstFrame, &options.lastFrame) ||
                options.lastFrame < options.firstFrame)
                return bad("a frame range FIRST-LAST (e.g. 0-1799)");
            options.framesGiven = true;
        } else if (isOption(name, "--progress-fd")) {
            int32_t fd = 0;
            if (!parseWhole(text, 3, 1000, &fd)) return bad("a descriptor number");
            options.progressFd = fd;
        }
    }

    auto conflict = [&](const char* what) {
        std::snprintf(reason, reasonSize, "%s", what);
        return false;
    };
    switch (options.command) {
        case RENDER_NONE: return conflict("no render command (--render, --join or --split)");
        case RENDER_VIDEO:
            if (options.framesGiven && (options.fromGiven || options.toGiven))
                return conflict("--frames names the stretch itself: leave out --from and --to");
            if (options.framesGiven && jobsGiven) return conflict("--frames is one stretch: leave out --jobs");
            break;
        case RENDER_JOIN:
            if (options.parts.empty()) return conflict("--join wants the stretches to join after the output file");
            if (sizeGiven || crfGiven || jobsGiven || options.framesGiven || options.fromGiven || options.toGiven)
                return conflict("--join takes the size, rate and frames from its stretches: only file names follow it");
            break;
        case RENDER_SPLIT:
            if (sizeGiven || crfGiven || jobsGiven || options.framesGiven)
                return conflict("--split takes only --fps, --from and --to");
            break;
    }
    *out = options;
    return true;
}

const char* tarnRenderUsage() {
    return "Rendering a video (no display needed):\n"
           "  --render FILE.mp4    draw the show off-screen into an H.264/AAC video\n"
           "    --size WxH         picture size (default 1280x720; even numbers)\n"
           "    --fps N            frames per second: 25 (default), 30, 50 or 60\n"
           "    --from T, --to T   only that stretch: seconds of the soundtrack (95.5)\n"
           "                       or demo units (8u); default the whole show\n"
           "    --crf N            x264 quality, 0 (lossless) to 51 (default 18)\n"
           "    --jobs N           draw N stretches side by side and join them\n"
           "    --frames A-B       one stretch, frames A to B, as a video without sound\n"
           "  --split N            print the frame ranges of N stretches (with --fps,\n"
           "                       --from, --to), one per line\n"
           "  --join FILE.mp4 PART.mp4...\n"
           "                       join stretches in order and add the soundtrack\n";
}
