// Key files on the disk of Windows, through the wide calls so that a user
// folder with any letters works: a bounded read of a disk file, and the
// replace through a temporary file beside the old one, flushed and moved
// over it with MoveFileExW, which replaces it whole.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/key_file_internal.h"
#include "platform/wide_text_win32.h"

// The system's words for an error, in UTF-8, after what failed.
static std::string failure(const std::string& what, DWORD error) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words;
    if (length > 0 && text) platformUtf8Text(text, length, &words);
    LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    if (words.empty()) words = "error " + std::to_string(error);
    return what + ": " + words;
}

static bool wide(const std::string& path, std::wstring* out, std::string* reason) {
    if (platformWideText(path.c_str(), out)) return true;
    *reason = "the path is not UTF-8";
    return false;
}

PlatformKeyFileResult keyFileLoad(const char* path, std::size_t limit, std::string* text, std::string* reason) {
    text->clear();
    std::wstring name;
    if (!wide(path, &name, reason)) return KEY_FILE_FAILED;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return KEY_FILE_MISSING;
        *reason = failure("cannot open it", error);
        return KEY_FILE_FAILED;
    }
    LARGE_INTEGER size;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        *reason = "it is not a regular file";
        return KEY_FILE_FAILED;
    }
    if (std::uint64_t(size.QuadPart) > limit) {
        CloseHandle(file);
        *reason = "the file is " + std::to_string(size.QuadPart) + " bytes, over the limit of " +
                  std::to_string(limit / 1024) + " KB for a settings file";
        return KEY_FILE_FAILED;
    }
    // The size may change while reading: read at most one byte past the limit.
    text->resize(limit + 1);
    std::size_t got = 0;
    while (got < text->size()) {
        DWORD n = 0;
        if (!ReadFile(file, &(*text)[got], DWORD(text->size() - got), &n, nullptr)) {
            *reason = failure("cannot read it", GetLastError());
            CloseHandle(file);
            text->clear();
            return KEY_FILE_FAILED;
        }
        if (n == 0) break;
        got += n;
    }
    CloseHandle(file);
    if (got > limit) {
        text->clear();
        *reason = "the file is over the limit of " + std::to_string(limit / 1024) + " KB for a settings file";
        return KEY_FILE_FAILED;
    }
    text->resize(got);
    return KEY_FILE_READ;
}

static bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Each folder on the way that is missing, made; a drive ("C:\") or a share
// ("\\server\share\") is there or not, never made.
static bool makeFolders(const std::string& folder, std::string* reason) {
    std::size_t start = 0;
    if (folder.size() >= 2 && folder[1] == ':') start = 3;
    if (folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1])) {
        std::size_t server = folder.find_first_of("\\/", 2);
        start = server == std::string::npos ? folder.size() : folder.find_first_of("\\/", server + 1);
        if (start == std::string::npos) start = folder.size();
    }
    for (std::size_t at = start; at <= folder.size(); at++) {
        if (at < folder.size() && !isSeparator(folder[at])) continue;
        if (at == 0 || isSeparator(folder[at - 1])) continue;
        std::wstring part;
        if (!wide(folder.substr(0, at), &part, reason)) return false;
        if (CreateDirectoryW(part.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) continue;
        *reason = failure("cannot make the folder " + folder.substr(0, at), GetLastError());
        return false;
    }
    std::wstring whole;
    if (!wide(folder, &whole, reason)) return false;
    DWORD attributes = GetFileAttributesW(whole.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = "cannot make the folder " + folder + ": a file of that name is in the way";
        return false;
    }
    return true;
}

bool keyFileReplace(const char* path, const std::string& text, std::string* reason) {
    const std::string target = path;
    const std::size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    if (slash != std::string::npos && !makeFolders(folder, reason)) return false;
    std::wstring targetName;
    if (!wide(target, &targetName, reason)) return false;

    // A name of this process's own beside the file; CREATE_NEW never opens
    // one that is there already (a leftover of a crash is simply skipped).
    std::string temporary;
    std::wstring temporaryName;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; attempt++) {
        temporary = target + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        if (!wide(temporary, &temporaryName, reason)) return false;
        file = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        error = GetLastError();
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        *reason = failure("cannot write " + temporary, error);
        return false;
    }
    std::size_t done = 0;
    bool written = true;
    while (written && done < text.size()) {
        DWORD n = 0;
        written = WriteFile(file, text.data() + done, DWORD(text.size() - done), &n, nullptr) && n > 0;
        done += n;
    }
    // On the disk before it takes the old file's place.
    if (!written || !FlushFileBuffers(file)) {
        *reason = failure("cannot write " + temporary, GetLastError());
        CloseHandle(file);
        DeleteFileW(temporaryName.c_str());
        return false;
    }
    CloseHandle(file);
    if (!MoveFileExW(temporaryName.c_str(), targetName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *reason = failure("cannot rename " + temporary + " to " + target, GetLastError());
        DeleteFileW(temporaryName.c_str());
        return false;
    }
    return true;
}
