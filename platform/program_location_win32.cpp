// The program's own folder on Windows: the module file of the process, asked
// for in UTF-16 so that any letters of a user's folder come through.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/program_location.h"
#include "platform/wide_text_win32.h"

bool platformProgramFolder(char* out, std::size_t size) {
    if (size == 0) return false;
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, file.data(), DWORD(file.size()));
        if (length == 0) return false;
        // A name that filled the buffer may have been cut: ask again with more room.
        if (length < file.size()) {
            file.resize(length);
            break;
        }
        if (file.size() >= 32768) return false;
        file.resize(file.size() * 2);
    }
    std::size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    // "C:\velotrine.exe": the folder is the drive's root, "C:\".
    if (slash == 2 && file[1] == L':') slash++;
    std::string folder;
    if (!platformUtf8Text(file.data(), slash, &folder)) return false;
    int wrote = std::snprintf(out, size, "%s", folder.c_str());
    return wrote > 0 && std::size_t(wrote) < size;
}

bool platformFullPath(const char* path, char* out, std::size_t size) {
    std::wstring wide;
    if (!platformWideText(path, &wide)) return false;
    DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return false;
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return false;
    std::string text;
    if (!platformUtf8Text(full.data(), length, &text)) return false;
    int wrote = std::snprintf(out, size, "%s", text.c_str());
    return wrote > 0 && std::size_t(wrote) < size;
}
