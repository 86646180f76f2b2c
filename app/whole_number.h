#pragma once
// Whole numbers in outside text (the command line, settings, environment
// variables): plain decimal digits only, so that signs, spaces, hex and
// fractions are refused instead of read as something else.
#include <cstdint>

// Reads the digits at *text as a number from `low` to `high` and moves
// *text past them. False (nothing moved) without a digit or out of range.
bool tarnReadWhole(const char** text, int32_t low, int32_t high, int32_t* value);
// The same for a whole text: nothing may follow the digits.
bool tarnParseWhole(const char* text, int32_t low, int32_t high, int32_t* value);
