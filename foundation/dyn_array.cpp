// The growable array. Growth always moves the whole block, so slots are never stable
// across an append; callers that need stable addresses store pointers in the array.
#include "foundation/dyn_array.h"

#include "foundation/memory.h"

#include <cstring>

namespace {

// Computes the offset in size_t, so index times elementSize cannot wrap at 32 bits. It does no
// bounds check; callers check the index against count.
uint8_t* slotAt(const DynArray* array, uint32_t index) {
    return array->data + size_t(index) * array->elementSize;
}

// Growth step for a full array: one at first, doubling while small, then by half.
uint32_t growthIncrement(uint32_t count) {
    // Worked numbers: a full array of 0 grows to 1, one of 4 grows to 8, and one of 20 grows to
    // 30.
    if (count == 0) return 1;
    if (count < 10) return count;
    return count / 2;
}

// The block's byte count is kept to 32 bits: a growth that would overflow it fails like an
// exhausted heap instead of allocating a short block.
bool blockSizeFits(uint32_t elementSize, uint32_t n, size_t* bytes) {
    // The product is taken in 64 bits. For example, elementSize 16 times 300,000,000 gives 4.8e9,
    // which exceeds UINT32_MAX and is refused.
    uint64_t total = uint64_t(elementSize) * n;
    if (total > UINT32_MAX) return false;
    *bytes = size_t(total);
    return true;
}

}  // namespace

DynArray* dynArrayCreate(uint32_t elementSize, uint32_t initialCapacity) {
    auto* array = static_cast<DynArray*>(memoryAllocate(sizeof(DynArray)));
    if (!array) return nullptr;
    *array = DynArray{nullptr, elementSize, 0, 0};
    // If the first block cannot be had, the header is freed too, so the caller gets either a
    // usable array or null.
    if (initialCapacity > 0 && !dynArraySetCapacity(array, initialCapacity)) {
        memoryRelease(array);
        return nullptr;
    }
    return array;
}

void dynArrayDestroy(DynArray* array) {
    if (!array) return;
    memoryRelease(array->data);
    memoryRelease(array);
}

// Zero frees the block and also drops every element. A smaller capacity keeps only the first
// capacity elements. On failure the old block, count and capacity stay untouched.
bool dynArraySetCapacity(DynArray* array, uint32_t capacity) {
    if (capacity == 0) {
        memoryRelease(array->data);
        array->data = nullptr;
        array->capacity = 0;
        array->count = 0;
        return true;
    }
    size_t bytes = 0;
    if (!blockSizeFits(array->elementSize, capacity, &bytes)) return false;
    auto* block = static_cast<uint8_t*>(memoryAllocate(bytes));
    if (!block) return false;
    // The old bytes are copied before the old block is released. Only min(count, capacity)
    // elements survive.
    uint32_t kept = array->count < capacity ? array->count : capacity;
    if (kept > 0) std::memcpy(block, array->data, size_t(kept) * array->elementSize);
    memoryRelease(array->data);
    array->data = block;
    array->capacity = capacity;
    array->count = kept;
    return true;
}

void* dynArrayAppend(DynArray* array) {
    if (array->count == array->capacity) {
        uint32_t increment = growthIncrement(array->count);
        // Each failed growth halves the step and retries. For a full array of 20 it asks for 30,
        // then 25, 22 and 21, and returns null only when even one more slot fails.
        while (increment > 0) {
            uint64_t wanted = uint64_t(array->count) + increment;
            if (wanted <= UINT32_MAX && dynArraySetCapacity(array, uint32_t(wanted))) break;
            increment /= 2;
        }
        if (increment == 0) return nullptr;
    }
    return slotAt(array, array->count++);
}

bool dynArrayInsert(DynArray* array, uint32_t index) {
    if (index > array->count) return false;
    if (!dynArrayAppend(array)) return false;
    // The append already raised count, so this is the number of elements from index to the old
    // end. They shift up one slot, and the slot at index keeps its old bytes until the caller
    // writes it.
    uint32_t moved = array->count - 1 - index;
    if (moved > 0)
        std::memmove(slotAt(array, index + 1), slotAt(array, index),
                     size_t(moved) * array->elementSize);
    return true;
}

void dynArrayRemove(DynArray* array, void* slot) {
    auto* bytes = static_cast<uint8_t*>(slot);
    if (!bytes || array->count == 0 || bytes < array->data) return;
    size_t offset = size_t(bytes - array->data);
    // A pointer that is not on an element boundary, or lies past the last element, is ignored.
    if (offset % array->elementSize != 0 || offset / array->elementSize >= array->count) return;
    uint8_t* end = slotAt(array, array->count);
    // Moves every element after the slot down by one, closing the gap.
    std::memmove(bytes, bytes + array->elementSize, size_t(end - bytes) - array->elementSize);
    --array->count;
}

void dynArrayClear(DynArray* array) { array->count = 0; }

void* dynArrayAt(const DynArray* array, uint32_t index) {
    return index < array->count ? slotAt(array, index) : nullptr;
}

void* dynArrayFirst(const DynArray* array) { return dynArrayAt(array, 0); }

void* dynArrayLast(const DynArray* array) {
    return array->count ? slotAt(array, array->count - 1) : nullptr;
}

void* dynArrayNext(const DynArray* array, const void* slot) {
    auto* next = static_cast<const uint8_t*>(slot) + array->elementSize;
    if (!slot || array->count == 0 || next >= slotAt(array, array->count)) return nullptr;
    return const_cast<uint8_t*>(next);
}

// A linear scan that returns the first matching slot in array order.
void* dynArrayFind(const DynArray* array, const void* key, DynArrayCompare compare) {
    for (uint32_t i = 0; i < array->count; ++i)
        if (compare(slotAt(array, i), key) == 0) return slotAt(array, i);
    return nullptr;
}

uint32_t dynArrayCount(const DynArray* array) { return array->count; }
