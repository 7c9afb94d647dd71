// The growable array: growth steps, access at the ends, removal and insertion keeping order,
// capacity changes, and failures that must leave the array exactly as it was.
#include "foundation/dyn_array.h"
#include "foundation_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// An odd-sized element, so that a move by the wrong number of bytes shows in the tags.
struct Tag {
    // Five bytes: "t%03d" fills four and the terminating zero takes the fifth, so tags up to 999
    // are whole.
    char text[5];
};

Tag tag(int i) {
    Tag t{};
    std::snprintf(t.text, sizeof t.text, "t%03d", i);
    return t;
}

// ASSERT_NE returns only from this helper, so a failed append ends the helper but not the calling
// test.
void appendTag(DynArray* array, int i) {
    auto* slot = static_cast<Tag*>(dynArrayAppend(array));
    ASSERT_NE(slot, nullptr);
    *slot = tag(i);
}

// Starts at capacity 0, so the appends go through the growth steps: three tags leave capacity 4,
// and twenty leave 24.
DynArray* tagsArray(std::initializer_list<int> values) {
    DynArray* array = dynArrayCreate(sizeof(Tag), 0);
    for (int v : values) appendTag(array, v);
    return array;
}

// Takes the four visible characters of each in-use element, in index order.
std::vector<std::string> tagsOf(const DynArray* array) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < dynArrayCount(array); ++i)
        out.emplace_back(static_cast<Tag*>(dynArrayAt(array, i))->text, 4);
    return out;
}

std::vector<std::string> tagNames(std::initializer_list<int> values) {
    std::vector<std::string> out;
    for (int v : values) out.emplace_back(tag(v).text, 4);
    return out;
}

// The array's fields, to show that a failed operation changed nothing.
struct Snapshot {
    uint8_t* data;
    uint32_t capacity;
    uint32_t count;
    std::vector<std::string> tags;
    bool operator==(const Snapshot&) const = default;
};

// Holds the pointer, capacity, count and contents, so an equal snapshot means a failed call
// neither moved, resized nor changed the array.
Snapshot snapshot(const DynArray* array) {
    return {array->data, array->capacity, array->count, tagsOf(array)};
}

// Lets unique_ptr destroy the array when a test ends, including after an early ASSERT return.
struct DestroyArray {
    void operator()(DynArray* array) const { dynArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<DynArray, DestroyArray>;

}  // namespace

TEST(DynArrayGrowth, CapacitiesReachedBySuccessiveAppends) {
    struct Case {
        uint32_t initialCapacity;
        std::vector<uint32_t> capacities;
    };
    // Below 10 the capacity doubles, with 0 going to 1. From 10 on it grows by half, rounded down:
    // 16 + 8 = 24, 33 + 16 = 49, 45 + 22 = 67.
    const Case cases[] = {
        {0, {1, 2, 4, 8, 16, 24, 36, 54, 81}},
        {5, {10, 15, 22, 33, 49, 73}},
        {20, {30, 45, 67, 100, 150, 225}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial capacity " << c.initialCapacity);
        ArrayPtr array(dynArrayCreate(sizeof(int), c.initialCapacity));
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->capacity, c.initialCapacity);
        EXPECT_EQ(array->count, 0u);
        std::vector<uint32_t> seen;
        // Appends until as many capacity changes as expected have been seen. Each append stores
        // its own index, so any moved element shows afterwards.
        for (int i = 0; seen.size() < c.capacities.size(); ++i) {
            uint32_t before = array->capacity;
            auto* slot = static_cast<int*>(dynArrayAppend(array.get()));
            ASSERT_NE(slot, nullptr);
            *slot = i;
            if (array->capacity != before) seen.push_back(array->capacity);
        }
        EXPECT_EQ(seen, c.capacities);
        // After every reallocation each value still equals its index, so growth copies the
        // elements in order.
        for (uint32_t i = 0; i < dynArrayCount(array.get()); ++i)
            ASSERT_EQ(*dynArrayAtAs<int>(array.get(), i), int(i)) << "element moved by growth";
    }
}

TEST(DynArrayGrowth, FullArrayGrowsByItsSizeWhileSmallThenByHalf) {
    struct Case {
        uint32_t full;
        uint32_t grown;
    };
    // 9 doubles to 18, but 10 grows by 5 to 15, and 21 grows by 10 to 31.
    const Case cases[] = {{0, 1}, {1, 2}, {9, 18}, {10, 15}, {11, 16}, {21, 31}};
    for (const Case& c : cases) {
        ArrayPtr array(dynArrayCreate(sizeof(int), c.full));
        for (uint32_t i = 0; i < c.full; ++i) dynArrayAppend(array.get());
        ASSERT_EQ(array->capacity, c.full);
        ASSERT_NE(dynArrayAppend(array.get()), nullptr);
        EXPECT_EQ(array->capacity, c.grown) << "full array of " << c.full;
        EXPECT_EQ(array->count, c.full + 1);
    }
}

TEST(DynArrayGrowth, EmptyArrayHasNoStorageUntilTheFirstAppend) {
    ArrayPtr array(dynArrayCreate(sizeof(int), 0));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->data, nullptr);
    EXPECT_EQ(array->elementSize, sizeof(int));
    {
        // The first append asks the allocator for exactly one element's bytes, with none to spare.
        AllocationHook hook(refuseNothing());
        ASSERT_NE(dynArrayAppend(array.get()), nullptr);
        EXPECT_EQ(hook.requestedSizes(), std::vector<size_t>{sizeof(int)}) << "one element exactly";
    }
}

