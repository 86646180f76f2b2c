/*
 * Formats reports into a fixed-size text and routes them through one shared set of hooks. A fatal
 * report exits only when no hook is installed, so its callers must be ready for it to return. The
 * end of the soundtrack is dropped silently without a hook.
 */
#include "sound/reports.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static SoundHooks hooks;

// Replaces the whole set, so a member left null also removes the hook installed before.
void tarnSetSoundHooks(const SoundHooks& installed) { hooks = installed; }

// A report's text, cut to fit.
struct ReportText {
    char text[1024];
};

static ReportText format(const char* format, va_list args) {
    ReportText report;
    std::vsnprintf(report.text, sizeof report.text, format, args);
    return report;
}

void soundFatalf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The :: is needed because the parameter hides the function of the same name.
    ReportText report = ::format(format, args);
    va_end(args);
    if (hooks.fatal) {
        hooks.fatal(report.text);
        return;
    }
    std::fprintf(stderr, "TARN: %s\n", report.text);
    std::exit(1);
}

void soundWarningBoxf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportText report = ::format(format, args);
    va_end(args);
    if (hooks.warningBox)
        hooks.warningBox(report.text);
    else
        std::fprintf(stderr, "TARN warning: %s\n", report.text);
}

void soundWarning(const char* line, const char* brief) {
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    if (hooks.warning) hooks.warning(brief);
}

void soundSoundtrackEnded() {
    if (hooks.soundtrackEnded) hooks.soundtrackEnded();
}
