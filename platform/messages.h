#pragma once
// The engine's message queue: drained without blocking by the message loop,
// each message dispatched to the procedure of its window.
#include <cstdint>

struct PlatformWindow;

enum PlatformMessageType {
    MSG_NONE = 0,
    MSG_QUIT,               // the loop should end (window closed, SIGINT/SIGTERM, platformPostQuit)
    MSG_WINDOW_DESTROYED,   // the window is going away (close box, or platformDestroyWindow)
    MSG_KEY_DOWN,           // wParam: PlatformKey; lParam: 1 for a key repeat, else 0
    MSG_MOUSE_MOVE,         // wParam: button flags; lParam: x in the low 16 bits, y in the high
    MSG_OTHER,              // anything else the window system reported
};

enum PlatformKey {
    KEY_OTHER = 0,
    KEY_ESCAPE,
    KEY_PAUSE,
    KEY_PAGE_UP,
    KEY_PAGE_DOWN,
    KEY_HOME,
    KEY_INSERT,
    KEY_F1,
    KEY_F2,
    KEY_RETURN,
};

enum PlatformMouseButton {
    MOUSE_LEFT = 0x01,
    MOUSE_RIGHT = 0x02,
    MOUSE_MIDDLE = 0x10,
};

struct PlatformMessage {
    PlatformWindow* window = nullptr;   // null for thread messages (quit)
    int type = MSG_NONE;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// Takes the oldest waiting message; false at once when there is none.
bool platformPeekMessage(PlatformMessage* out);
// Hands the message to its window's procedure (nothing for thread messages).
void platformDispatchMessage(const PlatformMessage& message);
// Queues a quit message for the loop.
void platformPostQuit();
// From now on SIGINT and SIGTERM each queue a quit message, so a running show
// shuts down as after Escape and puts the display back. Before this they end
// the program at once, as they end any program: nothing is open to undo.
void platformCatchQuitSignals();
// The last stop request that came in since platformCatchQuitSignals, as a
// signal number (SIGINT, SIGTERM; on Windows Ctrl-C and Ctrl-Break are
// SIGINT, the console's close SIGTERM), or 0 when none came. Taking the quit
// message does not forget it: a program told to stop waits on no box after.
int platformQuitSignalReceived();
