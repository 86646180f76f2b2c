// The settings file's place on Linux: the XDG base directory rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/settings_path.h"

bool platformSettingsPath(const char* name, char* out, std::size_t size) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    int wrote = -1;
    // The base directory rules: a relative value is invalid and ignored.
    if (config && config[0] == '/') {
        wrote = std::snprintf(out, size, "%s/%s/%s.conf", config, name, name);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return false;
        wrote = std::snprintf(out, size, "%s/.config/%s/%s.conf", home, name, name);
    }
    return wrote > 0 && std::size_t(wrote) < size;
}

void platformSettingsPlace(const char* name, char* out, std::size_t size) {
    std::snprintf(out, size, "$XDG_CONFIG_HOME/%s/%s.conf\n(~/.config/%s/%s.conf when unset)", name, name, name,
                  name);
}
