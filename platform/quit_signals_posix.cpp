// SIGINT and SIGTERM as quit messages: the handler only raises a flag, which
// the message queue reads.
#include <csignal>
#include <initializer_list>

#include "platform/messages.h"
#include "platform/quit_signals_internal.h"

static volatile std::sig_atomic_t quitSignalled = 0;
static volatile std::sig_atomic_t lastQuitSignal = 0;

static void onQuitSignal(int number) {
    lastQuitSignal = number;
    quitSignalled = 1;
}

void platformCatchQuitSignals() {
    for (int number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        sigaction(number, nullptr, &current);
        // An ignored signal stays ignored (a program started in the
        // background of a script, or under nohup).
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

int platformQuitSignalReceived() { return lastQuitSignal; }

bool platformTakeQuitSignal() {
    if (!quitSignalled) return false;
    quitSignalled = 0;
    return true;
}
