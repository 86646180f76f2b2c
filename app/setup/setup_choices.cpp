#include "app/setup/setup_choices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/demo_config.h"
#include "app/setup/setup_dialog.h"
#include "app/whole_number.h"
#include "platform/display.h"

void tarnOverlayChoices(SetupChoices* into, const SetupChoices& from, int given) {
    if (given & CHOICE_MODE) {
        into->width = from.width;
        into->height = from.height;
        into->refreshRate = from.refreshRate;
    }
    if (given & CHOICE_ASPECT) into->aspectIndex = from.aspectIndex;
    if (given & CHOICE_FULLSCREEN) into->fullscreen = from.fullscreen;
    if (given & CHOICE_LOOP) into->loop = from.loop;
    if (given & CHOICE_ANTIALIAS) into->antiAlias = from.antiAlias;
}

// A side or a rate: 1 to 99999.
static bool readNumber(const char** text, int32_t* value) { return tarnReadWhole(text, 1, 99999, value); }

bool tarnParseModeText(const char* text, SetupChoices* choices) {
    if (!text) return false;
    const char* p = text;
    int32_t width = 0, height = 0, rate = 0;
    if (!readNumber(&p, &width) || (*p != 'x' && *p != 'X')) return false;
    p++;
    if (!readNumber(&p, &height)) return false;
    if (*p == '@') {
        p++;
        if (!readNumber(&p, &rate)) return false;
    }
    if (*p != 0) return false;
    choices->width = width;
    choices->height = height;
    choices->refreshRate = rate;
    return true;
}

void tarnFormatModeText(const SetupChoices& choices, char* out, std::size_t size) {
    if (choices.refreshRate > 0)
        std::snprintf(out, size, "%dx%d@%d", choices.width, choices.height, choices.refreshRate);
    else
        std::snprintf(out, size, "%dx%d", choices.width, choices.height);
}

bool tarnParseAspectText(const char* text, int32_t* aspectIndex) {
    if (!text) return false;
    for (int i = 0; i < kSetupAspectCount; i++) {
        if (std::strcmp(text, kSetupAspects[i].text) == 0) {
            *aspectIndex = i;
            return true;
        }
    }
    return false;
}

static bool anySizeAllowed() { return std::getenv("FUCK_TARN") != nullptr; }

int tarnFindOfferedMode(const SetupChoices& choices) {
    bool anySize = anySizeAllowed();
    PlatformDisplayMode mode;
    for (int n = 0; platformGetDisplayMode(n, &mode); n++) {
        if (!tarnSetupModeAccepted(mode, anySize)) continue;
        if (choices.width == 0 && choices.height == 0) return n;
        if (tarnSetupModeMatches(mode, choices)) return n;
    }
    return -1;
}

bool tarnWindowSizeFits(const SetupChoices& choices) {
    PlatformDisplayMode size{};
    size.width = choices.width;
    size.height = choices.height;
    size.bitsPerPixel = 32;   // a window takes the desktop's pixels
    if (!tarnSetupModeAccepted(size, anySizeAllowed())) return false;
    PlatformDisplayMode desktop;
    if (!platformGetDisplayMode(-1, &desktop)) return false;
    return choices.width <= desktop.width && choices.height <= desktop.height;
}

void tarnDesktopSizeText(char* out, std::size_t size) {
    PlatformDisplayMode desktop;
    if (platformGetDisplayMode(-1, &desktop))
        std::snprintf(out, size, "%d x %d", desktop.width, desktop.height);
    else
        std::snprintf(out, size, "unknown");
}

void tarnOfferedModesText(char* out, std::size_t size) {
    if (size == 0) return;
    out[0] = 0;
    bool anySize = anySizeAllowed();
    std::size_t used = 0;
    PlatformDisplayMode mode;
    for (int n = 0; platformGetDisplayMode(n, &mode) && used + 1 < size; n++) {
        if (!tarnSetupModeAccepted(mode, anySize)) continue;
        int wrote = std::snprintf(out + used, size - used, "%s%d x %d (%d Hz)", used ? ", " : "", mode.width,
                                  mode.height, mode.refreshRate);
        if (wrote < 0) break;
        used += std::size_t(wrote);
    }
    if (used >= size) used = size - 1;
    out[used] = 0;
}

void tarnApplyChoices(const SetupChoices& choices, int modeIndex) {
    DemoConfig.fullscreen = choices.fullscreen ? 1 : 0;
    DemoConfig.loop = choices.loop ? 1 : 0;
    DemoConfig.antiAlias = choices.antiAlias ? 1 : 0;
    DemoConfig.modeIndex = modeIndex;
    DemoConfig.windowWidth = 0;
    DemoConfig.windowHeight = 0;
    if (choices.aspectIndex >= 0 && choices.aspectIndex < kSetupAspectCount)
        DemoConfig.aspect = kSetupAspects[choices.aspectIndex].aspect;
    DemoConfig.aspectFactor = tarnSetupAspectFactor(DemoConfig.aspect);
}

void tarnApplyWindowChoices(const SetupChoices& choices) {
    tarnApplyChoices(choices, -1);
    DemoConfig.fullscreen = 0;
    DemoConfig.windowWidth = choices.width;
    DemoConfig.windowHeight = choices.height;
}

SetupChoices tarnChoicesFromConfig() {
    SetupChoices choices;
    PlatformDisplayMode mode;
    if (!DemoConfig.fullscreen && DemoConfig.windowWidth > 0) {
        choices.width = DemoConfig.windowWidth;
        choices.height = DemoConfig.windowHeight;
    } else if (platformGetDisplayMode(DemoConfig.modeIndex, &mode)) {
        choices.width = mode.width;
        choices.height = mode.height;
        choices.refreshRate = mode.refreshRate;
    }
    for (int i = 0; i < kSetupAspectCount; i++)
        if (kSetupAspects[i].aspect == DemoConfig.aspect) choices.aspectIndex = i;
    choices.fullscreen = DemoConfig.fullscreen ? 1 : 0;
    choices.loop = DemoConfig.loop ? 1 : 0;
    choices.antiAlias = DemoConfig.antiAlias ? 1 : 0;
    return choices;
}
