/*
 * Allocation passes each size to the refusal hook, when one is set, before calling malloc; the
 * copy helpers build on it and end every copy with a NUL.
 */
#include "foundation/memory.h"

#include <cstdlib>
#include <cstring>

namespace {
MemoryRefusal refusal = nullptr;
}

void* memoryAllocate(size_t bytes) {
    if (refusal && refusal(bytes)) return nullptr;
    // A request for zero bytes asks for one, so a successful allocation never returns null.
    return std::malloc(bytes ? bytes : 1);
}

void memoryRelease(void* block) { std::free(block); }

char* memoryCopyBytes(const char* bytes, size_t length) {
    auto* copy = static_cast<char*>(memoryAllocate(length + 1));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

char* memoryCopyText(const char* text) { return memoryCopyBytes(text, std::strlen(text)); }

void memorySetRefusal(MemoryRefusal refuse) { refusal = refuse; }
