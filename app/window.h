#pragma once
#include "platform/window.h"

// One window with its OpenGL context.
struct GlWindow {
    PlatformWindow* window = nullptr;
    PlatformGlAttributes attributes{};   // what the context was asked for
};
extern GlWindow bootstrapWindow;
extern GlWindow mainWindow;

// 1 only while the bootstrap window is being destroyed: the window
// procedure then does not end the program.
extern int windowRecreating;

typedef PlatformWindowProc TarnWindowProc;

// Enumerates DemoConfig.modeIndex (or takes a window's own size), sets
// DemoConfig.width/height from it,
// switches the display in full screen, hides or shows the cursor and opens
// the bootstrap window with a first context. Null on failure.
PlatformWindow* tarnOpenWindow(int fullscreen, int depthBits, const char* title, int x, int y,
                               TarnWindowProc proc);
// Replaces the bootstrap window by the main window (8 alpha bits, optionally
// 4 samples). 1 when its context is current, 0 on failure; no framebuffer
// configuration with the attributes is fatal.
int tarnReopenWindow(int fullscreen, int depthBits, const char* title, int x, int y,
                     TarnWindowProc proc, int antiAlias);
void tarnSwapBuffers();
// Fatal when the current framebuffer has no alpha bits.
void tarnCheckAlphaChannel();
// Releases the main window and context, shows the cursor, restores a
// switched display mode (a failed restore is a warning).
void tarnCloseWindow();
// Name of a display-change result in the restore warning.
const char* tarnDisplayChangeName(int result);
