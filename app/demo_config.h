#pragma once
#include <cstdint>

// The viewer's set-up choices and the resulting screen size.
struct DemoConfigRecord {
    int32_t fullscreen = 0;      // 1: switched display mode, borderless window
    int32_t loop = 0;            // 1: soundtrack in loop mode
    int32_t antiAlias = 0;       // 1: 4-sample framebuffer (cleared when unsupported)
    int32_t modeIndex = -1;      // display mode number; -1 the current mode
    int32_t width = 0;           // drawable size in pixels
    int32_t height = 0;
    float aspect = 1.2f;         // picture aspect the viewer chose
    float aspectFactor = 0.75f;  // aspect / (16/9)
};
extern DemoConfigRecord DemoConfig;
