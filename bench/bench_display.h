// Benchmarks open the show's window on a stand-in display that offers one
// mode of the size they want, windowed: no dialog and no mode switch get
// between them and the X server.
#pragma once

#include "app/demo_config.h"
#include "platform/display.h"
#include "stand_ins/scripted_display.h"

inline void useBenchDisplay(int width, int height) {
    static PlatformDisplayMode mode{"bench", 0, 0, 32, 60};
    static PlatformScriptedDisplay display;
    mode.width = width;
    mode.height = height;
    display.modes = &mode;
    display.modeCount = 1;
    platformUseScriptedDisplay(&display);
    DemoConfig.fullscreen = 0;
    DemoConfig.modeIndex = 0;
}