// At gives nothing for any index at or past the count, UINT32_MAX included, whatever the capacity.
TEST(DynArrayAccess, OutOfRangeAndEmptyGiveNone) {
    ArrayPtr empty(dynArrayCreate(sizeof(Tag), 4));
    EXPECT_EQ(dynArrayAt(empty.get(), 0), nullptr);
    EXPECT_EQ(dynArrayAt(empty.get(), 3), nullptr) << "within capacity but not in use";
    EXPECT_EQ(dynArrayFirst(empty.get()), nullptr);
    EXPECT_EQ(dynArrayLast(empty.get()), nullptr);
    EXPECT_EQ(dynArrayCount(empty.get()), 0u);

    ArrayPtr three(tagsArray({1, 2, 3}));
    EXPECT_EQ(dynArrayAt(three.get(), 3), nullptr);
    EXPECT_EQ(dynArrayAt(three.get(), UINT32_MAX), nullptr);
    EXPECT_EQ(dynArrayFirst(three.get()), dynArrayAt(three.get(), 0));
    EXPECT_EQ(dynArrayLast(three.get()), dynArrayAt(three.get(), 2));
}

TEST(DynArrayAccess, NextWalksEveryElementAndStopsAfterTheLast) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    std::vector<std::string> walked;
    for (void* slot = dynArrayFirst(array.get()); slot; slot = dynArrayNext(array.get(), slot))
        walked.emplace_back(static_cast<Tag*>(slot)->text, 4);
    EXPECT_EQ(walked, tagNames({1, 2, 3}));
    EXPECT_EQ(dynArrayNext(array.get(), dynArrayLast(array.get())), nullptr);

    // Spare capacity behind the last element is not a further element.
    ASSERT_GT(array->capacity, array->count);
    EXPECT_EQ(dynArrayNext(array.get(), dynArrayAt(array.get(), 1)), dynArrayAt(array.get(), 2));
    // This pointer lies just past the third element but still inside the capacity of 4 that three
    // appends leave; Next does not treat it as an element.
    EXPECT_EQ(dynArrayNext(array.get(), array->data + 3 * sizeof(Tag)), nullptr)
        << "slot behind the last";
}

TEST(DynArrayRemove, LaterElementsMoveDownInOrder) {
    struct Case {
        uint32_t removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {0, tagNames({2, 3, 4})},
        {1, tagNames({1, 3, 4})},
        {3, tagNames({1, 2, 3})},
    };
    for (const Case& c : cases) {
        ArrayPtr array(tagsArray({1, 2, 3, 4}));
        Snapshot before = snapshot(array.get());
        // Removal moves the later elements down one slot in order and keeps both the capacity and
        // the storage, so pointers to earlier slots stay valid.
        dynArrayRemove(array.get(), dynArrayAt(array.get(), c.removed));
        EXPECT_EQ(tagsOf(array.get()), c.left) << "removing index " << c.removed;
        EXPECT_EQ(array->capacity, before.capacity) << "removal never shrinks";
        EXPECT_EQ(array->data, before.data);
    }
}

