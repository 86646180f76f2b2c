#pragma once
#include <cstdint>

// The viewer's set-up choices and the resulting screen size.
struct DemoConfigRecord {
    int32_t fullscreen = 0;      // 1: switched display mode, borderless window
    int32_t loop = 0;            // 1: soundtrack in loop mode
    int32_t antiAlias = 0;       // 1: 4-sample framebuffer (cleared when unsupported)
    int32_t modeIndex = -1;      // display mode number; -1 the current mode
    // A window of this size instead of the mode's (0 x 0: the mode's). A
    // window needs no display mode: any size the dialog allows that fits
    // the desktop will do, where full screen takes one the display offers.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t width = 0;           // drawable size in pixels
    int32_t height = 0;
    float aspect = 1.2f;         // picture aspect the viewer chose
    float aspectFactor = 0.75f;  // aspect / (16/9)
};
extern DemoConfigRecord DemoConfig;
