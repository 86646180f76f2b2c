#pragma once
// Internal to the platform layer: the system's stop requests (SIGINT and
// SIGTERM on POSIX, Ctrl-C and the console's close on Windows) that the
// message queue turns into quit messages once platformCatchQuitSignals ran.

// True once for each stop request that came in since the last call.
bool platformTakeQuitSignal();
