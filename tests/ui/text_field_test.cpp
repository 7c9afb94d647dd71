// The text field: typing, the cursor's keys and the limits as plain data, the frame's typed
// keys taken from the scripted input (a space typed is the field's, not the menu's), and the
// field drawn as a menu item in a real window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw2d.h"
#include "render/font.h"
#include "tests/ui/scripted_input.h"
#include "tests/ui/ui_window.h"
#include "ui/menu.h"
#include "ui/text_field.h"

namespace {

// letter makes a character key carrying a code point; key makes one of the other kinds, with code
// 0.
TypedKey letter(uint32_t c) { return TypedKey{TypedKind::character, c}; }
TypedKey key(TypedKind kind) { return TypedKey{kind, 0}; }

// Each case sets the start text and limit with textFieldSet, types the keys in order, and gives
// the expected text and cursor.
struct TypingCase {
    const char* what;
    const char* start;
    size_t limit;
    std::vector<TypedKey> keys;
    const char* text;
    size_t cursor;
};

// In "the limit", 'd' fills the fourth and last place and 'e' is dropped. In the last case the tab
// and DEL are left out, "abcdef" is cut to 3 as "abc", and the cursor rests at its end.
TEST(TextField, KeysEditTheTextAtTheCursorWithinItsLimits) {
    const TypingCase cases[] = {
        {"typed at the end", "", 16, {letter('1'), letter('2'), letter('7')}, "127", 3},
        {"the limit", "abc", 4, {letter('d'), letter('e')}, "abcd", 4},
        {"backspace", "abc", 8, {key(TypedKind::backspace)}, "ab", 2},
        {"backspace at the start",
         "abc",
         8,
         {key(TypedKind::home), key(TypedKind::backspace)},
         "abc",
         0},
        {"delete at the cursor",
         "abc",
         8,
         {key(TypedKind::home), key(TypedKind::deleteKey)},
         "bc",
         0},
        {"delete at the end", "abc", 8, {key(TypedKind::deleteKey)}, "abc", 3},
        {"inserted after left", "ac", 8, {key(TypedKind::left), letter('b')}, "abc", 2},
        {"right stops at the end",
         "ab",
         8,
         {key(TypedKind::home), key(TypedKind::right), key(TypedKind::right), key(TypedKind::right),
          letter('c')},
         "abc",
         3},
        {"left stops at the start",
         "bc",
         8,
         {key(TypedKind::left), key(TypedKind::left), key(TypedKind::left), letter('a')},
         "abc",
         1},
        {"home and end",
         "bc",
         8,
         {key(TypedKind::home), letter('a'), key(TypedKind::end), letter('d')},
         "abcd",
         4},
        {"Latin-1 letters", "", 8, {letter(0xE9), letter(0xDF)}, "\xE9\xDF", 2},
        {"no control, no DEL, no C1, nothing past Latin-1",
         "",
         8,
         {letter(9), letter(127), letter(0x85), letter(0x100), letter(0x20AC), letter(0x1F600),
          key(TypedKind::enter)},
         "",
         0},
        {"a start cut to the limit, unprintable bytes left out",
         "a\tb\x7F"
         "cdef",
         3,
         {},
         "abc",
         3},
    };
    // Each case starts from a fresh zeroed field. After textFieldSet the cursor stands at the end
    // of the text: "abc" with one backspace gives "ab" and cursor 2.
    for (const TypingCase& c : cases) {
        TextField field{};
        textFieldSet(&field, c.start, c.limit);
        for (const TypedKey& typed : c.keys) textFieldType(&field, typed);
        EXPECT_EQ(std::string(field.text), c.text) << c.what;
        EXPECT_EQ(field.length, std::string(c.text).size()) << c.what;
        EXPECT_EQ(field.cursor, c.cursor) << c.what;
    }
}

// A limit of 1000 is cut to kTextFieldCapacity, with the terminator at index kTextFieldCapacity. A
// full field refuses a letter, and a limit of 0 still keeps one character.
TEST(TextField, TheLimitIsKeptWhateverIsAsked) {
    TextField field{};
    textFieldSet(&field, std::string(200, 'x').c_str(), 1000);
    EXPECT_EQ(field.length, kTextFieldCapacity);
    EXPECT_EQ(field.text[kTextFieldCapacity], '\0');
    EXPECT_FALSE(textFieldType(&field, letter('y')));
    textFieldSet(&field, "abc", 0);
    EXPECT_STREQ(field.text, "a");
}

// The frame's typed keys reach the field; a space typed is the field's, where the menu would
// take it as choosing the selected item, while Return still chooses.
TEST(TextField, TheFrameTypingGoesToTheFieldAndItsSpaceChoosesNothing) {
    // The field takes this frame's typed keys: 'a', a space and 'b'. textFieldUpdate returns true
    // here even though activate was pressed, because a space is typed text, not a choice.
    TextField field{};
    textFieldSet(&field, "", 16);
    scriptFrame({InputCode::activate}, 0, 0);
    scriptTyping({letter('a'), letter(' '), letter('b')});
    EXPECT_TRUE(textFieldUpdate(&field)) << "the space would choose the menu's item";
    EXPECT_STREQ(field.text, "a b");
    // A frame without activate comes first, so activate is a new press in the next frame; a press
    // counts once per hold.
    scriptFrame({}, 0, 0);
    scriptFrame({InputCode::activate}, 0, 0);
    scriptTyping({letter(' '), key(TypedKind::enter)});
    EXPECT_FALSE(textFieldUpdate(&field)) << "Return must choose the item";
    EXPECT_STREQ(field.text, "a b ");
}

// A pixel is ink when any of its three colour bytes is above 100, as read against the cleared,
// dark background.
bool isInk(const uint8_t* p) { return p[0] > 100 || p[1] > 100 || p[2] > 100; }

// The rightmost bright pixel in the item's row: the cursor bar or the last letter.
int32_t rightmostInk(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The pixels come in rows of w, 3 bytes each. The result is the window column of the rightmost
    // ink, or -1 when there is none.
    const std::vector<uint8_t> px = readBackBuffer(x, y, w, h);
    int32_t right = -1;
    for (int32_t row = 0; row < h; row++)
        for (int32_t col = 0; col < w; col++)
            if (isInk(&px[(size_t(row) * w + col) * 3])) right = std::max(right, x + col);
    return right;
}

TEST_F(UiWindowTest, TheFieldIsDrawnInAMenuWithItsCursorAfterTheText) {
    Menu* menu = menuCreate(
        {menuFont(uiTestFontName), menuAreaWidth(640), menuAreaHeight(480), menuPanelColour(0)});
    ASSERT_NE(menu, nullptr);
    TextField field{};
    textFieldSet(&field, "", 20);
    // The returned slot is the item's user data, which is how textFieldDraw finds this field. It
    // stays shown until textFieldHide, which is called before the menu is destroyed.
    const int32_t slot = textFieldShow(&field);
    ASSERT_GE(slot, 0);
    // The menu's font is set before getLineHeight, so the item's height is that of the font it is
    // drawn in.
    setTextStyle({textFont(menu->font)});
    ASSERT_TRUE(menuAddItem(menu, {itemDrawCallback(textFieldDraw), itemUserData(slot),
                                   itemWidth(textFieldWidth(field.limit)),
                                   itemHeight(getLineHeight()), itemColour(0xFFFFFFFF)}));
    const MenuItem* item = menuItemAt(menu, 0);
    set2DProjection(640, 480);
    std::vector<int32_t> rights;
    // The same field is redrawn with longer and longer text. Even with empty text the cursor bar
    // is ink, and each longer text must push the rightmost ink further right.
    for (const char* text : {"", "192.168.1.5", "192.168.1.5:28764"}) {
        textFieldSet(&field, text, 20);
        glClear(GL_COLOR_BUFFER_BIT);
        menuDraw(menu);
        rights.push_back(rightmostInk(item->x, item->y, item->width, item->height));
    }
    EXPECT_GE(rights[0], 0) << "no cursor drawn";
    EXPECT_LT(rights[0], rights[1]);
    EXPECT_LT(rights[1], rights[2]);
    // The cursor moved to the start: the bar no longer stands after the text's end.
    field.cursor = 0;
    glClear(GL_COLOR_BUFFER_BIT);
    menuDraw(menu);
    EXPECT_LT(rightmostInk(item->x, item->y, item->width, item->height), rights[2]);
    textFieldHide(slot);
    menuDestroy(menu);
}

}  // namespace
