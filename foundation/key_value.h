// Key/value text files: "settings.cfg", "pimbo.prefs", the language file and the skins.
// A KeyValueFile keeps every line as read, is shared per path (ignoring case) by reference
// count from kvLoad to the matching kvRelease, and is written back by kvSave with only the
// lines of changed keys regenerated. Typed bindings read and write values in one call.
// Texts reached through a file belong to it: valid until that entry is set again or the
// file is released. Main thread only.
#pragma once
#include <cstdint>
#include <initializer_list>

struct DynArray;

enum KeyValueEntryFlags : uint32_t {
    kvQuoted = 1u << 0,    // the value was in double quotes
    kvModified = 1u << 1,  // set since reading: the writer regenerates the line
};

struct KeyValueEntry {
    char* rawLine;  // the line as read, with its line break; null when it must be built
    char* key;      // null for comments, blank lines, lines without '=' and repeated keys
    char* value;    // decoded value; present exactly when key is
    uint32_t flags;
};

struct KeyValueSection {
    char* name;         // "" for the unnamed section before the first header
    DynArray* entries;  // of KeyValueEntry, in file order
};

struct KeyValueFile {
    char* path;
    int32_t refCount;
    DynArray* sections;   // of KeyValueSection, in file order
    char** sectionNames;  // the last kvListSections result, owned here
};

// Longest piece of a line read at once; longer lines are read as several lines.
constexpr uint32_t kvMaxLinePiece = 65535;

KeyValueFile* kvLoad(const char* path);     // a missing file loads empty; null: out of memory
void kvRelease(KeyValueFile* file);         // null is ignored
int32_t kvOpenFileCount();                  // files loaded and not yet released
char** kvListSections(KeyValueFile* file);  // null-terminated; valid until the next call
KeyValueSection* kvFindSection(const KeyValueFile* file, const char* name);
KeyValueSection* kvAddSection(KeyValueFile* file, const char* name);
KeyValueEntry* kvFindEntry(const KeyValueSection* section, const char* key);
void kvRemoveEntry(KeyValueSection* section, KeyValueEntry* entry);  // frees its texts
// Compares two names folding only the ASCII letters A-Z, like every lookup here.
int kvCompareNames(const char* a, const char* b);

// Typed bindings: each binds a key to a variable whose type the ValueType names.
enum ValueType : int32_t {
    vtString = 0,  // const char* (reading: points into the file; writing: copied; null deletes)
    vtInt8 = 1,
    vtUInt8 = 2,
    vtInt16 = 3,
    vtUInt16 = 4,
    vtInt32 = 5,
    vtUInt32 = 6,
    vtInt64 = 7,
    vtUInt64 = 8,
    vtFloat = 9,
    vtDouble = 10,
    vtBool = 11,  // int16_t flag, written "YES" or "NO"
};

// A binding list is an array of bindings ended by one whose key is null. The
// initializer_list forms below add that end themselves.
struct KeyBinding {
    const char* key;  // null ends a binding list
    ValueType type;
    void* variable;
};

// Typed construction of bindings, so that a variable of the wrong type does not compile.
inline KeyBinding bindString(const char* key, char** v) { return {key, vtString, v}; }
inline KeyBinding bindString(const char* key, const char** v) { return {key, vtString, v}; }
inline KeyBinding bindInt8(const char* key, int8_t* v) { return {key, vtInt8, v}; }
inline KeyBinding bindUInt8(const char* key, uint8_t* v) { return {key, vtUInt8, v}; }
inline KeyBinding bindInt16(const char* key, int16_t* v) { return {key, vtInt16, v}; }
inline KeyBinding bindUInt16(const char* key, uint16_t* v) { return {key, vtUInt16, v}; }
inline KeyBinding bindInt32(const char* key, int32_t* v) { return {key, vtInt32, v}; }
inline KeyBinding bindUInt32(const char* key, uint32_t* v) { return {key, vtUInt32, v}; }
inline KeyBinding bindInt64(const char* key, int64_t* v) { return {key, vtInt64, v}; }
inline KeyBinding bindUInt64(const char* key, uint64_t* v) { return {key, vtUInt64, v}; }
inline KeyBinding bindFloat(const char* key, float* v) { return {key, vtFloat, v}; }
inline KeyBinding bindDouble(const char* key, double* v) { return {key, vtDouble, v}; }
inline KeyBinding bindBool(const char* key, int16_t* v) { return {key, vtBool, v}; }
inline KeyBinding bindingsEnd() { return {nullptr, vtString, nullptr}; }

// True when the file and section exist and every key was found; found keys are converted
// into their variables, missing ones left untouched. No file or no section: false, nothing set.
bool kvGet(KeyValueFile* file, const char* section, const KeyBinding* bindings);
bool kvGet(KeyValueFile* file, const char* section, std::initializer_list<KeyBinding> bindings);
// Sets one value, creating the section and key at the end when missing. A null text
// (vtString) deletes the key and returns false.
bool kvSetValue(KeyValueFile* file, const char* section, const char* key, ValueType type,
                const void* variable);
bool kvSet(KeyValueFile* file, const char* section, const KeyBinding* bindings);
bool kvSet(KeyValueFile* file, const char* section, std::initializer_list<KeyBinding> bindings);
// Writes the whole file to its path through a temporary file (the path + ".saving") renamed
// over it, so that a failed save leaves the old file as it was. A symbolic link stays a link
// and its target is written; a file whose directory takes no new file but which is itself
// writable is overwritten in place. False on any failure.
bool kvSave(KeyValueFile* file);
