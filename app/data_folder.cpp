#include "app/data_folder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program_location.h"

static char dataFolder[4096] = "";

static bool hasDataFolder(const char* folder) {
    char path[4096 + 8];
    std::snprintf(path, sizeof path, "%s%sdata", folder, folder[0] ? "/" : "");
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void tarnFindDataFolder(const char* const* candidates, int count) {
    dataFolder[0] = 0;
    if (hasDataFolder("")) return;
    char programFolder[4096];
    if (!platformProgramFolder(programFolder, sizeof programFolder)) return;
    for (int i = 0; i < count; i++) {
        char folder[sizeof dataFolder];
        int wrote = std::snprintf(folder, sizeof folder, "%s/%s", programFolder, candidates[i]);
        if (wrote <= 0 || std::size_t(wrote) >= sizeof folder) continue;
        if (hasDataFolder(folder)) {
            // Resolved, so that reports name a plain path.
            if (!platformFullPath(folder, dataFolder, sizeof dataFolder))
                std::snprintf(dataFolder, sizeof dataFolder, "%s", folder);
            return;
        }
    }
}

const char* tarnDataFolder() { return dataFolder; }

const char* tarnDataPath(const char* path, char* out, std::size_t size) {
    if (!path || dataFolder[0] == 0 || std::strncmp(path, "data/", 5) != 0) return path;
    int wrote = std::snprintf(out, size, "%s/%s", dataFolder, path);
    if (wrote < 0 || std::size_t(wrote) >= size) return path;
    return out;
}
