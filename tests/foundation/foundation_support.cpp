#include "foundation_support.h"

#include "foundation/memory.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orbalon-foundation-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch directory");
    rootPath = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(rootPath, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(rootPath)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WorkingDirectory::WorkingDirectory(const std::string& path) : previous(fs::current_path().string()) {
    fs::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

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
