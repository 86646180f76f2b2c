// POSIX (with Linux's parent-death signal): fork and exec for children,
// pipes, poll and sigaction.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// The child's side of platformSpawn, between fork and exec: only calls that
// are safe in a copy of a process with threads, nothing that allocates.
[[noreturn]] static void startChild(const char* file, const char* const* argv, const PlatformSpawnOptions& options,
                                    const int* wanted, pid_t parent, int failurePipe) {
    // Nothing we start outlives us: a parent killed outright (SIGKILL)
    // takes its stretches and their encoders with it. SIGTERM, so that an
    // encoder still finishes the file it writes. Checked against the parent
    // having gone already, before the request took hold.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (options.ownProcessGroup) setpgid(0, 0);
    // Default SIGPIPE handling (ours, ignored, would otherwise carry over)
    // and nothing blocked. The stop signals we catch start at their defaults
    // anyway; one ignored when we started (nohup) stays ignored here too.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(SIGPIPE, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Descriptors 0 to 3 as asked: each first copied out of the way, so that
    // one target never overwrites another's source. Every other descriptor
    // is close-on-exec and stays behind.
    int copies[4];
    for (int target = 0; target < 4; target++)
        copies[target] = wanted[target] >= 0 ? fcntl(wanted[target], F_DUPFD_CLOEXEC, 10) : -1;
    for (int target = 0; target < 4; target++)
        if (copies[target] >= 0) dup2(copies[target], target);   // dup2 clears close-on-exec on the target
    execve(file, const_cast<char* const*>(argv), environ);
    const int error = errno;
    ssize_t ignored = write(failurePipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

bool platformSpawn(const char* const* argv, const PlatformSpawnOptions& options, PlatformChild* child, char* reason,
                   std::size_t reasonSize) {
    // Found on PATH here, before the fork: the child only executes.
    std::string file = argv[0];
    if (file.find('/') == std::string::npos && !platformFindOnPath(argv[0], &file)) {
        std::snprintf(reason, reasonSize, "cannot start %s: it is not on PATH", argv[0]);
        return false;
    }
    int inputRead = -1, inputWrite = -1;
    if (options.inputPipe && !platformPipe(&inputRead, &inputWrite)) {
        std::snprintf(reason, reasonSize, "no pipe for %s: %s", argv[0], std::strerror(errno));
        return false;
    }
    int failureRead = -1, failureWrite = -1;
    if (!platformPipe(&failureRead, &failureWrite)) {
        platformCloseFd(inputRead);
        platformCloseFd(inputWrite);
        std::snprintf(reason, reasonSize, "no pipe for %s: %s", argv[0], std::strerror(errno));
        return false;
    }
    const int wanted[4] = {inputRead, options.outputFd, options.errorFd, options.extraFd};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) startChild(file.c_str(), argv, options, wanted, parent, failureWrite);
    const int forkError = errno;
    close(failureWrite);
    platformCloseFd(inputRead);
    int error = pid < 0 ? forkError : 0;
    if (pid > 0) {
        // The pipe ends at the exec (close-on-exec) or carries why it failed.
        int said = 0;
        if (platformRead(failureRead, &said, sizeof said) == long(sizeof said)) {
            error = said;
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    close(failureRead);
    if (error != 0) {
        platformCloseFd(inputWrite);
        std::snprintf(reason, reasonSize, "cannot start %s: %s", argv[0], std::strerror(error));
        return false;
    }
    child->pid = pid;
    child->input = inputWrite;
    return true;
}

void platformCloseChildInput(PlatformChild* child) {
    if (child->input >= 0) close(child->input);
    child->input = -1;
}

int platformWaitChild(PlatformChild* child) {
    platformCloseChildInput(child);
    if (child->pid <= 0) return -1;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(child->pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    child->pid = -1;
    if (got < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void platformSignalChild(const PlatformChild& child, int signalNumber) {
    if (child.pid > 0) kill(child.pid, signalNumber);
}

bool platformFindOnPath(const char* name, std::string* found) {
    const char* path = std::getenv("PATH");
    if (!path || !*path) path = "/usr/local/bin:/usr/bin:/bin";
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the working folder. (Built without assigning a
        // literal to a string, which GCC 12 wrongly warns about, -Wrestrict.)
        std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            if (found) *found = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

int platformProcessorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

bool platformWriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, at, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

bool platformWriteAllUnlessStopped(int fd, const void* data, std::size_t size) {
    // Non-blocking, and waited on in short steps: a blocking write to a
    // reader that takes nothing would wait for ever once the one signal that
    // could interrupt it had come (between a check and the write) and gone.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        if (platformStopSignal() != 0) {
            errno = EINTR;
            return false;
        }
        ssize_t written = write(fd, at, size);
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                struct pollfd polled = {fd, POLLOUT, 0};
                poll(&polled, 1, 100);
                continue;
            }
            if (errno == EINTR) continue;
            return false;
        }
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

std::string platformReadLog(std::FILE* log) {
    std::string text;
    if (!log) return text;
    std::fflush(log);
    std::rewind(log);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, log)) > 0) text.append(buffer, got);
    return text;
}

std::string platformToolComplaint(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos) end = log.size();
        if (end > start) lines.push_back(log.substr(start, std::min<std::size_t>(end - start, 300)));
        start = end + 1;
    }
    if (lines.empty()) return "";
    // The last line, and before it the last two other lines that name an
    // error, each said once, in the order written.
    std::vector<std::string> said = {lines.back()};
    for (std::size_t k = lines.size() - 1; k-- > 0 && said.size() < 3;) {
        const std::string& line = lines[k];
        const bool error = line.find("rror") != std::string::npos || line.find("No space") != std::string::npos ||
                           line.find("denied") != std::string::npos;
        bool seen = false;
        for (const std::string& other : said) seen = seen || other == line;
        if (error && !seen) said.insert(said.begin(), line);
    }
    std::string text;
    for (const std::string& line : said) text += (text.empty() ? "" : " | ") + line;
    return text;
}

static std::vector<const char*> argumentVector(const std::vector<std::string>& argv) {
    std::vector<const char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

int platformRunTool(const std::vector<std::string>& argv, std::string* output, std::string* complaint,
                    bool* stopped) {
    if (stopped) *stopped = false;
    const int signalsBefore = platformStopSignalCount();
    // Its output and messages come through pipes (no temporary file, which
    // a missing $TMPDIR would lose), read while it runs so that it never
    // waits on a full pipe.
    int outRead = -1, outWrite = -1, errRead = -1, errWrite = -1;
    if (!platformPipe(&outRead, &outWrite) || !platformPipe(&errRead, &errWrite)) {
        for (int fd : {outRead, outWrite, errRead, errWrite}) platformCloseFd(fd);
        if (complaint) *complaint = "no pipe for " + argv[0];
        return -1;
    }
    PlatformSpawnOptions options;
    options.outputFd = outWrite;
    options.errorFd = errWrite;
    options.ownProcessGroup = true;
    PlatformChild child;
    char reason[512];
    std::vector<const char*> pointers = argumentVector(argv);
    const bool started = platformSpawn(pointers.data(), options, &child, reason, sizeof reason);
    platformCloseFd(outWrite);
    platformCloseFd(errWrite);
    std::string said, errors;
    int fds[2] = {outRead, errRead};
    bool told = false;
    while (started && (fds[0] >= 0 || fds[1] >= 0)) {
        // A stop signal that comes while it runs ends it (its pipes with it).
        if (platformStopSignalCount() != signalsBefore && !told) {
            kill(child.pid, SIGTERM);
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
    if (complaint) *complaint = started ? platformToolComplaint(errors) : reason;
    return code;
}

bool platformPipe(int* readEnd, int* writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    *readEnd = ends[0];
    *writeEnd = ends[1];
    return true;
}

void platformCloseFd(int fd) {
    if (fd >= 0) close(fd);
}

void platformKeepFromChildren(int fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

bool platformWaitInput(const int* fds, int count, int timeoutMs, bool* readable) {
    struct pollfd polled[64];
    if (count > 64) count = 64;
    for (int i = 0; i < count; i++) {
        polled[i].fd = fds[i];
        polled[i].events = POLLIN;
        polled[i].revents = 0;
        readable[i] = false;
    }
    int ready = poll(polled, nfds_t(count), timeoutMs);
    if (ready < 0) return false;
    for (int i = 0; i < count; i++) readable[i] = fds[i] >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR));
    return true;
}

long platformRead(int fd, void* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return long(got);
}

static std::atomic<int> stopSignal{0};
static std::atomic<int> stopSignals{0};

static void onStopSignal(int number) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, number);
    stopSignals.fetch_add(1);
}

void platformCatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a child's progress or a blocked write to the
    // encoder returns, so the signal is seen at once.
    action.sa_flags = 0;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        // An ignored signal stays ignored, as the show's own set-up keeps it:
        // a render started under nohup goes on when the terminal closes.
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

int platformStopSignal() { return stopSignal.load(); }

int platformStopSignalCount() { return stopSignals.load(); }
int platformFinishChild(PlatformChild* child) {
    platformCloseChildInput(child);
    if (child->pid <= 0) return -1;
    // Polled, not a blocking wait, to see the child suspended.
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(child->pid, &status, WNOHANG | WUNTRACED);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            child->pid = -1;
            return -1;
        }
        if (got == child->pid && !WIFSTOPPED(status)) {
            child->pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (got == child->pid && stopSignal.load() != 0) kill(child->pid, SIGCONT);
        struct timespec pause = {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

bool platformIsTerminal(int fd) { return isatty(fd) == 1; }
