// The settings file's place on Linux: the XDG base directory rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/settings_path.h"

bool platformSettingsPath(const char* name, char* out, std::size_t size) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* base = "XDG_CONFIG_HOME";
    int wrote = -1;
    // The base directory rules: a relative value is invalid and ignored.
    if (config && config[0] == '/') {
        wrote = std::snprintf(out, size, "%s/%s/%s.conf", config, name, name);
    } else {
        base = "HOME";
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
            base = "the user's home folder";
        }
        if (!home || home[0] != '/') return false;
        wrote = std::snprintf(out, size, "%s/.config/%s/%s.conf", home, name, name);
    }
    if (wrote > 0 && std::size_t(wrote) < size) return true;
    // A cut path would name another file: say why nothing is remembered
    // instead of dropping the choices without a word.
    std::fprintf(stderr, "TARN: the choices are not remembered: the settings file's path under %s is %d bytes long, "
                 "over the limit of %zu\n", base, wrote, size - 1);
    return false;
}

void platformSettingsPlace(const char* name, char* out, std::size_t size) {
    std::snprintf(out, size, "$XDG_CONFIG_HOME/%s/%s.conf\n(~/.config/%s/%s.conf when unset)", name, name, name,
                  name);
}
