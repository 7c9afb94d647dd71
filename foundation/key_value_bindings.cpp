// Typed reading and writing of key/value files, and saving them. Saving regenerates only
// the lines of keys that were set; every other line is written back as it was read.
#include "foundation/dyn_array.h"
#include "foundation/key_value.h"
#include "foundation/memory.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// strtoul with base 0 as it behaves with a 32-bit unsigned long: a magnitude past the
// range saturates, a minus sign negates modulo 2^32 ("-1" is 4294967295).
uint32_t toUInt32(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;  // digits must follow the sign at once
    errno = 0;
    unsigned long long magnitude = std::strtoull(p, nullptr, 0);
    if (errno == ERANGE || magnitude > UINT32_MAX) return UINT32_MAX;
    return negative ? uint32_t(0u - uint32_t(magnitude)) : uint32_t(magnitude);
}

int32_t toInt32(const char* text) {
    long long v = std::strtoll(text, nullptr, 0);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

int16_t toFlag(const char* text) {
    switch (text[0]) {
        case '1':
        case 'y':
        case 'Y':
        case 't':
        case 'T': return 1;
        default: return 0;
    }
}

// Converts a value text into the bound variable. False for an unknown type code.
bool storeValue(const char* text, ValueType type, void* variable) {
    switch (type) {
        case vtString: *static_cast<const char**>(variable) = text; return true;
        case vtInt8: *static_cast<int8_t*>(variable) = int8_t(toInt32(text)); return true;
        case vtUInt8: *static_cast<uint8_t*>(variable) = uint8_t(toUInt32(text)); return true;
        case vtInt16: *static_cast<int16_t*>(variable) = int16_t(toInt32(text)); return true;
        case vtUInt16: *static_cast<uint16_t*>(variable) = uint16_t(toUInt32(text)); return true;
        case vtInt32: *static_cast<int32_t*>(variable) = toInt32(text); return true;
        case vtUInt32: *static_cast<uint32_t*>(variable) = toUInt32(text); return true;
        case vtInt64:
            *static_cast<int64_t*>(variable) = std::strtoll(text, nullptr, 0);
            return true;
        case vtUInt64:
            *static_cast<uint64_t*>(variable) = std::strtoull(text, nullptr, 0);
            return true;
        case vtFloat: *static_cast<float*>(variable) = std::strtof(text, nullptr); return true;
        case vtDouble: *static_cast<double*>(variable) = std::strtod(text, nullptr); return true;
        case vtBool: *static_cast<int16_t*>(variable) = toFlag(text); return true;
    }
    return false;
}

// An unsigned number in the notation of the value it replaces: 0x/0X keeps hexadecimal
// (digits in the prefix's case), a leading 0 keeps octal, anything else is decimal.
void formatUnsigned(char* out, size_t size, uint64_t n, const char* oldValue) {
    bool longEnough = oldValue && oldValue[0] && oldValue[1];
    if (longEnough && oldValue[0] == '0' && oldValue[1] == 'x')
        std::snprintf(out, size, "0x%" PRIx64, n);
    else if (longEnough && oldValue[0] == '0' && oldValue[1] == 'X')
        std::snprintf(out, size, "0X%" PRIX64, n);
    else if (longEnough && oldValue[0] == '0')
        std::snprintf(out, size, "0%" PRIo64, n);
    else
        std::snprintf(out, size, "%" PRIu64, n);
}

// The new value text of a binding, owned; null when there is none (a null text, an unknown
// type code or no memory).
char* formatValue(ValueType type, const void* variable, const char* oldValue) {
    char number[64];
    switch (type) {
        case vtString: {
            const char* text = *static_cast<const char* const*>(variable);
            return text ? memoryCopyText(text) : nullptr;
        }
        case vtInt8:
            std::snprintf(number, sizeof number, "%d", *static_cast<const int8_t*>(variable));
            break;
        case vtInt16:
            std::snprintf(number, sizeof number, "%d", *static_cast<const int16_t*>(variable));
            break;
        case vtInt32:
            std::snprintf(number, sizeof number, "%" PRId32,
                          *static_cast<const int32_t*>(variable));
            break;
        case vtInt64:
            std::snprintf(number, sizeof number, "%" PRId64,
                          *static_cast<const int64_t*>(variable));
            break;
        case vtUInt8:
            formatUnsigned(number, sizeof number, *static_cast<const uint8_t*>(variable), oldValue);
            break;
        case vtUInt16:
            formatUnsigned(number, sizeof number, *static_cast<const uint16_t*>(variable),
                           oldValue);
            break;
        case vtUInt32:
            formatUnsigned(number, sizeof number, *static_cast<const uint32_t*>(variable),
                           oldValue);
            break;
        case vtUInt64:
            formatUnsigned(number, sizeof number, *static_cast<const uint64_t*>(variable),
                           oldValue);
            break;
        case vtFloat:
            std::snprintf(number, sizeof number, "%f",
                          double(*static_cast<const float*>(variable)));
            break;
        case vtDouble:
            std::snprintf(number, sizeof number, "%f", *static_cast<const double*>(variable));
            break;
        case vtBool:
            std::snprintf(number, sizeof number, "%s",
                          *static_cast<const int16_t*>(variable) ? "YES" : "NO");
            break;
        default: return nullptr;
    }
    return memoryCopyText(number);
}

// --- Writing -------------------------------------------------------------------------

bool needsQuotes(const char* value) {
    for (const char* p = value; *p; ++p)
        if (p != value && (*p == ' ' || *p == '\t')) return true;
    return false;
}

void appendEscaped(std::string& line, const char* value) {
    static const char letters[] = "abtnvfr";  // bytes 7 to 13
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
        unsigned char c = *p;
        if (c >= 7 && c <= 13) {
            line += '\\';
            line += letters[c - 7];
        } else if (c == '"' || c == '\\') {
            line += '\\';
            line += char(c);
        } else if (c < 32) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            line += hex;
        } else {
            line += char(c);
        }
    }
}

