/*
 * Reads unsigned decimal text as range-checked 32-bit numbers. The whole-text form runs the prefix
 * form on its own pointer, then requires the terminator.
 */
#include "app/whole_number.h"

#include <charconv>
#include <cstring>

bool tarnReadWhole(const char** text, int32_t low, int32_t high, int32_t* value) {
    const char* begin = *text;
    if (!begin || *begin < '0' || *begin > '9') return false;   // from_chars would take a '-'
    const char* end = begin + std::strlen(begin);
    // Wider than the result, so 4294967297 fails the range check instead of wrapping to 1.
    int64_t number = 0;
    const std::from_chars_result read = std::from_chars(begin, end, number);
    if (read.ec != std::errc() || number < low || number > high) return false;
    *value = int32_t(number);
    *text = read.ptr;
    return true;
}

bool tarnParseWhole(const char* text, int32_t low, int32_t high, int32_t* value) {
    const char* at = text;
    int32_t number = 0;
    if (!tarnReadWhole(&at, low, high, &number) || *at != 0) return false;
    *value = number;
    return true;
}
