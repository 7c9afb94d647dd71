// A fixture for key/value file tests: files are written into a scratch directory, loaded,
// and every load not yet released by the test is released at its end, so that a failed
// assertion does not leave the shared file registry holding files for the next test.
#pragma once
#include "foundation/dyn_array.h"
#include "foundation/key_value.h"
#include "foundation_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

class KeyValueTest : public testing::Test {
protected:
    void TearDown() override {
        for (KeyValueFile* file : loaded) kvRelease(file);
        loaded.clear();
    }

    // Writes bytes as the file name in the scratch directory and loads it.
    KeyValueFile* loadBytes(const std::string& bytes, const std::string& name = "test.cfg") {
        writeBytes(dir.path(name), bytes);
        return load(name);
    }

    KeyValueFile* load(const std::string& name) {
        KeyValueFile* file = kvLoad(dir.path(name).c_str());
        if (file) loaded.push_back(file);
        return file;
    }

    void release(KeyValueFile* file) {
        auto it = std::find(loaded.begin(), loaded.end(), file);
        if (it != loaded.end()) loaded.erase(it);
        kvRelease(file);
    }

    // Saves, checks the save succeeded, and returns the bytes on disk.
    std::string saved(KeyValueFile* file) {
        EXPECT_TRUE(kvSave(file));
        return readBytes(file->path);
    }

    ScratchDir dir;
    std::vector<KeyValueFile*> loaded;
};

inline uint32_t sectionCount(const KeyValueFile* file) { return dynArrayCount(file->sections); }

inline KeyValueSection* sectionAt(const KeyValueFile* file, uint32_t i) {
    return dynArrayAtAs<KeyValueSection>(file->sections, i);
}

inline uint32_t entryCount(const KeyValueSection* section) {
    return dynArrayCount(section->entries);
}

inline KeyValueEntry* entryAt(const KeyValueSection* section, uint32_t i) {
    return dynArrayAtAs<KeyValueEntry>(section->entries, i);
}

// The decoded value of a key, or nullopt when the section or the key is missing.
inline std::optional<std::string> valueOf(const KeyValueFile* file, const char* section,
                                          const char* key) {
    const KeyValueEntry* entry = kvFindEntry(kvFindSection(file, section), key);
    if (!entry) return std::nullopt;
    return std::string(entry->value);
}

inline std::vector<std::string> sectionNames(KeyValueFile* file) {
    std::vector<std::string> names;
    for (char** name = kvListSections(file); name && *name; ++name) names.emplace_back(*name);
    return names;
}
