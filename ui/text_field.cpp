/*
 * Edits one line of text with a cursor from the keys typed each frame, accepting only printable
 * single-byte codes, and keeps a small table of the fields being shown. textFieldSet comes first:
 * it fixes the limit, fills the text and puts the cursor at the end. textFieldType and
 * textFieldUpdate then keep the text nul-terminated, with length at most limit and cursor at most
 * length. textFieldShow hands out slots that textFieldInSlot reads back until textFieldHide clears
 * them; the table holds pointers only, so a field must outlive its slot.
 */
#include "ui/text_field.h"

#include <cstring>

namespace {

struct Slots {
    const TextField* fields[kTextFieldSlots] = {};
};
Slots slots;

// A limit of 0 becomes 1; one above kTextFieldCapacity becomes the capacity.
size_t clampLimit(size_t limit) {
    if (limit == 0) return 1;
    return limit > kTextFieldCapacity ? kTextFieldCapacity : limit;
}

void insertCharacter(TextField* field, char c) {
    // Moves the tail and its terminating nul one byte right: "ab" with cursor 1 and 'x' gives
    // "axb", cursor 2.
    std::memmove(field->text + field->cursor + 1, field->text + field->cursor,
                 field->length - field->cursor + 1);
    field->text[field->cursor] = c;
    ++field->cursor;
    ++field->length;
}

void eraseAt(TextField* field, size_t at) {
    std::memmove(field->text + at, field->text + at + 1, field->length - at);
    --field->length;
}

}  // namespace

bool textFieldTakes(uint32_t code) {
    // Printable ASCII and codes 160..255; control codes and 127..159 are refused.
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

void textFieldSet(TextField* field, const char* text, size_t limit) {
    field->limit = clampLimit(limit);
    field->length = 0;
    for (const char* c = text ? text : ""; *c && field->length < field->limit; ++c)
        if (textFieldTakes(static_cast<unsigned char>(*c))) field->text[field->length++] = *c;
    field->text[field->length] = '\0';
    field->cursor = field->length;
}

bool textFieldType(TextField* field, const TypedKey& key) {
    switch (key.kind) {
        case TypedKind::character:
            if (!textFieldTakes(key.character) || field->length >= field->limit) return false;
            insertCharacter(field, static_cast<char>(key.character));
            return true;
        case TypedKind::backspace:
            if (field->cursor == 0) return false;
            --field->cursor;
            eraseAt(field, field->cursor);
            return true;
        case TypedKind::deleteKey:
            if (field->cursor == field->length) return false;
            eraseAt(field, field->cursor);
            return true;
        case TypedKind::left:
            if (field->cursor == 0) return false;
            --field->cursor;
            return true;
        case TypedKind::right:
            if (field->cursor == field->length) return false;
            ++field->cursor;
            return true;
        case TypedKind::home:
        case TypedKind::end: {
            const size_t wanted = key.kind == TypedKind::home ? 0 : field->length;
            if (field->cursor == wanted) return false;
            field->cursor = wanted;
            return true;
        }
        // Enter leaves the text alone; textFieldUpdate notes it.
        case TypedKind::enter: break;
    }
    return false;
}

bool textFieldUpdate(TextField* field) {
    TypedKey keys[kTypedKeysPerFrame];
    const int32_t count = typedKeys(keys, kTypedKeysPerFrame);
    bool space = false, enter = false;
    for (int32_t i = 0; i < count; ++i) {
        textFieldType(field, keys[i]);
        space = space || (keys[i].kind == TypedKind::character && keys[i].character == ' ');
        enter = enter || keys[i].kind == TypedKind::enter;
    }
    // True when a space was typed in this frame and no Enter was, whether or not the space fit.
    return space && !enter;
}

// Scans from slot 0: returns the field's slot if met before a free one, else takes the first free
// slot; -1 when every slot holds another field.
int32_t textFieldShow(const TextField* field) {
    for (int32_t slot = 0; slot < kTextFieldSlots; ++slot) {
        if (slots.fields[slot] == field) return slot;
        if (!slots.fields[slot]) {
            slots.fields[slot] = field;
            return slot;
        }
    }
    return -1;
}

void textFieldHide(int32_t slot) {
    // Slots out of range are ignored.
    if (slot >= 0 && slot < kTextFieldSlots) slots.fields[slot] = nullptr;
}

const TextField* textFieldInSlot(int32_t slot) {
    return slot >= 0 && slot < kTextFieldSlots ? slots.fields[slot] : nullptr;
}
