#pragma once
// Runs a render command line (--render, --join, --split; see
// app/render_options.h) and returns the program's exit code: 0, 1 after a
// failure, 2 for a bad command line, 128 + a signal that stopped it.
int tarnRunRenderMode(int argc, char** argv);
