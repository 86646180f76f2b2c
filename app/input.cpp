#include "app/input.h"

#include <cmath>

#include "app/app_state.h"
#include "app/demo_config.h"
#include "app/window.h"
#include "sound/music.h"
#include "sound/ticks.h"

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
                    if (tarnTickCount > 0) tarnWriteTicks();
                    AppState.quitRequested++;
                    break;
                case KEY_PAUSE:
                    // A frozen clock runs again from the instant it held, where
                    // every frozen reading has kept the stream.
                    if (MusicState.frozenTime == 0.0f) MusicState.frozenTime = tarnMusicGetTime();
                    else MusicState.frozenTime = 0.0f;
                    break;
                case KEY_PAGE_UP:
                    if (MusicState.frozenTime == 0.0f) tarnMusicSetTime(float(std::floor(tarnMusicGetTime()) - 1.0));
                    else MusicState.frozenTime = float(double(MusicState.frozenTime) - 1.0 / 256.0);
                    break;
                case KEY_PAGE_DOWN:
                    if (MusicState.frozenTime == 0.0f) tarnMusicSetTime(float(std::floor(tarnMusicGetTime()) + 1.0));
                    else MusicState.frozenTime = float(double(MusicState.frozenTime) + 1.0 / 256.0);
                    break;
                case KEY_HOME:
                    tarnMusicSetTime(0.0f);
                    break;
                case KEY_INSERT:
                    tarnRecordTick();   // a full table ignores further ticks
                    break;
                // The developer panels; both start off, so the show is
                // unchanged until a developer asks. Repeats of a held key
                // would make the panel flicker, so only the first press counts.
                case KEY_F1:
                    if (message.lParam == 0) AppState.statsOverlayEnabled = !AppState.statsOverlayEnabled;
                    break;
                case KEY_F2:
                    if (message.lParam == 0) AppState.consoleOverlayEnabled = !AppState.consoleOverlayEnabled;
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
