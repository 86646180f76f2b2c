// POSIX: lstat/stat identities, open(O_CREAT | O_EXCL), rename.
#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

PlatformPathKind platformPathKind(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return PATH_MISSING;
    if (S_ISREG(info.st_mode)) return PATH_REGULAR;
    if (S_ISDIR(info.st_mode)) return PATH_FOLDER;
    return PATH_OTHER;
}

bool platformIsLink(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 && S_ISLNK(info.st_mode);
}

std::string platformFolderOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') end--;   // "a/b/" is b in a
    const std::size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string platformBaseName(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') end--;
    const std::size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos ? path.substr(0, end) : path.substr(slash + 1, end - slash - 1);
}

std::string platformResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return "";
    std::string result = resolved;
    std::free(resolved);
    return result;
}

static bool sameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool platformSameFile(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && sameIdentity(first, second);
}

// True when a file in `folder` or below (not following links to folders,
// so a loop of links cannot trap it) is the file `target`.
static bool folderHolds(const std::string& folder, const struct stat& target, int depth) {
    if (depth > 16) return false;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (!found) {
        struct dirent* entry = readdir(dir);
        if (!entry) break;
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            found = folderHolds(path, target, depth + 1);
        } else {
            struct stat followed;
            found = sameIdentity(info, target) || (stat(path.c_str(), &followed) == 0 && sameIdentity(followed, target));
        }
    }
    closedir(dir);
    return found;
}

static bool startsWithFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

bool platformPathWithin(const char* path, const char* folder) {
    const std::string where = platformResolvedPath(folder);
    if (where.empty()) return false;
    // Where it is, or would be: the resolved file, else its resolved folder.
    std::string resolved = platformResolvedPath(path);
    if (resolved.empty()) resolved = platformResolvedPath(platformFolderOf(path));
    if (startsWithFolder(resolved, where)) return true;
    struct stat target;
    return stat(path, &target) == 0 && folderHolds(where, target, 0);
}

int platformCreateNewFile(const std::string& prefix, const std::string& suffix, std::string* path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned long long state = 0;
    if (state == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        state = (unsigned long long)(now.tv_nsec) ^ ((unsigned long long)(getpid()) << 32) ^
                (unsigned long long)(now.tv_sec);
    }
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = prefix;
        for (int i = 0; i < 6; i++) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            name += letters[(state >> 33) % (sizeof letters - 1)];
        }
        name += suffix;
        // O_EXCL: a name that exists, a link included, is never opened.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool platformIsOpenFile(int fd, const char* path) {
    struct stat open, named;
    return fd >= 0 && fstat(fd, &open) == 0 && lstat(path, &named) == 0 && sameIdentity(open, named);
}

bool platformRenameFile(const char* from, const char* to, char* reason, std::size_t reasonSize) {
    if (rename(from, to) == 0) return true;
    std::snprintf(reason, reasonSize, "cannot rename %s to %s: %s", from, to, std::strerror(errno));
    return false;
}

void platformRemoveOpenFile(int fd, const char* path) {
    if (platformIsOpenFile(fd, path)) unlink(path);
}
