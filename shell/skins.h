// Skins: the look and sound of the game, described by the data file "skins". Each section
// is one skin, numbered in file order; lines before the first header form the unnamed
// common section, which is also skin 0 and supplies the entries other skins lack.
// Loaded once at start-up after the language table and preferences, freed at shutdown.
// Texts returned here belong to the skins file (or the language table) and stay valid
// until skinsFree. Main thread only.
#pragma once
#include <cstdint>

// False (nothing kept) when "skins" cannot be read or has no section.
bool skinsLoad();
void skinsFree();  // safe when never loaded

// The skins' names in the player's language, in skin order, ended by null; null when not
// loaded.
const char* const* skinDisplayNames();

int32_t getCurrentSkin();
// Makes skin n current and stores it in the "skin" preference; a number that names no
// skin is ignored. Already loaded resources stay as they are: callers reload what they show.
void setCurrentSkin(int32_t n);

// The file name the current skin gives for a resource entry ("gamebg", "clickSound", ...),
// else the common section's; null when neither has it.
const char* skinResource(const char* entry);
// A colour (0xRRGGBBAA) the current skin gives for an entry ("introMenuBGColour",
// "gameMenuBGColour", "markColour"), else the common section's; fallback when neither has it,
// so a skin that says nothing keeps the game's usual colour.
uint32_t skinColour(const char* entry, uint32_t fallback);
