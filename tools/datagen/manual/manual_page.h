// The manual's source text turned into one HTML page. The source is UTF-8, one file per
// language, read line by line:
//   ; comment               left out
//   @lang code              the page's language code ("en", "fr", "de")
//   @contents word          the heading of the list of sections at the top of the page
//   # Title                 the page's title
//   ## Heading              a section, listed at the top of the page
//   - text                  a list item; the lines after it that start with two blanks go on
//   | cell | cell ...       a table row, its first cell heading the row
//   [line kind] caption     the picture of that kind of winning line, with its caption
//   anything else           the text of a paragraph
// A blank line ends a paragraph, a list, a table or a row of pictures. Inside text, {key} is
// the game's own text for that key of its language file, shown as the game shows an item;
// {count}, in a caption, the number of lines of the picture's kind; {lines} the number of all
// lines; [[Key]] a key of the keyboard. Nothing else in the text has a meaning: "<" and "&"
// are shown as they are.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tools/datagen/manual/line_kinds.h"

struct ManualFacts {
    int32_t lineCounts[kLineKindCount];
    // The game's text for a key in the manual's language; false when the language file has
    // none.
    std::function<bool(const std::string& key, std::string* text)> gameText;
};

// False with a message naming the source line when the source asks for a key, a kind of line
// or a mark that does not exist.
bool manualPage(const std::string& source, const ManualFacts& facts, std::string* html,
                std::string* error);