// The regenerated line of an entry: key, " = ", the value escaped and quoted when needed.
std::string buildLine(KeyValueEntry* entry) {
    std::string line = entry->key ? entry->key : "";
    line += " = ";
    const char* value = entry->value ? entry->value : "";
    bool quoted = needsQuotes(value);
    entry->flags = quoted ? uint32_t(kvQuoted) : 0u;
    if (quoted) line += '"';
    appendEscaped(line, value);
    if (quoted) line += '"';
    return line;
}

// Collects the output lines of a file. A kept line read without a line break (the file's
// last line, or a piece of an overlong one) gets CR LF only when something follows it.
struct LineWriter {
    std::string text;
    bool pendingBreak = false;

    void add(const char* content, size_t length, bool hadBreak) {
        if (pendingBreak) text += "\r\n";
        text.append(content, length);
        if (hadBreak) text += "\r\n";
        pendingBreak = !hadBreak;
    }
    void addKept(const char* raw) {
        size_t length = std::strlen(raw);
        bool hadBreak = length > 0 && raw[length - 1] == '\n';
        if (hadBreak) {
            --length;
            if (length > 0 && raw[length - 1] == '\r') --length;
        }
        add(raw, length, hadBreak);
    }
};

// Renders the whole file; regenerated lines become the entries' new raw lines so a later
// save writes them unchanged. False when memory runs out.
bool renderFile(KeyValueFile* file, std::string& out) {
    LineWriter writer;
    for (uint32_t s = 0; s < dynArrayCount(file->sections); ++s) {
        auto* section = dynArrayAtAs<KeyValueSection>(file->sections, s);
        if (s > 0 || section->name[0] != '\0') {
            std::string header = std::string("[") + section->name + "]";
            writer.add(header.data(), header.size(), true);
        }
        for (uint32_t e = 0; e < dynArrayCount(section->entries); ++e) {
            auto* entry = dynArrayAtAs<KeyValueEntry>(section->entries, e);
            if (entry->flags & kvModified) {
                memoryRelease(entry->rawLine);
                entry->rawLine = nullptr;
            }
            if (!entry->rawLine) {
                std::string line = buildLine(entry) + "\r\n";
                entry->rawLine = memoryCopyBytes(line.data(), line.size());
                if (!entry->rawLine) return false;
            }
            writer.addKept(entry->rawLine);
        }
    }
    out = std::move(writer.text);
    return true;
}

