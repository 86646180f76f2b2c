// Ctrl-C, Ctrl-Break and the console window's close as quit messages. The
// console calls the handler on a thread of its own; it only raises a flag,
// which the message queue reads.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/messages.h"
#include "platform/quit_signals_internal.h"

static std::atomic<int> quitRequests{0};
// The request as the signal a POSIX system would have sent for it.
static std::atomic<int> lastRequest{0};

static BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            lastRequest.store(SIGINT);
            quitRequests.store(1);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process as soon as this returns (and a few
            // seconds later in any case): wait here while the message loop
            // closes the show and puts the display mode back, which ends the
            // process and this thread with it.
            lastRequest.store(SIGTERM);
            quitRequests.store(1);
            Sleep(20000);
            return TRUE;
        default: return FALSE;
    }
}

void platformCatchQuitSignals() {
    // A program started with Ctrl-C turned off (a new process group) keeps
    // it off: adding a handler does not turn it back on.
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int platformQuitSignalReceived() { return lastRequest.load(); }

bool platformTakeQuitSignal() { return quitRequests.exchange(0) != 0; }
