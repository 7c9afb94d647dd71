// Reading key/value files and the registry that shares them per path. Every line is kept
// as read so that saving reproduces the file; only keys and decoded values are extracted.
#include "foundation/key_value.h"

#include "foundation/dyn_array.h"
#include "foundation/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t registryInitialCapacity = 20;
constexpr uint32_t sectionsInitialCapacity = 5;
constexpr uint32_t entriesInitialCapacity = 20;

// The open files. Records are allocated one by one and the array holds their addresses,
// so a handle stays valid whatever else is loaded or released.
DynArray* fileRegistry = nullptr;

int foldAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return foldAscii(c) - 'a' + 10;
}

// A byte range of one line: [begin, end).
struct Span {
    const char* begin;
    const char* end;
    size_t length() const { return size_t(end - begin); }
};

Span trimBlanks(Span s) {
    while (s.begin < s.end && isBlank(*s.begin)) ++s.begin;
    while (s.end > s.begin && isBlank(s.end[-1])) --s.end;
    return s;
}

Span withoutLineBreak(const char* line) {
    Span s{line, line + std::strlen(line)};
    while (s.end > s.begin && (s.end[-1] == '\n' || s.end[-1] == '\r')) --s.end;
    return s;
}

void freeEntry(KeyValueEntry* entry) {
    memoryRelease(entry->rawLine);
    memoryRelease(entry->key);
    memoryRelease(entry->value);
}

void freeSection(KeyValueSection* section) {
    if (section->entries) {
        while (auto* entry = static_cast<KeyValueEntry*>(dynArrayFirst(section->entries))) {
            freeEntry(entry);
            dynArrayRemove(section->entries, entry);
        }
        dynArrayDestroy(section->entries);
    }
    memoryRelease(section->name);
}

void freeFile(KeyValueFile* file) {
    memoryRelease(file->path);
    memoryRelease(file->sectionNames);
    if (file->sections) {
        while (auto* section = static_cast<KeyValueSection*>(dynArrayFirst(file->sections))) {
            freeSection(section);
            dynArrayRemove(file->sections, section);
        }
        dynArrayDestroy(file->sections);
    }
    memoryRelease(file);
}

int comparePathOfFile(const void* slot, const void* path) {
    const KeyValueFile* file = *static_cast<KeyValueFile* const*>(slot);
    return kvCompareNames(file->path, static_cast<const char*>(path));
}

int compareFileHandle(const void* slot, const void* file) {
    return *static_cast<KeyValueFile* const*>(slot) == file ? 0 : 1;
}

void unregisterFile(KeyValueFile* file) {
    if (!fileRegistry) return;
    if (void* slot = dynArrayFind(fileRegistry, file, compareFileHandle))
        dynArrayRemove(fileRegistry, slot);
    if (dynArrayCount(fileRegistry) == 0) {
        dynArrayDestroy(fileRegistry);
        fileRegistry = nullptr;
    }
}

// Resolves the escapes of a value. The value's bytes are [begin, end), but an escape may
// read on up to lineEnd. An escaped byte 0 ends the value. Returns an owned text or null.
char* decodeValue(const char* begin, const char* end, const char* lineEnd) {
    auto* out = static_cast<char*>(memoryAllocate(size_t(end - begin) + 1));
    if (!out) return nullptr;
    size_t n = 0;
    const char* p = begin;
    while (p < end) {
        char c = *p++;
        if (c != '\\' || p >= lineEnd) {
            out[n++] = c;
            continue;
        }
        char e = *p;
        int byte = -1;
        switch (e) {
            case '"':
            case '\'':
            case '?':
            case '\\':
                byte = e;
                ++p;
                break;
            case 'a':
                byte = 7;
                ++p;
                break;
            case 'b':
                byte = 8;
                ++p;
                break;
            case 'f':
                byte = 12;
                ++p;
                break;
            case 'n':
                byte = 10;
                ++p;
                break;
            case 'r':
                byte = 13;
                ++p;
                break;
            case 't':
                byte = 9;
                ++p;
                break;
            case 'v':
                byte = 11;
                ++p;
                break;
            case 'x':
                if (p + 1 < lineEnd && isHexDigit(p[1])) {
                    byte = hexValue(p[1]);
                    p += 2;
                    if (p < lineEnd && isHexDigit(*p)) byte = byte * 16 + hexValue(*p++);
                }
                break;
            default:
                if (e >= '0' && e <= '7') {
                    byte = 0;
                    for (int digits = 0; digits < 3 && p < lineEnd && *p >= '0' && *p <= '7';
                         ++digits)
                        byte = byte * 8 + (*p++ - '0');
                    byte &= 0xFF;
                }
                break;
        }
        if (byte < 0) {
            out[n++] = '\\';  // not an escape: the backslash stands, the next byte is ordinary
            continue;
        }
        if (byte == 0) break;
        out[n++] = char(byte);
    }
    out[n] = '\0';
    return out;
}

