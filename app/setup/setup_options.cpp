#include "app/setup/setup_options.h"

#include <cstdio>
#include <cstring>

static bool applyMode(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (!tarnParseModeText(value, &line->choices)) {
        std::snprintf(reason, size, "expected WIDTHxHEIGHT or WIDTHxHEIGHT@RATE, such as 1920x1080 or 1920x1080@60");
        return false;
    }
    line->given |= CHOICE_MODE;
    return true;
}

static bool applyAspect(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (!tarnParseAspectText(value, &line->choices.aspectIndex)) {
        std::snprintf(reason, size, "expected 4:3, 16:10 or 16:9");
        return false;
    }
    line->given |= CHOICE_ASPECT;
    return true;
}

// One of the dialog's check boxes, set or cleared.
static bool choose(CommandLine* line, int bit, int32_t SetupChoices::*field, int32_t value) {
    line->choices.*field = value;
    line->given |= bit;
    return true;
}

static bool applyFullscreen(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_FULLSCREEN, &SetupChoices::fullscreen, 1);
}
static bool applyWindow(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_FULLSCREEN, &SetupChoices::fullscreen, 0);
}
static bool applyLoop(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_LOOP, &SetupChoices::loop, 1);
}
static bool applyNoLoop(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_LOOP, &SetupChoices::loop, 0);
}
static bool applyAntiAlias(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_ANTIALIAS, &SetupChoices::antiAlias, 1);
}
static bool applyNoAntiAlias(CommandLine* line, const char*, char*, std::size_t) {
    return choose(line, CHOICE_ANTIALIAS, &SetupChoices::antiAlias, 0);
}

// Not one of the dialog's choices, but a set-up option like them: given
// alone it starts the show without the dialog, with the remembered choices.
static bool applyGl(CommandLine* line, const char* value, char* reason, std::size_t size) {
    if (std::strcmp(value, "desktop") == 0) {
        line->gl = TGL_BACKEND_DESKTOP;
    } else if (std::strcmp(value, "es") == 0) {
        line->gl = TGL_BACKEND_ES;
    } else {
        std::snprintf(reason, size, "expected desktop or es");
        return false;
    }
    return true;
}

static bool applyDialog(CommandLine* line, const char*, char*, std::size_t) {
    line->dialog = true;
    return true;
}

static const CommandLineOption kSetupOptionList[] = {
    {"mode", 'm', "WxH[@HZ]", "display mode, e.g. 1920x1080 or 1920x1080@60", applyMode},
    {"aspect", 'a', "RATIO", "picture aspect: 4:3, 16:10 or 16:9", applyAspect},
    {"fullscreen", 'f', nullptr, "full screen in the chosen mode", applyFullscreen},
    {"window", 'w', nullptr, "in a window of the mode's size", applyWindow},
    {"loop", 'l', nullptr, "start the show again when it ends", applyLoop},
    {"no-loop", 0, nullptr, "play the show once", applyNoLoop},
    {"antialias", 0, nullptr, "4-sample anti-aliasing", applyAntiAlias},
    {"no-antialias", 0, nullptr, "no anti-aliasing", applyNoAntiAlias},
    {"dialog", 'd', nullptr, "show the set-up dialog anyway, filled in with these", applyDialog},
    {"gl", 0, "desktop|es", "desktop OpenGL or OpenGL ES 3.0 (default: desktop where it can be had)", applyGl},
};

const CommandLineGroup kSetupOptions = {"Set-up (the dialog's choices)", kSetupOptionList,
                                        int(sizeof kSetupOptionList / sizeof kSetupOptionList[0]), nullptr, nullptr};
