/*
 * Implements the foundation test helpers. EnvironmentOverride remembers each variable's earlier
 * value before setting or unsetting it, and its destructor puts every value back. AllocationHook
 * installs a static callback as the foundation's allocation refusal hook and reaches the live hook
 * through a single file-level pointer, so only one hook may exist at a time. Each request is
 * numbered, recorded and put to the hook's rule. The refuse functions build common rules, and
 * heapHasLeaks asks LeakSanitizer for an immediate check in address sanitizer builds.
 */
#include "foundation_support.h"

#include "foundation/memory.h"

#include <cstdlib>

void EnvironmentOverride::set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

EnvironmentOverride::~EnvironmentOverride() {
    // Restored newest first, so a variable set twice ends with its original value.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->value)
            setenv(it->name.c_str(), it->value->c_str(), 1);
        else
            unsetenv(it->name.c_str());
    }
}

namespace {
AllocationHook* activeHook = nullptr;
}

AllocationHook::AllocationHook(Rule refuse) : rule(std::move(refuse)) {
    sizes.reserve(1024);
    activeHook = this;
    memorySetRefusal(&AllocationHook::decide);
}

// The refusal is removed before the pointer is cleared, so decide never runs with activeHook null.
AllocationHook::~AllocationHook() {
    memorySetRefusal(nullptr);
    activeHook = nullptr;
}

bool AllocationHook::decide(size_t bytes) {
    AllocationHook& hook = *activeHook;
    size_t number = hook.sizes.size();
    hook.sizes.push_back(bytes);
    bool refuse = hook.rule(number, bytes);
    if (refuse) ++hook.refused;
    return refuse;
}

AllocationHook::Rule refuseNothing() {
    return [](size_t, size_t) { return false; };
}

AllocationHook::Rule refuseEverything() {
    return [](size_t, size_t) { return true; };
}

AllocationHook::Rule refuseOnlyNumber(size_t number) {
    return [number](size_t n, size_t) { return n == number; };
}

AllocationHook::Rule refuseFromNumber(size_t number) {
    return [number](size_t n, size_t) { return n >= number; };
}

AllocationHook::Rule refuseSize(size_t bytes) {
    return [bytes](size_t, size_t size) { return size == bytes; };
}

#if defined(__SANITIZE_ADDRESS__)
#define ORBALON_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBALON_LEAK_CHECK 1
#endif
#endif

#ifdef ORBALON_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
bool heapHasLeaks() { return __lsan_do_recoverable_leak_check() != 0; }
#else
bool heapHasLeaks() { return false; }
#endif
