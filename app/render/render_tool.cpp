#include "app/render/render_tool.h"

#include <csignal>
#include <cstdio>

#include "platform/process.h"

bool tarnHaveTool(const char* name, char* reason, std::size_t reasonSize) {
    if (platformFindOnPath(name)) return true;
    std::snprintf(reason, reasonSize, "%s is missing: it is not on PATH (bash scripts/install.sh installs it)", name);
    return false;
}

std::vector<const char*> tarnArgumentVector(const std::vector<std::string>& argv) {
    std::vector<const char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

// The last non-empty line of a text.
static std::string lastLineOf(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0) {
        while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) end--;
        std::size_t start = end;
        while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') start--;
        if (end > start) return text.substr(start, end - start);
        end = start;
    }
    return "";
}

int tarnRunTool(const std::vector<std::string>& argv, std::string* output, std::string* lastError, bool* stopped) {
    const int signalsBefore = platformStopSignalCount();
    // Its output and messages come through pipes (no temporary file, which
    // a missing $TMPDIR would lose), read while it runs so that it never
    // waits on a full pipe.
    int outRead = -1, outWrite = -1, errRead = -1, errWrite = -1;
    if (!platformPipe(&outRead, &outWrite) || !platformPipe(&errRead, &errWrite)) {
        for (int fd : {outRead, outWrite, errRead, errWrite}) platformCloseFd(fd);
        if (lastError) *lastError = "no pipe for " + argv[0];
        return -1;
    }
    PlatformSpawnOptions options;
    options.outputFd = outWrite;
    options.errorFd = errWrite;
    options.ownProcessGroup = true;
    PlatformChild child;
    char reason[512];
    std::vector<const char*> pointers = tarnArgumentVector(argv);
    const bool started = platformSpawn(pointers.data(), options, &child, reason, sizeof reason);
    platformCloseFd(outWrite);
    platformCloseFd(errWrite);
    std::string said, errors;
    int fds[2] = {outRead, errRead};
    bool told = false;
    while (started && (fds[0] >= 0 || fds[1] >= 0)) {
        if (platformStopSignalCount() != signalsBefore && !told) {
            platformSignalChild(child, SIGTERM);   // the tool ends, its pipes with it
            told = true;
        }
        bool readable[2] = {};
        if (!platformWaitInput(fds, 2, 100, readable)) continue;
        for (int k = 0; k < 2; k++) {
            if (!readable[k]) continue;
            char buffer[4096];
            const long got = platformRead(fds[k], buffer, sizeof buffer);
            if (got <= 0) {
                platformCloseFd(fds[k]);
                fds[k] = -1;
            } else {
                (k == 0 ? said : errors).append(buffer, std::size_t(got));
            }
        }
    }
    for (int fd : fds) platformCloseFd(fd);
    const int code = started ? platformWaitChild(&child) : -1;
    if (stopped) *stopped = told;
    if (output) *output = said;
    if (lastError) *lastError = started ? lastLineOf(errors) : reason;
    return code;
}
