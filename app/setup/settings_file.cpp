#include "app/setup/settings_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/setup/setup_dialog.h"
#include "platform/key_file.h"

static const char* const kGroup = "setup";
static const char* const kComment =
    " The set-up choices of the last run that started; the set-up dialog begins with them.\n"
    " mode=WIDTHxHEIGHT@RATE, aspect=4:3|16:10|16:9, the rest true or false.";

bool tarnSettingsPath(const char* name, char* out, std::size_t size) {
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

static bool readSwitch(const char* text, int32_t* value) {
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) {
        *value = 1;
        return true;
    }
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0) {
        *value = 0;
        return true;
    }
    return false;
}

int tarnLoadSettings(const char* path, SetupChoices* choices) {
    std::vector<PlatformKeyValue> pairs;
    std::string reason;
    PlatformKeyFileResult result = platformReadKeyFile(path, kGroup, &pairs, &reason);
    if (result == KEY_FILE_MISSING) return 0;
    if (result == KEY_FILE_FAILED) {
        std::fprintf(stderr, "TARN: ignoring the remembered choices in %s: %s\n", path, reason.c_str());
        return 0;
    }
    SetupChoices read = *choices;
    int given = 0;
    for (const PlatformKeyValue& pair : pairs) {
        const char* key = pair.key.c_str();
        const char* value = pair.value.c_str();
        if (std::strcmp(key, "mode") == 0) {
            if (tarnParseModeText(value, &read)) given |= CHOICE_MODE;
        } else if (std::strcmp(key, "aspect") == 0) {
            if (tarnParseAspectText(value, &read.aspectIndex)) given |= CHOICE_ASPECT;
        } else if (std::strcmp(key, "fullscreen") == 0) {
            if (readSwitch(value, &read.fullscreen)) given |= CHOICE_FULLSCREEN;
        } else if (std::strcmp(key, "loop") == 0) {
            if (readSwitch(value, &read.loop)) given |= CHOICE_LOOP;
        } else if (std::strcmp(key, "antialias") == 0) {
            if (readSwitch(value, &read.antiAlias)) given |= CHOICE_ANTIALIAS;
        }
    }
    tarnOverlayChoices(choices, read, given);
    return given;
}

bool tarnSaveSettings(const char* path, const SetupChoices& choices) {
    std::vector<PlatformKeyValue> pairs;
    char mode[64];
    tarnFormatModeText(choices, mode, sizeof mode);
    if (choices.width > 0 && choices.height > 0) pairs.push_back({"mode", mode});
    int aspect = choices.aspectIndex >= 0 && choices.aspectIndex < kSetupAspectCount ? choices.aspectIndex : 0;
    pairs.push_back({"aspect", kSetupAspects[aspect].text});
    pairs.push_back({"fullscreen", choices.fullscreen ? "true" : "false"});
    pairs.push_back({"loop", choices.loop ? "true" : "false"});
    pairs.push_back({"antialias", choices.antiAlias ? "true" : "false"});
    std::string reason;
    if (platformWriteKeyFile(path, kComment, kGroup, pairs, &reason)) return true;
    std::fprintf(stderr, "TARN: the choices could not be remembered in %s: %s\n", path, reason.c_str());
    return false;
}
