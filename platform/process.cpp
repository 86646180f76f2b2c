// POSIX (with Linux's parent-death signal): fork and exec for children,
// pipes, poll and sigaction.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    // Default signal handling (our ignored SIGPIPE would otherwise carry
    // over) and nothing blocked.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(number, &defaults, nullptr);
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
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int platformStopSignal() { return stopSignal.load(); }

int platformStopSignalCount() { return stopSignals.load(); }

bool platformIsTerminal(int fd) { return isatty(fd) == 1; }
