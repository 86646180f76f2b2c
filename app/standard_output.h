#pragma once
// The end of a command that prints on standard output (--help, --version,
// --split): what it printed is only there once the output is flushed and
// closed, and a write that failed (a full disk, a device that takes nothing)
// must not end as a success.

// Flushes and closes standard output. Returns `status`, or, when the output
// could not be written, 1 (or `status` when it was a failure already) after
// one line on standard error that begins with `program`.
int tarnFinishStandardOutput(const char* program, int status);
