// The name of the player's language as the system reports it, in that language's own
// words ("English", "Francais", "Deutsch"), for choosing the language section.
#pragma once
#include <cstddef>

// Writes the name (at most size - 1 bytes) and returns true; false when the system names
// no language (nothing set, or the "C" and "POSIX" locales).
bool userLanguageName(char* name, size_t size);

// The same from given locale variables, as LC_ALL, LC_MESSAGES, LANG are consulted: the
// first one set and not empty decides.
bool languageNameFromLocale(const char* lcAll, const char* lcMessages, const char* lang, char* name,
                            size_t size);
