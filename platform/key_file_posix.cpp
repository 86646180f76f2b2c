// Key files on the disk of a POSIX system: a bounded read that never blocks
// on a FIFO or a device, and the replace through a temporary file beside the
// old one, fsync and rename(2), which replaces atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/key_file_internal.h"

static std::string failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

PlatformKeyFileResult keyFileLoad(const char* path, std::size_t limit, std::string* text, std::string* reason) {
    text->clear();
    // Non-blocking, so a FIFO in the file's place is refused below instead of
    // waiting for a writer; a regular file reads the same either way.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return KEY_FILE_MISSING;
        *reason = failure("cannot open it", errno);
        return KEY_FILE_FAILED;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *reason = "it is not a regular file";
        return KEY_FILE_FAILED;
    }
    if (std::uint64_t(info.st_size) > limit) {
        close(fd);
        *reason = "the file is " + std::to_string(info.st_size) + " bytes, over the limit of " +
                  std::to_string(limit / 1024) + " KB for a settings file";
        return KEY_FILE_FAILED;
    }
    // The size may change while reading: read at most one byte past the limit.
    text->resize(limit + 1);
    std::size_t got = 0;
    while (got < text->size()) {
        ssize_t n = read(fd, &(*text)[got], text->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = failure("cannot read it", errno);
            close(fd);
            text->clear();
            return KEY_FILE_FAILED;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    close(fd);
    if (got > limit) {
        text->clear();
        *reason = "the file is over the limit of " + std::to_string(limit / 1024) + " KB for a settings file";
        return KEY_FILE_FAILED;
    }
    text->resize(got);
    return KEY_FILE_READ;
}

// mkdir -p, each new folder for the user only.
static bool makeFolders(const std::string& folder, std::string* reason) {
    for (std::size_t slash = 1; slash <= folder.size(); slash++) {
        if (slash < folder.size() && folder[slash] != '/') continue;
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        *reason = failure(("cannot make the folder " + part).c_str(), errno);
        return false;
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *reason = "cannot make the folder " + folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

static bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool keyFileReplace(const char* path, const std::string& text, std::string* reason) {
    std::string target = path;
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (!makeFolders(folder, reason)) return false;

    // A name of this process's own beside the file; O_EXCL never opens one
    // that is there already (a leftover of a crash is simply skipped).
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temporary = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *reason = failure(("cannot write " + temporary).c_str(), errno);
        return false;
    }
    if (!writeAll(fd, text) || fsync(fd) != 0) {
        *reason = failure(("cannot write " + temporary).c_str(), errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0) {
        *reason = failure(("cannot write " + temporary).c_str(), errno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path) != 0) {
        *reason = failure(("cannot rename " + temporary + " to " + target).c_str(), errno);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