// Extracts key and value from a line that is neither a header nor blank. False only when
// memory runs out; a line without a key leaves the entry's key and value null.
bool parseKeyAndValue(KeyValueSection* section, KeyValueEntry* entry, Span content) {
    Span trimmed = trimBlanks(content);
    if (trimmed.begin == trimmed.end) return true;
    char first = *trimmed.begin;
    if (first == ';' || first == '#' || first == '[') return true;
    const char* equals =
        static_cast<const char*>(std::memchr(trimmed.begin, '=', trimmed.length()));
    if (!equals) return true;
    Span key = trimBlanks({trimmed.begin, equals});
    if (key.begin == key.end) return true;

    char* keyText = memoryCopyBytes(key.begin, key.length());
    if (!keyText) return false;
    if (kvFindEntry(section, keyText)) {  // a repeated key: the first occurrence wins
        memoryRelease(keyText);
        return true;
    }
    Span value = trimBlanks({equals + 1, trimmed.end});
    bool quoted = value.length() >= 1 && value.begin[0] == '"' && value.end[-1] == '"';
    if (quoted) {
        value.begin += 1;
        value.end = value.end > value.begin ? value.end - 1 : value.begin;
    }
    char* valueText = decodeValue(value.begin, value.end, content.end);
    if (!valueText) {
        memoryRelease(keyText);
        return false;
    }
    entry->key = keyText;
    entry->value = valueText;
    entry->flags = quoted ? uint32_t(kvQuoted) : 0u;
    return true;
}

// Stores one line (a piece of at most kvMaxLinePiece bytes) into the file being read.
// currentSection is the name chosen by the last header. False when memory runs out.
bool readLine(KeyValueFile* file, const char* line, char** currentSection) {
    Span content = withoutLineBreak(line);
    Span trimmed = trimBlanks(content);
    if (trimmed.length() >= 2 && trimmed.begin[0] == '[' && trimmed.end[-1] == ']') {
        char* name = memoryCopyBytes(trimmed.begin + 1, trimmed.length() - 2);
        if (!name) return false;
        memoryRelease(*currentSection);
        *currentSection = name;
        return kvAddSection(file, name) != nullptr;
    }
    KeyValueSection* section = kvAddSection(file, *currentSection);
    if (!section) return false;
    char* raw = memoryCopyText(line);
    if (!raw) return false;
    auto* entry = static_cast<KeyValueEntry*>(dynArrayAppend(section->entries));
    if (!entry) {
        memoryRelease(raw);
        return false;
    }
    *entry = KeyValueEntry{raw, nullptr, nullptr, 0};
    if (parseKeyAndValue(section, entry, content)) return true;
    freeEntry(entry);
    dynArrayRemove(section->entries, entry);
    return false;
}

// The whole file in memory; the files are small. Null (and *size 0) when memory runs out.
char* readWholeFile(FILE* stream, size_t* size) {
    size_t capacity = 1 << 16;
    size_t length = 0;
    auto* bytes = static_cast<char*>(memoryAllocate(capacity));
    while (bytes) {
        length += std::fread(bytes + length, 1, capacity - length, stream);
        if (length < capacity) break;  // the end of the file, or a read error, which ends it too
        auto* larger = static_cast<char*>(memoryAllocate(capacity * 2));
        if (larger) std::memcpy(larger, bytes, length);
        memoryRelease(bytes);
        bytes = larger;
        capacity *= 2;
    }
    *size = bytes ? length : 0;
    return bytes;
}

// The length of the line piece starting at p: at most kvMaxLinePiece bytes, with the line
// break that ends it (LF, or a CR LF or LF right after the limit) included, so that a line
// of exactly the limit stays one line.
size_t pieceLength(const char* p, const char* end) {
    size_t limit = std::min(size_t(end - p), size_t(kvMaxLinePiece));
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', limit));
    if (lf) return size_t(lf - p) + 1;
    const char* after = p + limit;
    if (after < end && *after == '\n') return limit + 1;
    if (after + 1 < end && after[0] == '\r' && after[1] == '\n') return limit + 2;
    return limit;
}

bool readAllLines(KeyValueFile* file, FILE* stream) {
    size_t size = 0;
    char* bytes = readWholeFile(stream, &size);
    auto* piece = static_cast<char*>(memoryAllocate(kvMaxLinePiece + 3));
    char* currentSection = memoryCopyText("");
    bool ok = bytes && piece && currentSection;
    for (const char* p = bytes; ok && p < bytes + size;) {
        size_t length = pieceLength(p, bytes + size);
        std::memcpy(piece, p, length);
        piece[length] = '\0';
        ok = readLine(file, piece, &currentSection);
        p += length;
    }
    memoryRelease(bytes);
    memoryRelease(piece);
    memoryRelease(currentSection);
    return ok;
}

