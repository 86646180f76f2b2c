#pragma once
#include <cstddef>
#include <cstdio>

// Failures are reported in one way: a message box titled "TARN" (its text
// also on standard error). A fatal error then restores the display and ends
// the process with exit code 1; when the environment variable FUCK_TARN
// exists (any value, also empty) it returns to its caller instead. Once a
// stop signal came (platformQuitSignalReceived) no box is shown, fatal or
// warning: the text goes to standard error, and a fatal error ends the
// process, display put back, with 128 + that signal, FUCK_TARN or not.
void fatalError(const char* text);
void fatalErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showWarning(const char* text);
void showWarningf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Size of the two buffers formatted reports are cut to (terminator included).
constexpr std::size_t kReportBufferSize = 8000;
// The last formatted fatal text and warning text (valid until the next one).
const char* tarnLastFatalText();
const char* tarnLastWarningText();

// One pending GL error, if any, becomes a fatal "OpenGL error: <name>".
void tarnCheckGlError();
const char* tarnGlErrorName(unsigned int code);

// Whole-file helpers; a file that cannot be opened is fatal
// ("error opening file: <path>"). When the report returns (FUCK_TARN), they
// hand back null / 0.
// tarnReadFile: the whole file in a malloc'd buffer (no terminator added) the
// caller frees; `size` receives its length when given.
unsigned char* tarnReadFile(const char* path, std::size_t* size = nullptr);
FILE* tarnOpenFile(const char* path);
long tarnFileSize(const char* path);

// Exit code of a fatal error. Zero would report the failure as success to
// whatever started the program.
constexpr int kFatalExitCode = 1;
