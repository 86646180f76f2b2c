// POSIX: mkdir, rmdir, and scratch files opened close-on-exec.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

std::vector<std::string> platformFolderNames(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str())) {
        while (struct dirent* entry = readdir(folder)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            names.push_back(entry->d_name);
        }
        closedir(folder);
    }
    return names;
}

void platformRemoveFolder(const std::string& path) {
    if (path.empty()) return;
    for (const std::string& name : platformFolderNames(path)) unlink((path + "/" + name).c_str());
    rmdir(path.c_str());
}

bool platformRemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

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
