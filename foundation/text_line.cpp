/*
 * Each routine walks the byte range by index up to length, so no NUL is read. On failure,
 * parseDecimal leaves value untouched, while parseHexDigits may already have filled some values
 * and count.
 */
#include "foundation/text_line.h"

#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int32_t splitTextFields(const char* line, size_t length, TextField* fields, int32_t capacity) {
    int32_t count = 0;
    size_t i = 0;
    // Stops at capacity even when more fields remain. For example, "a b c" with capacity 2 gives
    // 2, the same count as "a b".
    while (i < length && count < capacity) {
        while (i < length && isBlank(line[i])) ++i;
        // Trailing blanks end the scan without making an empty field.
        if (i == length) break;
        const size_t start = i;
        while (i < length && !isBlank(line[i])) ++i;
        fields[count++] = TextField{line + start, i - start};
    }
    return count;
}

bool textFieldIs(const TextField& field, const char* word) {
    return field.length == std::strlen(word) && std::memcmp(field.text, word, field.length) == 0;
}

bool parseDecimal(const char* text, size_t length, uint32_t max, uint32_t* value) {
    if (!text || length == 0) return false;
    uint64_t result = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        result = result * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checking after every digit keeps result at most max*10+9, so a long digit run cannot
        // overflow. With max 255, "300" goes 3, 30, 300 and is refused.
        if (result > max) return false;
    }
    *value = static_cast<uint32_t>(result);
    return true;
}

int32_t hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexDigits(const char* text, size_t length, int32_t* values, int32_t capacity,
                    int32_t* count) {
    *count = 0;
    // A lone "-" succeeds with count 0 and is accepted before the capacity check.
    if (length == 1 && text[0] == '-') return true;
    // Length is checked first, so values is never written past capacity.
    if (length > static_cast<size_t>(capacity)) return false;
    for (size_t i = 0; i < length; ++i) {
        const int32_t value = hexDigitValue(text[i]);
        if (value < 0) return false;
        values[(*count)++] = value;
    }
    return true;
}

bool hasOnlyAsciiText(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

// Both DEL (0x7F) and the C1 range 0x80..0x9F fall outside both ranges.
bool isPrintableLatin1(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c >= 0xA0; }
