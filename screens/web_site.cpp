#include "screens/web_site.h"

#include <unistd.h>

namespace {

constexpr const char* kManualFolder = "/manual/";
constexpr const char* kFallbackLanguage = "english";

// These are the URI unreserved characters plus "/", so the path's separators stay as they are.
bool keptInAddress(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// access with R_OK succeeds only when the file exists and this process may read it.
bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

std::string fileAddress(const std::string& absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (unsigned char c : absolutePath) {
        if (keptInAddress(c)) {
            address += char(c);
        } else {
            address += '%';
            // High nibble first, then low: a blank (0x20) becomes "%20". A UTF-8 name gives one
            // %XX for each of its bytes.
            address += hex[c >> 4];
            address += hex[c & 15];
        }
    }
    return address;
}

// The language name comes from the player's preferences, so it only ever picks among the
// manuals: anything but letters could lead the path elsewhere.
std::string manualFileName(const char* language) {
    // A null or empty language yields "", which webSiteAddress treats like a rejected name.
    if (!language || !*language) return "";
    std::string name = "manual-";
    for (const char* c = language; *c; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        // A single digit, blank or non-ASCII byte rejects the whole name instead of being skipped.
        if (!upper && !(*c >= 'a' && *c <= 'z')) return "";
        name += upper ? char(*c - 'A' + 'a') : *c;
    }
    return name + ".html";
}

std::string webSiteAddress(const char* visitURL, const std::string& dataDirectory,
                           const char* language) {
    if (visitURL && *visitURL) return visitURL;
    const std::string folder = dataDirectory + kManualFolder;
    const std::string own = manualFileName(language);
    // An empty name skips the readability check and goes straight to the English manual.
    if (!own.empty() && readable(folder + own)) return fileAddress(folder + own);
    return fileAddress(folder + manualFileName(kFallbackLanguage));
}
