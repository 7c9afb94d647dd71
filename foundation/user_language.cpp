// The language comes from the POSIX locale variables: the code before '_', '.' or '@'
// names the language, which we spell as the language files name their sections.
#include "foundation/user_language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

struct LanguageName {
    const char* code;
    const char* name;  // in its own words, ASCII
};

constexpr LanguageName languageNames[] = {
    {"en", "English"},  {"fr", "Francais"},  {"de", "Deutsch"},    {"es", "Espanol"},
    {"it", "Italiano"}, {"pt", "Portugues"}, {"nl", "Nederlands"}, {"da", "Dansk"},
    {"sv", "Svenska"},  {"nb", "Norsk"},     {"nn", "Norsk"},      {"no", "Norsk"},
    {"fi", "Suomi"},    {"pl", "Polski"},    {"cs", "Cestina"},    {"hu", "Magyar"},
    {"ro", "Romana"},   {"tr", "Turkce"},    {"ca", "Catala"},     {"eu", "Euskara"},
    {"gl", "Galego"},   {"is", "Islenska"},  {"ga", "Gaeilge"},    {"lb", "Letzebuergesch"},
};

const char* firstSet(const char* a, const char* b, const char* c) {
    for (const char* v : {a, b, c})
        if (v && *v) return v;
    return nullptr;
}

}  // namespace

bool languageNameFromLocale(const char* lcAll, const char* lcMessages, const char* lang, char* name,
                            size_t size) {
    const char* locale = firstSet(lcAll, lcMessages, lang);
    if (!locale || size == 0 || std::strcmp(locale, "C") == 0 ||
        std::strcmp(locale, "POSIX") == 0 || std::strncmp(locale, "C.", 2) == 0)
        return false;
    char code[16];
    size_t n = std::strcspn(locale, "_.@");
    if (n == 0 || n >= sizeof code) return false;
    std::memcpy(code, locale, n);
    code[n] = '\0';
    const char* chosen = code;  // an unknown language is named by its code
    for (const LanguageName& entry : languageNames)
        if (std::strcmp(entry.code, code) == 0) chosen = entry.name;
    std::snprintf(name, size, "%s", chosen);
    return true;
}

bool userLanguageName(char* name, size_t size) {
    return languageNameFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                  std::getenv("LANG"), name, size);
}
