#include "gl_context.h"

#include <cstdlib>
#include <cstring>

#include "app/demo_config.h"
#include "app/extensions.h"
#include "app/gl/layer.h"
#include "app/input.h"
#include "app/window.h"
#include "platform/display.h"
#include "platform/window.h"
#include "stand_ins/scripted_display.h"
#include "support/environment.h"

static PlatformDisplayMode testMode;
static PlatformScriptedDisplay testDisplay;

bool openTestGlContext(int width, int height, int antiAlias, TglBackendChoice gl) {
    recordReports();
    testMode = PlatformDisplayMode{"test", width, height, 32, 60};
    testDisplay = PlatformScriptedDisplay{};
    testDisplay.modes = &testMode;
    testDisplay.modeCount = 1;
    platformUseScriptedDisplay(&testDisplay);
    DemoConfig.fullscreen = 0;
    DemoConfig.modeIndex = 0;
    DemoConfig.antiAlias = antiAlias;
    tglLayer.choice = gl == TGL_BACKEND_AUTOMATIC ? testGlBackend() : gl;
    if (!tarnOpenWindow(0, 16, "TARN", 0, 0, tarnWindowProc)) return false;
    tarnInitExtensions();
    // A run for ES that drew on desktop GL would pass as the desktop run.
    if (tglLayer.choice == TGL_BACKEND_ES && !tglLayer.es) return false;
    return mainWindow.window != nullptr;
}

void closeTestGlContext() {
    tarnCloseWindow();
    platformUseScriptedDisplay(nullptr);
}

TglBackendChoice testGlBackend() {
    const char* gl = std::getenv("TARN_TEST_GL");
    return gl && std::strcmp(gl, "es") == 0 ? TGL_BACKEND_ES : TGL_BACKEND_AUTOMATIC;
}

static PlatformWindow* esWindow;

bool openTestEsContext(int width, int height) {
    recordReports();
    PlatformGlAttributes attributes;
    attributes.es = 1;
    attributes.depthBits = 24;
    esWindow = platformCreateGlWindow("TARN ES", 0, 0, width, height, false, attributes, nullptr, nullptr);
    return esWindow != nullptr;
}

void closeTestEsContext() {
    platformDestroyWindow(esWindow);
    esWindow = nullptr;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    testSetEnvironment(name, value);
}

ScopedEnv::~ScopedEnv() {
    testSetEnvironment(name_.c_str(), hadOld_ ? old_.c_str() : nullptr);
}
