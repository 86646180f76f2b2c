#include "platform/wide_text_win32.h"

bool platformWideText(const char* text, std::wstring* out, PlatformBadText bad) {
    std::u16string wide;
    bool good = platformUtf8ToUtf16(text, &wide, bad);
    out->assign(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
    return good;
}

bool platformUtf8Text(const wchar_t* text, std::size_t length, std::string* out) {
    return platformUtf16ToUtf8(reinterpret_cast<const char16_t*>(text), length, out);
}