TEST(DynArrayRemove, SlotOfRemovedElementHoldsTheOneBehindIt) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    void* slot = dynArrayFirst(array.get());
    dynArrayRemove(array.get(), slot);
    // The pointer passed to Remove now addresses the element that followed it, which lets a loop
    // keep taking First.
    EXPECT_EQ(std::string(static_cast<Tag*>(slot)->text, 4), tagNames({2})[0]);
}

TEST(DynArrayRemove, RemovingTheOnlyElementKeepsStorageForTheNextAppend) {
    ArrayPtr array(tagsArray({7}));
    uint8_t* storage = array->data;
    dynArrayRemove(array.get(), dynArrayFirst(array.get()));
    EXPECT_EQ(dynArrayCount(array.get()), 0u);
    EXPECT_EQ(array->data, storage);
    // With every allocation refused, the append must succeed from the storage the removal kept.
    AllocationHook hook(refuseEverything());
    EXPECT_EQ(dynArrayAppend(array.get()), storage) << "the kept storage takes the element";
    EXPECT_EQ(hook.requests(), 0u);
}

TEST(DynArrayRemove, EmptyingFromTheFrontFreesEveryElementOnce) {
    // How the key/value files and meshes free their lists: free the first, remove it.
    ArrayPtr array(dynArrayCreate(sizeof(char*), 2));
    // Capacity 2 grows several times during the 25 appends, so the freeing loop runs over
    // reallocated storage.
    for (int i = 0; i < 25; ++i) *static_cast<char**>(dynArrayAppend(array.get())) = new char[8];
    int freed = 0;
    // Each pass frees what the first slot points to and then removes that slot. The loop ends when
    // First gives nothing, and the count shows that no element was skipped or freed twice.
    while (auto* slot = static_cast<char**>(dynArrayFirst(array.get()))) {
        delete[] * slot;
        dynArrayRemove(array.get(), slot);
        ++freed;
    }
    EXPECT_EQ(freed, 25);
}

TEST(DynArrayInsert, OpensASlotKeepingTheOldBytesThere) {
    struct Case {
        uint32_t index;
        std::vector<std::string> after;  // with the opened slot overwritten by 9
        int oldBytesAtIndex;             // what the slot held before it was overwritten
    };
    const Case cases[] = {
        {0, tagNames({9, 1, 2, 3}), 1},
        {1, tagNames({1, 9, 2, 3}), 2},
        {2, tagNames({1, 2, 9, 3}), 3},
    };
    for (const Case& c : cases) {
        ArrayPtr array(tagsArray({1, 2, 3}));
        ASSERT_TRUE(dynArrayInsert(array.get(), c.index));
        auto* slot = static_cast<Tag*>(dynArrayAt(array.get(), c.index));
        // Insert shifts the later elements up and leaves the moved element's old bytes in the
        // opened slot, so the caller must fill it.
        EXPECT_EQ(std::string(slot->text, 4), tagNames({c.oldBytesAtIndex})[0])
            << "index " << c.index;
        *slot = tag(9);
        EXPECT_EQ(tagsOf(array.get()), c.after) << "index " << c.index;
    }
}

TEST(DynArrayInsert, AtCountAppends) {
    ArrayPtr array(tagsArray({1, 2}));
    // Inserting at index count, here 2, adds a slot at the end. On an empty array, index 0 does
    // the same.
    ASSERT_TRUE(dynArrayInsert(array.get(), 2));
    *static_cast<Tag*>(dynArrayAt(array.get(), 2)) = tag(3);
    EXPECT_EQ(tagsOf(array.get()), tagNames({1, 2, 3}));

    ArrayPtr empty(dynArrayCreate(sizeof(Tag), 0));
    ASSERT_TRUE(dynArrayInsert(empty.get(), 0));
    EXPECT_EQ(dynArrayCount(empty.get()), 1u);
}

