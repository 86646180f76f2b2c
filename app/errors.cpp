#include "app/errors.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/data_folder.h"
#include "app/gl/layer.h"
#include "app/window.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/messages.h"

static char fatalText[kReportBufferSize];
static char warningText[kReportBufferSize];

const char* tarnLastFatalText() { return fatalText; }
const char* tarnLastWarningText() { return warningText; }

// A program told to stop (a signal while an earlier box was up, or any time
// since the show caught its signals) has nobody to wait for: a script or the
// system asked it to end, and a box waiting for OK would keep it there. The
// text then goes to standard error alone.
static int reportUnlessStopped(const char* text, PlatformIcon icon) {
    if (int signalNumber = platformQuitSignalReceived()) {
        platformMessageLine(text, "TARN", icon);
        return signalNumber;
    }
    return platformMessageBox(text, "TARN", icon);
}

void fatalError(const char* text) {
    // The box comes before the restore, so in full screen the viewer reads it
    // over the switched mode.
    int signalNumber = reportUnlessStopped(text, ICON_ERROR);
    if (std::getenv("FUCK_TARN") && !signalNumber) return;
    tarnCloseWindow();
    // A signal that closed the box ends the program as a signal would have
    // (the status a shell reports for it), once the display is put back.
    std::exit(signalNumber ? 128 + signalNumber : kFatalExitCode);
}

void fatalErrorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(fatalText, sizeof fatalText, format, args);
    va_end(args);
    fatalError(fatalText);
}

void showWarning(const char* text) {
    // Already told to stop: the signal has had its effect (the show's quit).
    if (platformQuitSignalReceived()) {
        platformMessageLine(text, "TARN", ICON_WARNING);
        return;
    }
    // A signal that closed the box is handled as it would have been without
    // one: the show's own quit, or the end of the program.
    if (int signalNumber = platformMessageBox(text, "TARN", ICON_WARNING)) std::raise(signalNumber);
}

void showWarningf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(warningText, sizeof warningText, format, args);
    va_end(args);
    showWarning(warningText);
}

const char* tarnGlErrorName(unsigned int code) {
    switch (code) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "UNKNOWN GL_ERROR";
    }
}

void tarnCheckGlError() {
    GLenum code = tglGetError();
    if (code != GL_NO_ERROR) fatalErrorf("OpenGL error: %s", tarnGlErrorName(code));
}

FILE* tarnOpenFile(const char* path) {
    // The show's files come from the data folder found at start-up.
    char resolved[4096];
    path = tarnDataPath(path, resolved, sizeof resolved);
    FILE* file = platformOpenFile(path, "rb");
    if (!file) fatalErrorf("error opening file: %s", path);
    return file;
}

long tarnFileSize(const char* path) {
    FILE* file = tarnOpenFile(path);
    if (!file) return 0;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size < 0 ? 0 : size;
}

unsigned char* tarnReadFile(const char* path, std::size_t* size) {
    char resolved[4096];
    path = tarnDataPath(path, resolved, sizeof resolved);
    const char* failure = "";
    unsigned char* buffer = platformReadFile(path, size, &failure);
    if (!buffer) fatalErrorf("%s: %s", failure, path);
    return buffer;
}
