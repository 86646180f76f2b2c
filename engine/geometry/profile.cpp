// Profiling scopes and the engine's millisecond clock.
#include <cstdlib>

#include "engine/geometry/scratch.h"
#include "platform/clock.h"

// Keeps the open scopes as a linked stack of heap nodes with this pointer at the innermost one;
// begin pushes, end pops and frees, so scopes must close in reverse order.
static ProfileScope* profileTop = nullptr;

ProfileScope* tarnProfileBegin(const char* name) {
    auto* scope = static_cast<ProfileScope*>(std::malloc(sizeof(ProfileScope)));
    if (!scope) return nullptr;   // the stack simply misses this scope
    scope->name = name;
    scope->previous = profileTop;
    scope->startTime = tarnClock();
    profileTop = scope;
    return scope;
}

void tarnProfileEnd(ProfileScope* scope) {
    if (!scope) return;
    profileTop = scope->previous;
    std::free(scope);
}

const ProfileScope* tarnProfileTop() { return profileTop; }

int tarnClock() { return int(platformMilliseconds()); }

// Dividing by a double keeps the fraction: 1500 ms gives 1.5.
float tarnSecondsSince(int clockValue) { return float((tarnClock() - clockValue) / 1000.0); }
