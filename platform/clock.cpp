/*
 * Measures elapsed milliseconds on a steady clock from the first platformMilliseconds call, and
 * sleeps the calling thread for positive durations only.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

double platformMilliseconds() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double, std::milli>(steady_clock::now() - start).count();
}

void platformSleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
