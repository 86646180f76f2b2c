#include "stand_ins/context_gate.h"

static StandInContextGate* current = nullptr;

static PlatformWindowError ask(const PlatformGlAttributes& attributes) {
    if (!current) return WINDOW_OK;
    if (attributes.es) {
        current->esAsked++;
        return current->es ? WINDOW_OK : current->refusal;
    }
    current->desktopAsked++;
    return current->desktop ? WINDOW_OK : current->refusal;
}

void useStandInContextGate(StandInContextGate* gate) {
    current = gate;
    platformUseContextGate(gate ? ask : nullptr);
}
