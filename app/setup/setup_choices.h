#pragma once
// The set-up choices as a viewer makes them: in the dialog, on the command
// line, or remembered from the last run. The display mode is kept by size
// and rate, not by its number, so that it means the same mode after the
// display's list of modes changes.
#include <cstddef>
#include <cstdint>

struct SetupChoices {
    int32_t width = 0;         // 0 x 0: the first mode the dialog offers
    int32_t height = 0;
    int32_t refreshRate = 0;   // 0: the first offered rate of that size
    int32_t aspectIndex = 0;   // line of the aspect list: 0 "4:3", 1 "16:10", 2 "16:9"
    int32_t fullscreen = 1;
    int32_t loop = 0;
    int32_t antiAlias = 0;
};

// Which choices a source (the command line, the settings file) gave.
enum SetupChoiceBit {
    CHOICE_MODE = 1,
    CHOICE_ASPECT = 2,
    CHOICE_FULLSCREEN = 4,
    CHOICE_LOOP = 8,
    CHOICE_ANTIALIAS = 16,
};

// Copies the choices named in `given` from `from` into `into`.
void tarnOverlayChoices(SetupChoices* into, const SetupChoices& from, int given);

// "WIDTHxHEIGHT" or "WIDTHxHEIGHT@RATE", whole numbers from 1 to 99999;
// false (and `choices` left alone) for anything else.
bool tarnParseModeText(const char* text, SetupChoices* choices);
// The same form back ("1920x1080@60"; without "@" for rate 0).
void tarnFormatModeText(const SetupChoices& choices, char* out, std::size_t size);
// "4:3", "16:10" or "16:9", as the dialog lists them; false for others.
bool tarnParseAspectText(const char* text, int32_t* aspectIndex);

// Number of the first display mode the dialog would offer that matches the
// choice's size and rate (the first offered one for 0 x 0); -1 when none.
int tarnFindOfferedMode(const SetupChoices& choices);
// True when a window may have the choice's size: within the dialog's limits
// (any size with the developer switch) and no larger than the desktop (the
// display's current mode).
bool tarnWindowSizeFits(const SetupChoices& choices);
// The desktop's size, for a report: "800 x 600"; "unknown" when the display
// does not say.
void tarnDesktopSizeText(char* out, std::size_t size);
// What the dialog's list offers, for a report: "800 x 600 (60 Hz), ...",
// cut to fit.
void tarnOfferedModesText(char* out, std::size_t size);

// Stores the choices into DemoConfig as the dialog's Run does, with display
// mode number `modeIndex`.
void tarnApplyChoices(const SetupChoices& choices, int modeIndex);
// The same for a window of the choice's own size, which no display mode need
// have (the mode is the desktop's current one).
void tarnApplyWindowChoices(const SetupChoices& choices);
// The choices DemoConfig holds, its mode read back from the display (or the
// window's own size).
SetupChoices tarnChoicesFromConfig();