TEST(DynArraySetCapacity, KeepsTheFirstElementsThatFit) {
    struct Case {
        uint32_t capacity;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {2, tagNames({1, 2})},
        {4, tagNames({1, 2, 3, 4})},
        {10, tagNames({1, 2, 3, 4})},
        {1, tagNames({1})},
    };
    // Shrinking below the count keeps the first elements and drops the rest. Growing keeps all
    // four.
    for (const Case& c : cases) {
        ArrayPtr array(tagsArray({1, 2, 3, 4}));
        ASSERT_TRUE(dynArraySetCapacity(array.get(), c.capacity));
        EXPECT_EQ(array->capacity, c.capacity);
        EXPECT_EQ(tagsOf(array.get()), c.kept) << "capacity " << c.capacity;
    }
}

TEST(DynArraySetCapacity, ZeroFreesTheStorageAndEmptiesTheArray) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    // Capacity 0 frees the storage and sets the count to 0. A later append allocates again.
    ASSERT_TRUE(dynArraySetCapacity(array.get(), 0));
    EXPECT_EQ(array->data, nullptr);
    EXPECT_EQ(array->capacity, 0u);
    EXPECT_EQ(array->count, 0u);
    EXPECT_EQ(dynArrayFirst(array.get()), nullptr);
    appendTag(array.get(), 5);
    EXPECT_EQ(tagsOf(array.get()), tagNames({5}));
}

TEST(DynArrayClear, EmptiesButKeepsTheStorage) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    Snapshot before = snapshot(array.get());
    // Clear resets only the count; the storage and capacity stay for reuse.
    dynArrayClear(array.get());
    EXPECT_EQ(array->count, 0u);
    EXPECT_EQ(array->capacity, before.capacity);
    EXPECT_EQ(array->data, before.data);
}

namespace {
// Compares the first four characters of the element's text with the key and gives 0 on a match, as
// strncmp does.
int compareTagText(const void* slot, const void* key) {
    return std::strncmp(static_cast<const Tag*>(slot)->text, static_cast<const char*>(key), 4);
}
}  // namespace

TEST(DynArrayFind, FirstMatchInIndexOrder) {
    ArrayPtr empty(dynArrayCreate(sizeof(Tag), 0));
    EXPECT_EQ(dynArrayFind(empty.get(), "t001", compareTagText), nullptr);

    // With duplicates at indexes 0 and 2 and at 1 and 3, Find returns the lower index of each
    // pair.
    ArrayPtr array(tagsArray({4, 7, 4, 7}));
    EXPECT_EQ(dynArrayFind(array.get(), "t007", compareTagText), dynArrayAt(array.get(), 1));
    EXPECT_EQ(dynArrayFind(array.get(), "t004", compareTagText), dynArrayAt(array.get(), 0));
    EXPECT_EQ(dynArrayFind(array.get(), "t005", compareTagText), nullptr);
}

TEST(DynArrayFind, CompareReceivesTheSlotFirstAndAnyNonZeroIsNoMatch) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    static const char* key = "key";
    // Checks that the key reaches the callback unchanged as its second argument. Mismatches return
    // -1, so a negative result must also count as no match.
    auto compare = [](const void* slot, const void* k) -> int {
        EXPECT_EQ(k, key);
        return std::strncmp(static_cast<const Tag*>(slot)->text, "t002", 4) == 0 ? 0 : -1;
    };
    EXPECT_EQ(dynArrayFind(array.get(), key, compare), dynArrayAt(array.get(), 1));
}

TEST(DynArrayDestroy, NoneIsIgnored) { dynArrayDestroy(nullptr); }

// --- Running out of memory -----------------------------------------------------------

TEST(DynArrayOutOfMemory, CreateLeavesNothingAllocated) {
    struct Case {
        const char* what;
        size_t refusedNumber;  // 0: the record, 1: the storage
    };
    const Case cases[] = {{"record", 0}, {"storage", 1}};
    for (const Case& c : cases) {
        DynArray* array;
        {
            // Allocation 0 is the array record and allocation 1 its storage. Refusing either must
            // make Create return null and free whatever it had already obtained.
            AllocationHook hook(refuseOnlyNumber(c.refusedNumber));
            array = dynArrayCreate(sizeof(Tag), 8);
        }
        EXPECT_EQ(array, nullptr) << c.what;
        // Only sanitizer builds can see a leak here; other builds always answer false.
        EXPECT_FALSE(heapHasLeaks()) << c.what << " refused: something was left allocated";
        dynArrayDestroy(array);
    }
}

