#pragma once
// The pieces every line protocol of the game reads with: the engine's commands and the network
// peer's lines. Lines are bytes with a length (no NUL needed); fields point into the line and
// live as long as it does. Pure functions, no state.
#include <cstddef>
#include <cstdint>

struct TextField {
    const char* text;
    size_t length;
};

// Splits on spaces and tabs into at most capacity fields; returns their count (capacity when
// more follow, so that a caller can refuse extras by asking for one more than it takes).
int32_t splitTextFields(const char* line, size_t length, TextField* fields, int32_t capacity);
// True when the field is exactly word.
bool textFieldIs(const TextField& field, const char* word);
// Reads decimal digits only (no sign, no spaces) up to max; false when it is not such a number.
bool parseDecimal(const char* text, size_t length, uint32_t max, uint32_t* value);
// The value of one hex digit ("0".."9", "a".."f", either case); -1 for any other byte.
int32_t hexDigitValue(char c);
// Reads a run of hex digits into one value each, or "-" as none; false for any other byte or
// for more than capacity digits.
bool parseHexDigits(const char* text, size_t length, int32_t* values, int32_t capacity,
                    int32_t* count);
// Only printable ASCII and tabs.
bool hasOnlyAsciiText(const char* line, size_t length);
// A byte of printable Latin-1: 0x20..0x7E and 0xA0..0xFF, no control byte of either half.
bool isPrintableLatin1(unsigned char c);
