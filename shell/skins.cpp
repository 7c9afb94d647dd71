// The skins file stays open for the whole run, so resource names can be handed out as
// pointers into it.
#include "shell/skins.h"

#include "foundation/key_value.h"
#include "foundation/text_table.h"
#include "shell/settings.h"

#include <cstdlib>

namespace {

const char* const kSkinsFile = "skins";
const char* const kCommonSection = "";

// The single table of loaded skins. When nothing is loaded it is all zero, which the accessors
// treat as not loaded.
struct SkinTable {
    KeyValueFile* file = nullptr;
    char** sectionNames = nullptr;        // the file's own list; index = skin number
    const char** displayNames = nullptr;  // ended by null
    int32_t count = 0;
    int32_t current = 0;
};
SkinTable skins;

// The bindings list ends with bindingsEnd. The result is null when the section lacks the key.
const char* readText(const char* section, const char* key) {
    const char* text = nullptr;
    const KeyBinding bindings[] = {bindString(key, &text), bindingsEnd()};
    return kvGet(skins.file, section, bindings) ? text : nullptr;
}

// A section without "nameid" shows its own name rather than nothing.
bool loadDisplayNames() {
    // calloc zeroes count + 1 entries, so the entry after the last name is the null that ends the
    // list.
    skins.displayNames =
        static_cast<const char**>(std::calloc(size_t(skins.count) + 1, sizeof(char*)));
    if (!skins.displayNames) return false;
    for (int32_t i = 0; i < skins.count; ++i) {
        const char* nameKey = readText(skins.sectionNames[i], "nameid");
        // getText looks up the "nameid" value in the language table, so that table must be loaded
        // first.
        skins.displayNames[i] = nameKey ? getText(nameKey) : skins.sectionNames[i];
    }
    return true;
}

bool readColour(const char* section, const char* key, uint32_t* colour) {
    const KeyBinding bindings[] = {bindUInt32(key, colour), bindingsEnd()};
    return kvGet(skins.file, section, bindings);
}

bool isSkin(int32_t n) { return n >= 0 && n < skins.count; }

}  // namespace

bool skinsLoad() {
    // Freeing first lets a second call reload without keeping the old file.
    skinsFree();
    skins.file = kvLoad(kSkinsFile);
    if (skins.file) skins.sectionNames = kvListSections(skins.file);
    while (skins.sectionNames && skins.sectionNames[skins.count]) ++skins.count;
    if (skins.count == 0 || !loadDisplayNames()) {
        skinsFree();
        return false;
    }
    // A stored skin number that names no skin falls back to skin 0. The preference itself stays as
    // it was until setCurrentSkin changes it.
    skins.current = isSkin(appSettings.skin) ? appSettings.skin : 0;
    return true;
}

void skinsFree() {
    std::free(skins.displayNames);
    kvRelease(skins.file);
    // Resetting to a fresh table makes every accessor act as it did before loading, and lets
    // skinsFree run again.
    skins = SkinTable{};
}

const char* const* skinDisplayNames() { return skins.displayNames; }

int32_t getCurrentSkin() { return skins.current; }

void setCurrentSkin(int32_t n) {
    if (!isSkin(n)) return;
    skins.current = n;
    appSettings.skin = n;
}

const char* skinResource(const char* entry) {
    if (!skins.file || !entry) return nullptr;
    if (const char* name = readText(skins.sectionNames[skins.current], entry)) return name;
    return readText(kCommonSection, entry);
}

uint32_t skinColour(const char* entry, uint32_t fallback) {
    if (!skins.file || !entry) return fallback;
    uint32_t colour = fallback;
    // colour starts at the fallback, and a miss in both sections returns the fallback itself.
    if (readColour(skins.sectionNames[skins.current], entry, &colour)) return colour;
    return readColour(kCommonSection, entry, &colour) ? colour : fallback;
}
