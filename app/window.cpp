#include "app/window.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/errors.h"
#include "app/gl/layer.h"
#include "app/render/render_video.h"
#include "platform/display.h"

DemoConfigRecord DemoConfig;
GlWindow bootstrapWindow;
GlWindow mainWindow;
int windowRecreating = 0;

static PlatformGlAttributes bootstrapAttributes(int depthBits) {
    // Any classic configuration will do: this context only answers which
    // extensions and entry points the driver has.
    PlatformGlAttributes attributes;
    attributes.colorBits = 24;
    attributes.alphaBits = 0;
    attributes.depthBits = depthBits;
    attributes.doubleBuffer = 1;
    return attributes;
}

static PlatformGlAttributes mainAttributes(int depthBits, int antiAlias) {
    PlatformGlAttributes attributes;
    attributes.colorBits = 24;
    attributes.alphaBits = 8;
    attributes.depthBits = depthBits;
    attributes.stencilBits = 0;
    attributes.doubleBuffer = 1;
    attributes.samples = antiAlias ? 4 : 0;
    return attributes;
}

// The window system may settle a window at another size than the mode's (a
// Wayland compositor gives a full-screen window its whole output and keeps
// the display's mode): the show is then drawn, and captured, for the size the
// drawable really has, and standard error says so once.
static void takeDrawableSize(PlatformWindow* window, const PlatformDisplayMode& mode, int fullscreen) {
    int width = 0, height = 0;
    platformDrawableSize(window, &width, &height);
    if (width <= 0 || height <= 0 || (width == DemoConfig.width && height == DemoConfig.height)) return;
    static bool said = false;
    if (!said) {
        std::fprintf(stderr, "TARN: %s %d x %d (%d bpp, %d Hz) was asked, the window has %d x %d; drawing for %d x %d\n",
                     fullscreen ? "full screen at" : "a window of", mode.width, mode.height, mode.bitsPerPixel,
                     mode.refreshRate, width, height, width, height);
        std::fflush(stderr);
        said = true;
    }
    DemoConfig.width = width;
    DemoConfig.height = height;
}

static PlatformWindow* makeWindow(const char* title, int x, int y, const PlatformDisplayMode& mode, int fullscreen,
                                  const PlatformGlAttributes& attributes, TarnWindowProc proc,
                                  PlatformWindowError* error) {
    return platformCreateGlWindow(title, fullscreen ? 0 : x, fullscreen ? 0 : y, mode.width, mode.height,
                                  fullscreen != 0, attributes, proc, error);
}

// A window the window system cannot make at all is warned about here, with
// the window system's reason on standard error, before the caller reports
// its own failure. Left to choose, a driver that makes no
// desktop context at all is asked for OpenGL ES 3.0 before that: GLES-only
// systems (small ARM boards, some compositors' EGL) offer nothing else, and
// the attributes then say which the window got.
static PlatformWindow* createWindow(const char* title, int x, int y, const PlatformDisplayMode& mode,
                                    int fullscreen, PlatformGlAttributes* attributes, TarnWindowProc proc,
                                    PlatformWindowError* error, bool esWhereNoDesktop) {
    PlatformWindow* window = makeWindow(title, x, y, mode, fullscreen, *attributes, proc, error);
    if (!window && esWhereNoDesktop && !attributes->es && *error != WINDOW_ERROR_DISPLAY_MODE) {
        PlatformGlAttributes es = *attributes;
        es.es = 1;
        PlatformWindowError esError = WINDOW_OK;
        window = makeWindow(title, x, y, mode, fullscreen, es, proc, &esError);
        if (window) {
            *attributes = es;
            *error = WINDOW_OK;
            std::fprintf(stderr, "TARN: the driver makes no desktop OpenGL context; drawing with OpenGL ES 3.0\n");
            std::fflush(stderr);
        }
    }
    if (!window && *error == WINDOW_ERROR_WINDOW) {
        // The warning's text is the one the show always gave; the window
        // system's own reason goes to standard error just before it, while
        // the box waits, so a log says why.
        const char* reason = platformWindowFailure();
        if (reason[0]) {
            std::fprintf(stderr, "TARN: the window system could not make the window: %s\n", reason);
            std::fflush(stderr);
        }
        showWarning("RegisterClass failed");
    }
    if (window) takeDrawableSize(window, mode, fullscreen);
    return window;
}

static PlatformDisplayMode sizeOnly(int width, int height) {
    PlatformDisplayMode mode{};
    mode.width = width;
    mode.height = height;
    mode.bitsPerPixel = 32;
    return mode;
}

// The display mode the windows are made for. A video render draws off
// screen at exactly the size it was asked for, whatever a display offers; a
// window of its own size needs no mode either.
static bool windowMode(int fullscreen, PlatformDisplayMode* mode) {
    if (AppState.frameSource == FRAME_SOURCE_RENDER) {
        *mode = sizeOnly(DemoConfig.width, DemoConfig.height);
        return true;
    }
    if (!fullscreen && DemoConfig.windowWidth > 0 && DemoConfig.windowHeight > 0) {
        *mode = sizeOnly(DemoConfig.windowWidth, DemoConfig.windowHeight);
        return true;
    }
    return platformGetDisplayMode(DemoConfig.modeIndex, mode);
}

