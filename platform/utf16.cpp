#include "platform/utf16.h"

// The code point of the sequence at `at` (which moves past it); -1 for a bad
// one, `at` then past its first byte only.
static long nextCode(const unsigned char*& at) {
    const unsigned char lead = *at++;
    if (lead < 0x80) return lead;
    long code = 0, least = 0;   // least: shorter forms of smaller values are over-long
    int more = 0;
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F, more = 1, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F, more = 2, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07, more = 3, least = 0x10000;
    } else {
        return -1;
    }
    const unsigned char* next = at;
    for (int i = 0; i < more; i++, next++) {
        if ((*next & 0xC0) != 0x80) return -1;   // the terminator included: a cut sequence
        code = (code << 6) | (*next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    at = next;
    return code;
}

bool platformUtf8ToUtf16(const char* text, std::u16string* out, PlatformBadText bad) {
    out->clear();
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        long code = nextCode(at);
        if (code < 0) {
            if (bad == BAD_TEXT_FAILS) {
                out->clear();
                return false;
            }
            code = 0xFFFD;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out->push_back(char16_t(0xD800 + (code >> 10)));
            out->push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out->push_back(char16_t(code));
        }
    }
    return true;
}

bool platformUtf16ToUtf8(const char16_t* text, std::size_t length, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < length; i++) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            out->clear();
            return false;
        }
        if (code < 0x80) {
            out->push_back(char(code));
        } else if (code < 0x800) {
            out->push_back(char(0xC0 | (code >> 6)));
            out->push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out->push_back(char(0xE0 | (code >> 12)));
            out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(char(0x80 | (code & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (code >> 18)));
            out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return true;
}
