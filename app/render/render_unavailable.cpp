// The video render mode on Windows and in a web page: not built. It draws
// through Mesa's EGL off-screen and streams into an ffmpeg child through a
// pipe, neither of which those builds have. Its options are still known, so that each of
// them says so in one line instead of passing for a typing error; --help
// does not list them.
#include <cstdio>
#include <cstdlib>

#include "app/errors.h"
#include "app/render/render_options.h"
#include "app/render/render_video.h"
#include "app/setup/command_line.h"
#include "app/show_render.h"

static const char* const kWhy = "the video render mode is a Linux feature";

// The first of the options given, for the one line.
static bool remember(CommandLine* line, const char* name) {
    if (!line->render.firstGiven) line->render.firstGiven = name;
    return true;
}

#define UNAVAILABLE(option)                                                              \
    [](CommandLine* line, const char*, char*, std::size_t) { return remember(line, "--" option); }

static const CommandLineOption kUnavailableList[] = {
    {"render", 0, "FILE.mp4", nullptr, UNAVAILABLE("render")},
    {"size", 0, "WxH", nullptr, UNAVAILABLE("size")},
    {"fps", 0, "N", nullptr, UNAVAILABLE("fps")},
    {"from", 0, "T", nullptr, UNAVAILABLE("from")},
    {"to", 0, "T", nullptr, UNAVAILABLE("to")},
    {"crf", 0, "N", nullptr, UNAVAILABLE("crf")},
    {"jobs", 0, "N", nullptr, UNAVAILABLE("jobs")},
    {"frames", 0, "A-B", nullptr, UNAVAILABLE("frames")},
    {"split", 0, "N", nullptr, UNAVAILABLE("split")},
    {"join", 0, "FILE.mp4", nullptr, UNAVAILABLE("join")},
    {"progress-fd", 0, "FD", nullptr, UNAVAILABLE("progress-fd")},
};

// --join's stretches would follow it as words: they belong to the refused line.
static bool takeRenderWord(CommandLine* line, const char*) { return line->render.firstGiven != nullptr; }

static bool refuseRender(CommandLine* line, char* reason, std::size_t size) {
    if (!line->render.firstGiven) return true;
    std::snprintf(reason, size, "%s is not available on Windows (%s)", line->render.firstGiven, kWhy);
    return false;
}

const CommandLineGroup kRenderOptions = {nullptr, kUnavailableList,
                                         int(sizeof kUnavailableList / sizeof kUnavailableList[0]), refuseRender,
                                         takeRenderWord};
const char* const kRenderUsageLines[] = {nullptr};
const char* const kRenderExitStatus = "";

// The command line never gives a render here (refuseRender above); these
// answer the calls of the code the two systems share, should one come.
int tarnRunRenderMode(const RenderOptions&) {
    std::fprintf(stderr, "velotrine: --render is not available on Windows (%s)\n", kWhy);
    return 2;
}

void tarnTakeRenderChoices(int32_t, int32_t) { fatalErrorf("The video render mode is not available on Windows (%s)", kWhy); }

void tarnRenderVideoFrame() { fatalErrorf("The video render mode is not available on Windows (%s)", kWhy); }
