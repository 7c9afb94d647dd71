// A line of text the player types into, shown as a menu item: a cursor that moves with the
// arrows, Home and End, Backspace and Delete, and printable Latin-1 characters only (the fonts'
// codes), up to a length limit. The field's text is plain data the caller owns; a menu shows it
// through a slot of this module (textFieldShow), held until textFieldHide. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/input.h"

// Longest text a field holds, without its NUL.
inline constexpr size_t kTextFieldCapacity = 63;
// Fields shown at once.
inline constexpr int32_t kTextFieldSlots = 4;

struct TextField {
    char text[kTextFieldCapacity + 1];  // NUL-terminated Latin-1
    size_t length;
    size_t cursor;  // 0..length, before the character at cursor
    size_t limit;   // 1..kTextFieldCapacity
};

// The field holding text (its printable Latin-1 bytes, cut to limit), the cursor at its end.
void textFieldSet(TextField* field, const char* text, size_t limit);
// Applies one typed key; false when it changed nothing (a character refused, the field full,
// the cursor at that end already). Enter is never the field's: false.
bool textFieldType(TextField* field, const TypedKey& key);
// Whether code is a character the field takes: printable Latin-1, 32..126 and 160..255.
bool textFieldTakes(uint32_t code);

// Applies this frame's typed keys to the field. True when a space was typed in this frame and
// Return was not: the frame's Space press is then the field's, and the caller's menu must not
// take it as choosing its selected item.
bool textFieldUpdate(TextField* field);

// Shows field in a slot for a menu item: the item's draw callback is textFieldDraw and its
// userData the slot. -1 when every slot is taken. The field must outlive the slot.
int32_t textFieldShow(const TextField* field);
void textFieldHide(int32_t slot);
// The field shown in slot; null for none.
const TextField* textFieldInSlot(int32_t slot);
// The menu's draw callback: a dark box the item's size, the text, and the cursor.
void textFieldDraw(int32_t slot);
// The item's size for a field of limit characters in the current text style's font.
int32_t textFieldWidth(size_t limit);
