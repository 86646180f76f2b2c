#pragma once
// Wall-clock time for the engine: a monotonic millisecond clock and sleep.

double platformMilliseconds();   // monotonic, since an arbitrary start, fractional
void platformSleep(int milliseconds);
