#pragma once
#include <cstdint>
#include "platform/messages.h"

// A point of the window (the engine's Vec3 lies a layer above this one).
struct InputPoint {
    float x, y, z;
};

// The most recent message and the mouse, as the window procedure saw them.
struct InputStateRecord {
    int32_t lastMessage;
    uint32_t lastWParam;
    uint32_t lastLParam;
    InputPoint mousePosition;   // 0..1 across DemoConfig.width / height; z = 0
    uint32_t mouseButtons;  // button flags of the last mouse move
};
extern InputStateRecord InputState;

// The window procedure of both windows: ends the loop when the main window
// goes away, Escape quits, Pause / Page Up / Page Down / Home drive the demo
// clock, mouse moves are recorded.
void tarnWindowProc(PlatformWindow* window, const PlatformMessage& message);
