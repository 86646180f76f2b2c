// The settings file's place on Windows: the user's roaming application data,
// %APPDATA% (the known folder when the variable is missing). Never the
// registry: the rules of a demo party forbid a show to touch it.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "platform/settings_path.h"
#include "platform/wide_text_win32.h"

static bool appDataFromVariable(std::string* out) {
    wchar_t value[32768];   // the largest value a variable can hold
    DWORD length = GetEnvironmentVariableW(L"APPDATA", value, DWORD(sizeof value / sizeof value[0]));
    return length > 0 && length < sizeof value / sizeof value[0] && platformUtf8Text(value, length, out);
}

static bool appDataFromShell(std::string* out) {
    PWSTR folder = nullptr;
    bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) &&
                 platformUtf8Text(folder, wcslen(folder), out);
    CoTaskMemFree(folder);
    return found;
}

bool platformSettingsPath(const char* name, char* out, std::size_t size) {
    std::string folder;
    const char* base = "APPDATA";
    if (!appDataFromVariable(&folder) || !platformWindowsPathIsAbsolute(folder.c_str())) {
        base = "the user's application data folder";
        if (!appDataFromShell(&folder)) return false;
    }
    if (platformWindowsSettingsPath(folder.c_str(), name, out, size)) return true;
    // A cut path would name another file: say why nothing is remembered.
    if (platformWindowsPathIsAbsolute(folder.c_str()))
        std::fprintf(stderr, "TARN: the choices are not remembered: the settings file's path under %s is over the "
                     "limit of %zu bytes\n", base, size - 1);
    return false;
}

void platformSettingsPlace(const char* name, char* out, std::size_t size) {
    std::snprintf(out, size, "%%APPDATA%%\\%s\\%s.conf", name, name);
}