PlatformWindow* tarnOpenWindow(int fullscreen, int depthBits, const char* title, int x, int y,
                               TarnWindowProc proc) {
    PlatformDisplayMode mode;
    if (!windowMode(fullscreen, &mode)) return nullptr;
    DemoConfig.width = mode.width;
    DemoConfig.height = mode.height;

    // The mode is switched before any window exists, so the context is made
    // for the display it will show on.
    if (fullscreen && platformSwitchDisplayMode(mode) != DISPLAY_CHANGE_SUCCESSFUL) return nullptr;
    platformShowCursor(!fullscreen);

    // The backend is settled here, with the first context, and the main
    // window's is made for the same.
    PlatformGlAttributes attributes = bootstrapAttributes(depthBits);
    attributes.es = tglLayer.choice == TGL_BACKEND_ES;
    PlatformWindowError error = WINDOW_OK;
    PlatformWindow* window = createWindow(title, x, y, mode, fullscreen, &attributes, proc, &error,
                                          tglLayer.choice == TGL_BACKEND_AUTOMATIC);
    if (!window) return nullptr;
    tglLayer.es = attributes.es;
    bootstrapWindow.window = window;
    bootstrapWindow.attributes = attributes;
    return window;
}

int tarnReopenWindow(int fullscreen, int depthBits, const char* title, int x, int y, TarnWindowProc proc,
                     int antiAlias) {
    if (bootstrapWindow.window) {
        windowRecreating = 1;
        platformDestroyWindow(bootstrapWindow.window);
        windowRecreating = 0;
        bootstrapWindow.window = nullptr;
    }

    PlatformDisplayMode mode;
    if (!windowMode(fullscreen, &mode)) return 0;

    PlatformGlAttributes attributes = mainAttributes(depthBits, antiAlias);
    attributes.es = tglLayer.es;
    PlatformWindowError error = WINDOW_OK;
    PlatformWindow* window = createWindow(title, x, y, mode, fullscreen, &attributes, proc, &error, false);
    if (!window) {
        if (error == WINDOW_ERROR_PIXEL_FORMAT) {
            if (antiAlias)
                fatalError("Did not find any suitable pixelformats with multisampling, try without FSAA");
            else
                fatalError("Did not find any suitable pixelformats without multisampling, try with FSAA");
        }
        return 0;
    }
    mainWindow.window = window;
    mainWindow.attributes = attributes;
    return 1;
}

void tarnSwapBuffers() { platformSwapWindow(mainWindow.window); }

void tarnCheckAlphaChannel() {
    GLint red = 0, green = 0, blue = 0, alpha = 0, stencil = 0;
    tglGetIntegerv(GL_RED_BITS, &red);
    tglGetIntegerv(GL_GREEN_BITS, &green);
    tglGetIntegerv(GL_BLUE_BITS, &blue);
    tglGetIntegerv(GL_ALPHA_BITS, &alpha);
    tglGetIntegerv(GL_STENCIL_BITS, &stencil);
    if (alpha == 0) fatalError("Failed to initialize 32bpp mode (framebuffer alpha channel is required)");
}

const char* tarnDisplayChangeName(int result) {
    switch (result) {
        case DISPLAY_CHANGE_RESTART: return "DISP_CHANGE_RESTART";
        case DISPLAY_CHANGE_BADFLAGS: return "DISP_CHANGE_BADFLAGS";
        case DISPLAY_CHANGE_FAILED: return "DISP_CHANGE_FAILED";
        case DISPLAY_CHANGE_BADMODE: return "DISP_CHANGE_BADMODE";
        case DISPLAY_CHANGE_NOTUPDATED: return "DISP_CHANGE_NOTUPDATED";
        default: return "unknown error";
    }
}

void tarnCloseWindow() {
    // Restored while the window is still there: leaving full screen is where
    // the window system says whether the desktop's mode came back.
    int restored = DISPLAY_CHANGE_SUCCESSFUL;
    if (DemoConfig.fullscreen == 1) restored = platformRestoreDisplayMode();
    if (mainWindow.window) {
        PlatformWindow* window = mainWindow.window;
        // Cleared first: a report from inside the teardown must not close it twice.
        mainWindow.window = nullptr;
        // The ES backend's buffers live in the context going now.
        if (tglLayer.es) esBackendClose();
        platformMakeCurrent(nullptr);
        platformDestroyWindow(window);
    }
    platformShowCursor(true);
    if (restored != DISPLAY_CHANGE_SUCCESSFUL)
        showWarningf("Error restoring display mode: %s", tarnDisplayChangeName(restored));
}
