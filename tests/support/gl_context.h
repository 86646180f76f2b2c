#pragma once
// A real GL context for tests, opened through the engine's own path
// (bootstrap window, extension checks, main window), windowed on the X
// server the test command started.
#include <string>
#include <vector>

#include "app/gl/backend_choice.h"

#include "stand_ins/recorded_message_box.h"   // the tests' reports, recorded

// Opens the main window at width x height (a scripted display mode of that
// size, so the size does not depend on the X screen). False when no window
// system or context is available.
// `gl` is what the start-up is told (--gl): automatic is the backend the
// test run is for (testGlBackend), which is desktop GL unless told otherwise.
bool openTestGlContext(int width = 256, int height = 256, int antiAlias = 0,
                       TglBackendChoice gl = TGL_BACKEND_AUTOMATIC);
void closeTestGlContext();

// The backend a GL test program draws with: OpenGL ES 3.0 where the test's
// environment says TARN_TEST_GL=es (the suite's second run, registered by
// tests/CMakeLists.txt), desktop GL otherwise.
TglBackendChoice testGlBackend();
inline bool testGlIsEs() { return testGlBackend() == TGL_BACKEND_ES; }

// A bare OpenGL ES 3.0 context in a hidden-size window of its own (no
// engine start-up: the engine's extension checks are desktop GL's). False
// when the driver offers no ES 3.0 context. Closed by closeTestEsContext.
bool openTestEsContext(int width = 256, int height = 256);
void closeTestEsContext();

// Sets or clears an environment variable for the rest of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_;
    std::string old_;
    bool hadOld_;
};
