// POSIX: posix_spawnp for children, pipes, poll and sigaction.
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
    if (inputRead >= 0) posix_spawn_file_actions_adddup2(&actions, inputRead, 0);
    if (options.outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.outputFd, 1);
    if (options.errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.errorFd, 2);
    if (options.extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.extraFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (options.ownProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setflags(&attributes, flags);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with default SIGPIPE handling (ours, ignored, would
    // otherwise carry over) and nothing blocked. The stop signals we catch
    // start at their defaults anyway; one ignored when we started (nohup)
    // stays ignored in the child too.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    pid_t pid = -1;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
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

int platformRunTool(const std::vector<std::string>& argv, std::string* output, std::string* complaint) {
    std::FILE* out = output ? std::tmpfile() : nullptr;
    std::FILE* err = std::tmpfile();
    PlatformSpawnOptions options;
    options.outputFd = out ? fileno(out) : -1;
    options.errorFd = err ? fileno(err) : -1;
    options.ownProcessGroup = true;
    PlatformChild child;
    char reason[512];
    std::vector<const char*> pointers = argumentVector(argv);
    int code = -1;
    if (platformSpawn(pointers.data(), options, &child, reason, sizeof reason)) {
        code = platformWaitChild(&child);
        if (complaint) *complaint = platformToolComplaint(platformReadLog(err));
    } else if (complaint) {
        *complaint = reason;
    }
    if (out) {
        *output = platformReadLog(out);
        std::fclose(out);
    }
    if (err) std::fclose(err);
    return code;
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
