// Helpers for the foundation tests: scratch directories, the working directory and locale
// variables put back after a test, scripted allocation failures through the foundation's
// allocator hook, and a leak check on the spot to show that a failure left nothing behind.
#pragma once
#include "tests/support/scratch_dir.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sets (a value) or unsets (nullopt) environment variables and restores them afterwards.
class EnvironmentOverride {
public:
    void set(const char* name, std::optional<std::string> value);
    ~EnvironmentOverride();

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
};

// Installs a rule for the foundation's allocations while alive: allocations are numbered
// from 0, the rule sees the number and the size and returns true to refuse. Every request
// is recorded.
class AllocationHook {
public:
    using Rule = std::function<bool(size_t number, size_t bytes)>;
    explicit AllocationHook(Rule refuse);
    ~AllocationHook();
    AllocationHook(const AllocationHook&) = delete;
    AllocationHook& operator=(const AllocationHook&) = delete;

    size_t requests() const { return sizes.size(); }
    size_t refusals() const { return refused; }
    const std::vector<size_t>& requestedSizes() const { return sizes; }

private:
    static bool decide(size_t bytes);
    Rule rule;
    std::vector<size_t> sizes;
    size_t refused = 0;
};

AllocationHook::Rule refuseNothing();
AllocationHook::Rule refuseEverything();
AllocationHook::Rule refuseOnlyNumber(size_t number);
AllocationHook::Rule refuseFromNumber(size_t number);
AllocationHook::Rule refuseSize(size_t bytes);

// True when some heap block is no longer reachable: the sanitizer build's leak checker looks
// now instead of at exit, so the test can name the case that leaked. Other builds cannot tell
// (glibc's figures count freed blocks its per-thread cache holds) and answer false; the
// sanitizer build runs the same tests.
bool heapHasLeaks();
