#pragma once
// The outside tools the render runs to their end (ffprobe, and ffmpeg for a
// join), started from an argument vector, never through a shell.
#include <cstddef>
#include <string>
#include <vector>

// Runs a tool (argv[0] on PATH) to its end: its exit code, its standard
// output in `output` (when given) and the last line of its standard error in
// `lastError`. A stop signal (Ctrl-C, SIGTERM) that comes while it runs
// ends the tool too; `stopped` (when given) then says so.
int tarnRunTool(const std::vector<std::string>& argv, std::string* output, std::string* lastError,
                bool* stopped = nullptr);
// "ffmpeg is missing (...)" when a tool is not on PATH.
bool tarnHaveTool(const char* name, char* reason, std::size_t reasonSize);
// The argument vector of a child process: pointers into `argv`, null-ended.
std::vector<const char*> tarnArgumentVector(const std::vector<std::string>& argv);
