// The language table. The language is chosen once: the forced name, else the system's,
// matched against the sections of "text"; lookups fall back to "english", then to the key.
#include "foundation/text_table.h"

#include "foundation/key_value.h"
#include "foundation/memory.h"
#include "foundation/user_language.h"

#include <cstring>

namespace {

constexpr size_t languageNameSize = 256;

struct TextTable {
    KeyValueFile* file = nullptr;
    char** languages = nullptr;  // the section names, null-terminated; owned by file
    char* language = nullptr;
};
TextTable table;

// The first word of the system's language name ('Deutsch (Deutschland)' gives 'Deutsch');
// a name that begins with a blank or has none is kept whole.
bool detectedLanguage(char* name) {
    if (!userLanguageName(name, languageNameSize)) return false;
    if (name[0] != ' ') {
        if (char* space = std::strchr(name, ' ')) *space = '\0';
    }
    return true;
}

bool hasLanguage(const char* name) {
    for (char** l = table.languages; *l; ++l)
        if (kvCompareNames(*l, name) == 0) return true;
    return false;
}

const char* chooseLanguage(const char* forced, const char* detected) {
    const char* name = forced ? forced : detected;
    if (!name) return "english";
    if (hasLanguage(name) || !hasLanguage("english")) return name;
    return "english";
}

const char* lookUp(const char* section, const char* key) {
    const char* text = nullptr;
    const KeyBinding bindings[] = {bindString(key, &text), bindingsEnd()};
    if (!kvGet(table.file, section, bindings)) return nullptr;
    return text;
}

}  // namespace

bool textTableLoad(const char* forced) {
    textTableFree();
    table.file = kvLoad("text");
    if (table.file) table.languages = kvListSections(table.file);
    if (!table.languages) {
        textTableFree();
        return false;
    }
    char detected[languageNameSize];
    bool found = detectedLanguage(detected);
    table.language = memoryCopyText(chooseLanguage(forced, found ? detected : nullptr));
    if (!table.language) {
        textTableFree();
        return false;
    }
    return true;
}

void textTableFree() {
    kvRelease(table.file);
    memoryRelease(table.language);
    table = TextTable{};
}

const char* getText(const char* key) {
    if (!table.file || !key) return key;
    if (const char* text = lookUp(table.language, key)) return text;
    if (const char* text = lookUp("english", key)) return text;
    return key;
}

const char* getLanguage() { return table.language; }
