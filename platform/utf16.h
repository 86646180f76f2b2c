#pragma once
// UTF-8, the text of every path and message in the program, to and from the
// UTF-16 of the Windows wide calls. Pure, so every system's tests hold it.
#include <cstddef>
#include <string>

enum PlatformBadText {
    BAD_TEXT_FAILS,      // a path: better no file than another file
    BAD_TEXT_REPLACED,   // a message: each bad byte shown as U+FFFD
};

// False for bytes that are not UTF-8 (a stray continuation byte, a cut or
// over-long sequence, a surrogate, a value past U+10FFFF) when they fail;
// *out is then empty.
bool platformUtf8ToUtf16(const char* text, std::u16string* out, PlatformBadText bad = BAD_TEXT_FAILS);
// False for a lone surrogate; *out is then empty.
bool platformUtf16ToUtf8(const char16_t* text, std::size_t length, std::string* out);
