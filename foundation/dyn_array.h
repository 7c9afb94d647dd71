// DynArray: the one container of the game and the launcher. A growable array of
// fixed-size elements stored by value in one block; it moves bytes and never constructs or
// destroys elements. A slot (element address) is valid until the next append, insert or
// capacity change on the same array; a slot behind a removed element then holds the next one.
#pragma once
#include <cstdint>

struct DynArray {
    uint8_t* data;  // storage for capacity elements; null while capacity is 0
    uint32_t elementSize;
    uint32_t capacity;
    uint32_t count;
};

// Compare function for dynArrayFind: slot first, caller's key second; 0 means a match.
using DynArrayCompare = int (*)(const void* slot, const void* key);

DynArray* dynArrayCreate(uint32_t elementSize, uint32_t initialCapacity);  // null: out of memory
void dynArrayDestroy(DynArray* array);                                     // null is ignored
void* dynArrayAppend(DynArray* array);  // new last slot, bytes undefined; null: no room
bool dynArrayInsert(DynArray* array, uint32_t index);          // opens a slot at index (≤ count)
void dynArrayRemove(DynArray* array, void* slot);              // keeps order; never shrinks storage
void dynArrayClear(DynArray* array);                           // count 0, storage kept
bool dynArraySetCapacity(DynArray* array, uint32_t capacity);  // 0 frees the storage
void* dynArrayAt(const DynArray* array, uint32_t index);       // null when index ≥ count
void* dynArrayFirst(const DynArray* array);
void* dynArrayLast(const DynArray* array);
void* dynArrayNext(const DynArray* array, const void* slot);  // null after the last element
void* dynArrayFind(const DynArray* array, const void* key, DynArrayCompare compare);
uint32_t dynArrayCount(const DynArray* array);

// Typed access for callers that know the element type.
template <typename T>
inline T* dynArrayAtAs(const DynArray* array, uint32_t index) {
    return static_cast<T*>(dynArrayAt(array, index));
}