TEST(DynArrayOutOfMemory, GrowthRetriesWithHalfTheIncrement) {
    ArrayPtr array(dynArrayCreate(sizeof(int), 20));
    for (int i = 0; i < 20; ++i) *static_cast<int*>(dynArrayAppend(array.get())) = i;
    {
        // A full array of 20 first asks for 30 elements. Refusing only that size forces a retry,
        // which asks for 25 and succeeds.
        AllocationHook hook(refuseSize(30 * sizeof(int)));  // the full increment of 10
        auto* slot = static_cast<int*>(dynArrayAppend(array.get()));
        ASSERT_NE(slot, nullptr);
        *slot = 20;
        EXPECT_EQ(array->capacity, 25u) << "half the increment";
        EXPECT_EQ(hook.refusals(), 1u);
    }
    for (uint32_t i = 0; i < dynArrayCount(array.get()); ++i)
        EXPECT_EQ(*dynArrayAtAs<int>(array.get(), i), int(i));
}

TEST(DynArrayOutOfMemory, AppendThatCannotGrowAtAllLeavesTheArrayAsItWas) {
    ArrayPtr array(
        tagsArray({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // Twenty appends from capacity 0 leave capacity 24. Setting it to 20 makes the array exactly
    // full, so the next append must grow.
    ASSERT_TRUE(dynArraySetCapacity(array.get(), 20));
    Snapshot before = snapshot(array.get());
    AllocationHook hook(refuseEverything());
    // Both Append and Insert fail with the array untouched.
    EXPECT_EQ(dynArrayAppend(array.get()), nullptr);
    EXPECT_FALSE(dynArrayInsert(array.get(), 0));
    EXPECT_EQ(snapshot(array.get()), before);
    // Increments 10, 5, 2, 1 were tried, in that order.
    std::vector<size_t> asked(hook.requestedSizes().begin(), hook.requestedSizes().begin() + 4);
    // Only the first four requests belong to the append; the insert's own requests follow them.
    EXPECT_EQ(asked, (std::vector<size_t>{30 * sizeof(Tag), 25 * sizeof(Tag), 22 * sizeof(Tag),
                                          21 * sizeof(Tag)}));
}

TEST(DynArrayOutOfMemory, FailedCapacityChangeLeavesTheArrayAsItWas) {
    ArrayPtr array(tagsArray({1, 2, 3}));
    Snapshot before = snapshot(array.get());
    AllocationHook hook(refuseEverything());
    EXPECT_FALSE(dynArraySetCapacity(array.get(), 2));
    EXPECT_FALSE(dynArraySetCapacity(array.get(), 100));
    EXPECT_EQ(snapshot(array.get()), before);
}

// A byte count past 32 bits must fail as if the heap were exhausted; computed in 32 bits it
// would wrap to a short block and the copy of the old elements would run past its end.
TEST(DynArrayOutOfMemory, ByteCountPast32BitsFailsInsteadOfWrapping) {
    constexpr uint32_t elementSize = 0x10000;  // 64 KiB: 0x10001 of them wrap to one element
    ArrayPtr array(dynArrayCreate(elementSize, 3));
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 3; ++i) std::memset(dynArrayAppend(array.get()), 'a' + i, elementSize);
    uint8_t* storage = array->data;

    // Nothing this large is really allocated here: the hook refuses anything over 16 MiB,
    // and records what was asked so that a wrapped request shows.
    AllocationHook hook([](size_t, size_t bytes) { return bytes > (16u << 20); });
    // The refused capacity change leaves the storage pointer, the capacity and the count as they
    // were.
    EXPECT_FALSE(dynArraySetCapacity(array.get(), 0x10001));
    EXPECT_EQ(array->data, storage);
    EXPECT_EQ(array->capacity, 3u);
    EXPECT_EQ(array->count, 3u);
    // Every recorded request must be at least the full byte count. A smaller one would mean the
    // size was computed in 32 bits.
    for (size_t asked : hook.requestedSizes())
        EXPECT_GE(asked, size_t(0x10001) * elementSize) << "a wrapped, short block was asked for";
    // The last byte of each element still holds its fill letter, so the old contents were not
    // overwritten.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<uint8_t*>(dynArrayAt(array.get(), i))[elementSize - 1], 'a' + i);

    EXPECT_EQ(dynArrayCreate(16, 0x10000001), nullptr) << "16 × 0x10000001 bytes wraps to 16";
}
