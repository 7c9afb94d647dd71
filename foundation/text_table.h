// The language table: every text the player reads, looked up by key in the language file
// "text" (one section per language). Loaded once at start-up; texts returned by getText
// belong to the table and stay valid until textTableFree. Main thread only.
#pragma once

// Chooses the language: forced (the "forcelang" preference) or else the system language,
// falling back to "english". True when the table is usable (a missing file still is).
bool textTableLoad(const char* forced);
void textTableFree();
// The text of key in the chosen language, else in "english", else key itself.
const char* getText(const char* key);
const char* getLanguage();  // null before loading and after textTableFree