// What a file created with fopen would get: read and write for all, less the umask.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a save writes: the target of a symbolic link, so that the link stays a link.
// Empty for a link whose target does not exist yet (it is then written through the link).
std::string saveTarget(const char* path) {
    struct stat info {};
    if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = realpath(path, nullptr);
    if (!resolved) return std::string();
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Writes all bytes to fd and flushes them to disk.
bool writeAndSync(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return fsync(fd) == 0;
}

// Overwrites the file itself: not safe against a failure half-way, so only for a file whose
// directory takes no new file, or one reached through a link to a file not there yet.
bool writeInPlace(const char* path, const std::string& bytes, int extraFlags) {
    int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | extraFlags, 0666);
    if (fd < 0) return false;
    bool ok = writeAndSync(fd, bytes);
    return close(fd) == 0 && ok;
}

bool isWritableFile(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, W_OK) == 0;
}

// Writes bytes to path through a temporary file beside it, flushed to disk and then renamed
// over it: a failure at any point leaves the old file untouched. The temporary file has a
// fixed name, so a save killed half-way leaves one stray file that the next save replaces.
bool replaceFileContents(const char* path, const std::string& bytes) {
    if (access(path, F_OK) == 0 && access(path, W_OK) != 0) return false;  // a read-only file stays
    const std::string target = saveTarget(path);
    if (target.empty()) return writeInPlace(path, bytes, O_CREAT);
    const std::string temporary = target + ".saving";
    unlink(temporary.c_str());  // O_EXCL below: never write through whatever is at that name
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)  // the directory takes no new file; the file itself may still be writable
        return isWritableFile(target.c_str()) && writeInPlace(target.c_str(), bytes, 0);
    struct stat old {};  // the new file keeps the old one's permissions
    bool ok = writeAndSync(fd, bytes);
    ok = fchmod(fd, stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : newFileMode()) == 0 &&
         ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

std::vector<KeyBinding> terminated(std::initializer_list<KeyBinding> bindings) {
    std::vector<KeyBinding> list(bindings);
    list.push_back(bindingsEnd());
    return list;
}

}  // namespace

bool kvGet(KeyValueFile* file, const char* sectionName, const KeyBinding* bindings) {
    KeyValueSection* section = kvFindSection(file, sectionName);
    if (!section) return false;
    bool allFound = true;
    for (const KeyBinding* b = bindings; b->key; ++b) {
        KeyValueEntry* entry = kvFindEntry(section, b->key);
        if (!entry) {
            allFound = false;
            continue;
        }
        storeValue(entry->value, b->type, b->variable);
    }
    return allFound;
}

bool kvGet(KeyValueFile* file, const char* section, std::initializer_list<KeyBinding> bindings) {
    return kvGet(file, section, terminated(bindings).data());
}

bool kvSetValue(KeyValueFile* file, const char* sectionName, const char* key, ValueType type,
                const void* variable) {
    KeyValueSection* section = kvAddSection(file, sectionName);
    if (!section) return false;
    KeyValueEntry* entry = kvFindEntry(section, key);
    if (!entry) {
        char* keyCopy = memoryCopyText(key);
        entry = keyCopy ? static_cast<KeyValueEntry*>(dynArrayAppend(section->entries)) : nullptr;
        if (!entry) {
            memoryRelease(keyCopy);
            return false;
        }
        *entry = KeyValueEntry{nullptr, keyCopy, nullptr, 0};
    }
    entry->flags = kvModified;
    char* value = formatValue(type, variable, entry->value);
    memoryRelease(entry->value);
    entry->value = value;
    if (!value) {  // no value: the key leaves the file
        kvRemoveEntry(section, entry);
        return false;
    }
    return true;
}

bool kvSet(KeyValueFile* file, const char* section, const KeyBinding* bindings) {
    if (!file) return false;
    bool all = true;
    for (const KeyBinding* b = bindings; b->key; ++b)
        all = kvSetValue(file, section, b->key, b->type, b->variable) && all;
    return all;
}

bool kvSet(KeyValueFile* file, const char* section, std::initializer_list<KeyBinding> bindings) {
    return kvSet(file, section, terminated(bindings).data());
}

bool kvSave(KeyValueFile* file) {
    if (!file) return false;
    std::string bytes;
    if (!renderFile(file, bytes)) return false;
    return replaceFileContents(file->path, bytes);
}
