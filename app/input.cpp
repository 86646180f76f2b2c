#include "app/input.h"

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/window.h"

InputStateRecord InputState{};

void tarnWindowProc(PlatformWindow* window, const PlatformMessage& message) {
    InputState.lastMessage = message.type;
    InputState.lastWParam = message.wParam;
    InputState.lastLParam = message.lParam;

    switch (message.type) {
        case MSG_WINDOW_DESTROYED:
            // Replacing the bootstrap window is part of the start-up, not an end.
            if (!windowRecreating) platformPostQuit();
            break;
        case MSG_KEY_DOWN:
            switch (message.wParam) {
                case KEY_ESCAPE:
                    AppState.quitRequested++;
                    break;
                default:
                    break;
            }
            break;
        case MSG_MOUSE_MOVE:
            InputState.mouseButtons = message.wParam;
            InputState.mousePosition.x = float(double(message.lParam & 0xFFFF) / DemoConfig.width);
            InputState.mousePosition.y = float(double(message.lParam >> 16) / DemoConfig.height);
            InputState.mousePosition.z = 0.0f;
            break;
        default:
            break;
    }
}
