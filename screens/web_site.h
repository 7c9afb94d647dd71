// What the main menu's web-site item opens: the address of the "visitURL" setting when it
// names one, else the game's own manual in the player's language, which the build puts in
// Data/manual/, as a file:// address for the desktop's viewer. Plain text work, no drawing.
#pragma once
#include <string>

// The file:// address of an absolute path: every byte but the letters, digits, "-._~" and
// "/" percent-encoded, so blanks, "#", "?", "%" and non-ASCII names reach the viewer intact.
std::string fileAddress(const std::string& absolutePath);

// The manual's file name for a language section name ("Francais" gives
// "manual-francais.html"); "" for a name that is not made of ASCII letters alone.
std::string manualFileName(const char* language);

// The address to open: visitURL when it is set and not empty; else the manual of language
// in dataDirectory/manual, the English one when that language has none.
std::string webSiteAddress(const char* visitURL, const std::string& dataDirectory,
                           const char* language);
