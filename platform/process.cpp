// POSIX: posix_spawnp for children, pipes, poll and sigaction.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Starts and supervises child programs and gives the descriptor, signal and file helpers that such
// a run needs. platformSpawn fills a PlatformChild, whose input end the caller feeds through
// platformWriteAll; platformWaitChild closes that end, collects the exit status and clears the
// pid. Stop signals are only recorded in stopSignal by a handler, for the caller to poll through
// platformStopSignal.
extern char** environ;

bool platformSpawn(const char* const* argv, const PlatformSpawnOptions& options, PlatformChild* child, char* reason,
                   std::size_t reasonSize) {
    int inputRead = -1, inputWrite = -1;
    if (options.inputPipe && !platformPipe(&inputRead, &inputWrite)) {
        std::snprintf(reason, reasonSize, "no pipe for %s: %s", argv[0], std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so the child keeps descriptors 0 to 3 as set here
    // while the pipe's original ends vanish at exec. A leftover write end in the child would keep
    // it from ever seeing the end of its own input.
    if (inputRead >= 0) posix_spawn_file_actions_adddup2(&actions, inputRead, 0);
    if (options.outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.outputFd, 1);
    if (options.errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.errorFd, 2);
    if (options.extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.extraFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.ownProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setflags(&attributes, flags);
    // Group 0 means a new group numbered after the child's pid; it takes effect only with the flag
    // set above.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with default signal handling (our ignored SIGPIPE
    // would otherwise carry over) and nothing blocked.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    pid_t pid = -1;
    // The spawn call returns its error number instead of setting errno, hence strerror(error)
    // below.
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copy. Keeping ours open would leave the pipe with a reader after the
    // child died, and writes would block when it filled instead of failing with EPIPE.
    if (inputRead >= 0) close(inputRead);
    if (error != 0) {
        if (inputWrite >= 0) close(inputWrite);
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
    // Close first: a child that reads until the end of its input would otherwise never finish, and
    // the wait below would hang.
    platformCloseChildInput(child);
    if (child->pid <= 0) return -1;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(child->pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Once reaped, the pid may be given to another process; clearing it keeps platformSignalChild
    // from hitting a stranger and makes a second wait return -1.
    child->pid = -1;
    if (got < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) reports 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void platformSignalChild(const PlatformChild& child, int signalNumber) {
    if (child.pid > 0) kill(child.pid, signalNumber);
}

bool platformFindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path || !*path) path = "/usr/local/bin:/usr/bin:/bin";
    std::string folders = path;
    std::size_t start = 0;
    // The <= lets a trailing colon count as an empty entry: for "/bin:" the second round has start
    // 5, equal to the size, and tries ".". After the last entry start is size + 1 and the loop
    // ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the working folder. (Built without assigning a
        // literal to a string, which GCC 12 wrongly warns about, -Wrestrict.)
        std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
        candidate += '/';
        candidate += name;
        struct stat info;
        // The regular-file test matters because folders usually pass X_OK as well.
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool platformOwnProgram(char* out, std::size_t size) {
    if (size == 0) return false;
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    // readlink adds no terminator and cuts silently, so a completely filled buffer is treated as
    // cut. With size 16 it may return 15, which is refused; 14 is accepted.
    if (length <= 0 || std::size_t(length) >= size - 1) return false;
    out[length] = 0;
    return true;
}

int platformProcessorCount() {
    cpu_set_t set;
    // The affinity mask counts what this process may use: pinned to 2 of 8 processors, it gives 2.
    // The online count is the fallback.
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
        // A pipe may take only part: if 60 of 100 bytes go out, the next round sends 40 from
        // offset 60.
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

bool platformPipe(int* readEnd, int* writeEnd) {
    int ends[2];
    // The flag is set as the pipe is made, leaving no moment in which a program started by another
    // thread could inherit the ends.
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    *readEnd = ends[0];
    *writeEnd = ends[1];
    return true;
}

void platformCloseFd(int fd) {
    if (fd >= 0) close(fd);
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
    // A hang-up or error counts as readable so that the caller goes on to read and learns of the
    // end. On a timeout the result is still true, with every entry false.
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

static void onStopSignal(int number) {
    int none = 0;
    // Swaps only while the value is still 0, so the first signal stays: SIGINT (2) followed by
    // SIGTERM (15) leaves 2.
    stopSignal.compare_exchange_strong(none, number);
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

bool platformIsTerminal(int fd) { return isatty(fd) == 1; }

bool platformCanWriteFile(const char* path, char* reason, std::size_t reasonSize) {
    struct stat info;
    if (stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            std::snprintf(reason, reasonSize, "%s is a folder", path);
            return false;
        }
        if (access(path, W_OK) != 0) {
            std::snprintf(reason, reasonSize, "cannot write %s: %s", path, std::strerror(errno));
            return false;
        }
        return true;
    }
    std::string folder = path;
    const std::size_t slash = folder.rfind('/');
    // "clip.mp4" gives ".", "/clip.mp4" gives "/" and "/tmp/a/clip.mp4" gives "/tmp/a".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::snprintf(reason, reasonSize, "cannot write %s: no folder %s", path, folder.c_str());
        return false;
    }
    // Creating an entry in a folder takes both write and search permission on it.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        std::snprintf(reason, reasonSize, "cannot write %s: %s", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool platformMakeTempFolder(std::string* path, const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp writes the chosen characters over the X's in place, so pattern then holds the real
    // name; *path is left alone on failure.
    if (!mkdtemp(pattern.data())) return false;
    *path = pattern;
    return true;
}

void platformRemoveFolder(const std::string& path) {
    if (path.empty()) return;
    if (DIR* folder = opendir(path.c_str())) {
        while (struct dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            unlink((path + "/" + entry->d_name).c_str());
        }
        closedir(folder);
    }
    // rmdir takes only an empty folder, so one that still holds a subfolder stays, without its
    // files.
    rmdir(path.c_str());
}

std::string platformAbsolutePath(const std::string& path) {
    // Given a null buffer, realpath allocates the result, which is freed here after copying. It
    // fails for a path that does not exist, which then comes back unchanged.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

void platformRemoveFile(const char* path) { unlink(path); }
