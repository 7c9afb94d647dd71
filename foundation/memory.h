// Heap allocation for the foundation library. Everything the foundation allocates goes
// through here, so that tests can make the heap run out at a chosen moment and check that
// every failure path leaves things as they were, as SDL's own tests do with its allocator.
#pragma once
#include <cstddef>

void* memoryAllocate(size_t bytes);      // null when the heap (or the test hook) refuses
void memoryRelease(void* block);         // null is ignored
char* memoryCopyText(const char* text);  // null when out of memory
char* memoryCopyBytes(const char* bytes, size_t length);  // NUL-terminated copy

// Test hook: called before every allocation with its size; returning true refuses it (the
// allocation then gives null), false lets it through. Null restores the plain heap.
using MemoryRefusal = bool (*)(size_t bytes);
void memorySetRefusal(MemoryRefusal refuse);
