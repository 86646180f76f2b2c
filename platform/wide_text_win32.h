#pragma once
// Internal to the Windows backend: UTF-8 text for the wide (UTF-16) calls,
// and their answers back as UTF-8 (platform/utf16.h does the work).
#include <string>

#include "platform/utf16.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide calls take UTF-16");

bool platformWideText(const char* text, std::wstring* out, PlatformBadText bad = BAD_TEXT_FAILS);
bool platformUtf8Text(const wchar_t* text, std::size_t length, std::string* out);
