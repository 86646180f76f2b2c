// POSIX: stat, mkdir, realpath, and files opened close-on-exec.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

FILE* platformOpenFile(const char* path, const char* mode) {
    char closing[16];
    std::snprintf(closing, sizeof closing, "%se", mode);   // glibc: O_CLOEXEC
    return std::fopen(path, closing);
}

std::string platformFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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
    const std::string folder = platformFolderOf(path);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::snprintf(reason, reasonSize, "cannot write %s: no folder %s", path, folder.c_str());
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        std::snprintf(reason, reasonSize, "cannot write %s: %s", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool platformIsRegularFile(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// A path made absolute through its folder, for a file that may not exist
// yet: the folder's real path and the last name.
static std::string resolvedPath(const std::string& path) {
    if (char* whole = realpath(path.c_str(), nullptr)) {
        std::string result = whole;
        std::free(whole);
        return result;
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* folder = realpath(platformFolderOf(path).c_str(), nullptr);
    if (!folder) return path;
    std::string result = folder;
    std::free(folder);
    if (result != "/") result += '/';
    return result + name;
}

bool platformSameFile(const char* a, const char* b) {
    struct stat first, second;
    const bool haveFirst = stat(a, &first) == 0, haveSecond = stat(b, &second) == 0;
    if (haveFirst && haveSecond) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // One of them is still to be made (or a link to nowhere): the same
    // place once both are resolved is the same file.
    return resolvedPath(a) == resolvedPath(b);
}

bool platformMakeTempFolder(std::string* path, const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    *path = pattern;
    return true;
}

bool platformMakeFolder(const std::string& path, char* reason, std::size_t reasonSize) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        std::snprintf(reason, reasonSize, "cannot make the folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::snprintf(reason, reasonSize, "%s is in the way of a folder of that name", path.c_str());
        return false;
    }
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        std::snprintf(reason, reasonSize, "cannot write in %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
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
    rmdir(path.c_str());
}

bool platformRemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

std::string platformAbsolutePath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

void platformRemoveFile(const char* path) { unlink(path); }

FILE* platformTempFile() {
    const char* tmp = std::getenv("TMPDIR");
    for (const char* folder : {tmp && *tmp ? tmp : "/tmp", "/tmp"}) {
        // O_TMPFILE: never has a name; where the file system lacks it, a
        // named file removed at once.
        int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::string pattern = std::string(folder) + "/velotrine.XXXXXX";
            fd = mkostemp(pattern.data(), O_CLOEXEC);
            if (fd >= 0) unlink(pattern.c_str());
        }
        if (fd < 0) continue;
        if (FILE* file = fdopen(fd, "w+")) return file;
        close(fd);
    }
    return nullptr;
}
