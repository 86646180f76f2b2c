#pragma once
// Windows with an OpenGL context. Choosing a pixel format is creating the
// context with the attributes below; the window comes with its context
// current, or not at all.

struct PlatformWindow;
struct PlatformMessage;

// Called for every message of a window, from platformDispatchMessage and
// synchronously from platformDestroyWindow (a "destroyed" message).
typedef void (*PlatformWindowProc)(PlatformWindow* window, const PlatformMessage& message);

struct PlatformGlAttributes {
    int colorBits = 24;      // red + green + blue, 8 each
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 0;
    int doubleBuffer = 1;
    int samples = 0;         // 0: no multisampling; 4: a 4-sample buffer
    int es = 0;              // 1: an OpenGL ES 3.0 context instead of desktop GL's
};

enum PlatformWindowError {
    WINDOW_OK = 0,
    WINDOW_ERROR_WINDOW,        // the window itself could not be made
    WINDOW_ERROR_PIXEL_FORMAT,  // no framebuffer configuration has the attributes
    WINDOW_ERROR_CONTEXT,       // the context could not be made or made current
    WINDOW_ERROR_DISPLAY_MODE,  // the display refused to go full screen in the switched mode
};

// Full screen: a borderless window covering the display at x, y = 0, 0 in the
// switched mode (platformSwitchDisplayMode); the display really switches
// here, and a refusal fails the window. Windowed: a decorated window whose
// client area is width x height at x, y. Either way the window system may
// settle on another size: platformDrawableSize says what the window has.
PlatformWindow* platformCreateGlWindow(const char* title, int x, int y, int width, int height,
                                       bool fullscreen, const PlatformGlAttributes& attributes,
                                       PlatformWindowProc proc, PlatformWindowError* error);
// Asked before each window's context is made (null, as the program runs:
// nothing stands in the way). Tests put a stand-in here to play a driver
// that makes no desktop GL context, or none at all: anything but WINDOW_OK
// fails the window with that error, as the driver's refusal would.
typedef PlatformWindowError (*PlatformContextGate)(const PlatformGlAttributes& attributes);
void platformUseContextGate(PlatformContextGate gate);

// What the window system said when the last platformCreateGlWindow failed,
// in its own words (SDL's "Could not load EGL library"); empty when it said
// nothing or the last window was made. Valid until the next window.
const char* platformWindowFailure();

// Sends the window's procedure a "destroyed" message, then releases the
// context and the window.
void platformDestroyWindow(PlatformWindow* window);
bool platformMakeCurrent(PlatformWindow* window);   // null: no context current
void platformSwapWindow(PlatformWindow* window);
const char* platformWindowTitle(PlatformWindow* window);
void platformWindowPosition(PlatformWindow* window, int* x, int* y);
void platformDrawableSize(PlatformWindow* window, int* width, int* height);
unsigned long platformNativeWindowId(PlatformWindow* window);  // X11 window id, 0 elsewhere

// What the context actually got (GL_SAMPLES may be read through GL too).
int platformContextSamples(PlatformWindow* window);

void* platformGetProcAddress(const char* name);
// The window system's entry point that chooses a multisampled pixel format,
// whose presence says the driver can give one: glXChooseFBConfig on X11
// (pixel_format_x11.cpp), wglChoosePixelFormatARB on Windows
// (pixel_format_win32.cpp), none in a web page (pixel_format_web.cpp).
extern const char* const kPlatformPixelFormatChooser;
void platformShowCursor(bool visible);

// Name of the window system driver in use ("x11", "offscreen", ...), or
// null when no window system is connected.
const char* platformVideoDriver();
