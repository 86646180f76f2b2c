#pragma once

// The command-line tail a GUI entry point would get: the arguments after the
// program name, joined by single blanks ("" when there are none). Writes at
// most `size` bytes including the terminator.
void tarnCommandLineTail(int argc, char** argv, char* tail, int size);
// Capture mode is on only for a tail of exactly "dw".
bool tarnIsCaptureTail(const char* tail);