KeyValueFile* createFileRecord(const char* path) {
    auto* file = static_cast<KeyValueFile*>(memoryAllocate(sizeof(KeyValueFile)));
    if (!file) return nullptr;
    *file = KeyValueFile{memoryCopyText(path), 1,
                         dynArrayCreate(sizeof(KeyValueSection), sectionsInitialCapacity), nullptr};
    if (!file->path || !file->sections) {
        freeFile(file);
        return nullptr;
    }
    return file;
}

bool registerFile(KeyValueFile* file) {
    if (!fileRegistry)
        fileRegistry = dynArrayCreate(sizeof(KeyValueFile*), registryInitialCapacity);
    if (!fileRegistry) return false;
    auto* slot = static_cast<KeyValueFile**>(dynArrayAppend(fileRegistry));
    if (!slot) {
        unregisterFile(nullptr);  // destroys a registry left empty
        return false;
    }
    *slot = file;
    return true;
}

}  // namespace

int32_t kvOpenFileCount() { return fileRegistry ? int32_t(dynArrayCount(fileRegistry)) : 0; }

int kvCompareNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = foldAscii(static_cast<unsigned char>(*a));
        int cb = foldAscii(static_cast<unsigned char>(*b));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

KeyValueFile* kvLoad(const char* path) {
    if (!path) return nullptr;
    if (fileRegistry) {
        if (auto* slot =
                static_cast<KeyValueFile**>(dynArrayFind(fileRegistry, path, comparePathOfFile))) {
            ++(*slot)->refCount;
            return *slot;
        }
    }
    KeyValueFile* file = createFileRecord(path);
    if (!file) return nullptr;
    if (!registerFile(file)) {
        freeFile(file);
        return nullptr;
    }
    FILE* stream = std::fopen(path, "rb");
    if (!stream) return file;  // a missing file is an empty one
    bool ok = readAllLines(file, stream);
    std::fclose(stream);
    if (ok) return file;
    unregisterFile(file);
    freeFile(file);
    return nullptr;
}

void kvRelease(KeyValueFile* file) {
    if (!file || --file->refCount > 0) return;
    unregisterFile(file);
    freeFile(file);
}

char** kvListSections(KeyValueFile* file) {
    memoryRelease(file->sectionNames);
    file->sectionNames = nullptr;
    uint32_t count = dynArrayCount(file->sections);
    size_t textBytes = 0;
    for (uint32_t i = 0; i < count; ++i)
        textBytes += std::strlen(dynArrayAtAs<KeyValueSection>(file->sections, i)->name) + 1;
    // One block: the pointer array, then the names one after another.
    size_t pointerBytes = sizeof(char*) * (size_t(count) + 1);
    auto* list = static_cast<char**>(memoryAllocate(pointerBytes + textBytes));
    if (!list) return nullptr;
    char* text = reinterpret_cast<char*>(list) + pointerBytes;
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = dynArrayAtAs<KeyValueSection>(file->sections, i)->name;
        size_t length = std::strlen(name) + 1;
        std::memcpy(text, name, length);
        list[i] = text;
        text += length;
    }
    list[count] = nullptr;
    file->sectionNames = list;
    return list;
}

KeyValueSection* kvFindSection(const KeyValueFile* file, const char* name) {
    if (!file || !name) return nullptr;
    for (uint32_t i = 0; i < dynArrayCount(file->sections); ++i) {
        auto* section = dynArrayAtAs<KeyValueSection>(file->sections, i);
        if (kvCompareNames(section->name, name) == 0) return section;
    }
    return nullptr;
}

KeyValueSection* kvAddSection(KeyValueFile* file, const char* name) {
    if (KeyValueSection* found = kvFindSection(file, name)) return found;
    if (!file || !name) return nullptr;
    char* copy = memoryCopyText(name);
    DynArray* entries = dynArrayCreate(sizeof(KeyValueEntry), entriesInitialCapacity);
    auto* section =
        (copy && entries) ? static_cast<KeyValueSection*>(dynArrayAppend(file->sections)) : nullptr;
    if (!section) {
        memoryRelease(copy);
        dynArrayDestroy(entries);
        return nullptr;
    }
    *section = KeyValueSection{copy, entries};
    return section;
}

KeyValueEntry* kvFindEntry(const KeyValueSection* section, const char* key) {
    if (!section || !key) return nullptr;
    for (uint32_t i = 0; i < dynArrayCount(section->entries); ++i) {
        auto* entry = dynArrayAtAs<KeyValueEntry>(section->entries, i);
        if (entry->key && kvCompareNames(entry->key, key) == 0) return entry;
    }
    return nullptr;
}

void kvRemoveEntry(KeyValueSection* section, KeyValueEntry* entry) {
    freeEntry(entry);
    dynArrayRemove(section->entries, entry);
}
