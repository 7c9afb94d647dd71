// Menus without a window: layout arithmetic, the selection under the keys and the pointer,
// the single event of a frame and its delivery to the handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/menu.h"

namespace {

// Text items are laid out this many pixels high, as the second item's height and every y offset
// below show.
constexpr int32_t lineHeight = 20;
constexpr int32_t inset = 8 + 16;  // default margin + corner radius

// Ten pixels per character, so widths are easy to read in the cases.
int32_t tenPerCharacter(const char* text) { return int32_t(std::strlen(text)) * 10; }

// Lets a unique_ptr release a menu through menuDelete, so each case's menu is freed when it goes
// out of scope, also after a failed EXPECT.
struct MenuDeleter {
    void operator()(Menu* m) const { menuDelete(m); }
};
using MenuPtr = std::unique_ptr<Menu, MenuDeleter>;

// The options are applied in the order given; a later one can override an earlier one, as
// ALaterOptionOverridesAnEarlierOne shows.
MenuPtr newMenu(std::initializer_list<MenuOption> options) { return MenuPtr(menuNew(options)); }

// A heading is a disabled text item: the arrow keys skip it and the pointer never selects it. An
// ASSERT in a helper leaves only the helper, not the calling test.
void addHeading(Menu* m, const char* text) {
    ASSERT_TRUE(menuAddItem(m, {itemText(text), itemEnabled(false)}));
}
// menuOf passes each entry's position in its pattern string as the user data, so a delivery can be
// traced back to its item.
void addEntry(Menu* m, const char* text, int32_t userData = 0) {
    ASSERT_TRUE(menuAddItem(m, {itemText(text), itemUserData(userData)}));
}
// A widget has no text: its width and height come from the caller, and menuArrange keeps them
// rather than measuring.
void addWidget(Menu* m, int32_t width, int32_t height) {
    ASSERT_TRUE(menuAddItem(m, {itemWidth(width), itemHeight(height)}));
}

// ---- layout ----

TEST(MenuLayout, TheWidestItemOfAnyKindSetsThePanelsWidth) {
    // Widths 40, 20 and 300, so the panel is 300 + 48 = 348 wide. It is 20 + 20 + 35 + 48 = 123
    // high, because item heights add up.
    MenuPtr m = newMenu({menuAreaWidth(640), menuAreaHeight(480)});
    addEntry(m.get(), "abcd");
    addEntry(m.get(), "ab");
    addWidget(m.get(), 300, 35);
    menuArrange(m.get(), lineHeight, tenPerCharacter);
    EXPECT_EQ(m->width, 300 + 2 * inset);
    EXPECT_EQ(m->height, 2 * lineHeight + 35 + 2 * inset);
    EXPECT_EQ(menuItemAt(m.get(), 1)->width, 20);
    EXPECT_EQ(menuItemAt(m.get(), 1)->height, lineHeight);
    EXPECT_EQ(menuItemAt(m.get(), 2)->width, 300);  // given by the caller, kept
}

// The widest widget is 128, so the panel is 176 wide; the heights 35 + 35 + 48 give 118.
TEST(MenuLayout, AMenuOfWidgetsAloneIsItsWidestWidgetPlusTheInsets) {
    MenuPtr m = newMenu({menuAreaWidth(640), menuAreaHeight(480)});
    addWidget(m.get(), 128, 35);
    addWidget(m.get(), 96, 35);
    menuArrange(m.get(), lineHeight, tenPerCharacter);
    EXPECT_EQ(m->width, 128 + 2 * inset);
    EXPECT_EQ(m->height, 70 + 2 * inset);
}

// left and top are the panel's expected position, and widgetX is the expected x of the second
// item, the widget.
struct PlacementCase {
    const char* name;
    int32_t areaWidth, areaHeight;
    int32_t hAlign, vAlign, itemAlign;
    int32_t itemWidth;  // a widget of this width and height 10 beside a 4-letter text
    int32_t left, top, widgetX;
};

// With a narrow widget the panel is 40 + 48 = 88 wide and 20 + 10 + 48 = 78 high.
const PlacementCase placementCases[] = {
    {"centred", 640, 480, menuAlignCentre, menuAlignCentre, menuAlignCentre, 10, 276, 201,
     276 + 39},
    {"left top, items left", 640, 480, menuAlignLeft, menuAlignTop, menuAlignLeft, 10, 0, 0, 24},
    {"right bottom, items right", 640, 480, menuAlignRight, menuAlignBottom, menuAlignRight, 10,
     552, 402, 552 + 88 - 10 - 24},
    // (100 - 88) and (50 - 78) >> 1: the negative half rounds down, -28 >> 1 = -14.
    {"centred in a small area", 100, 50, menuAlignCentre, menuAlignCentre, menuAlignCentre, 10, 6,
     -14, 6 + 39},
    // (87 - 88) >> 1 is -1, not 0.
    {"one pixel too narrow", 87, 78, menuAlignCentre, menuAlignCentre, menuAlignCentre, 10, -1, 0,
     -1 + 39},
    // A widget wider than the text widens the panel to 301 + 48 = 349: (640 - 349) >> 1 = 145.
    {"widget wider than the text", 640, 480, menuAlignCentre, menuAlignCentre, menuAlignCentre, 301,
     145, 201, 145 + 24},
    {"wide widget on the right", 640, 480, menuAlignRight, menuAlignTop, menuAlignRight, 301,
     640 - 349, 0, 640 - 349 + 24},
    // Codes that name no placement leave the positions as they were (0 here).
    {"vertical codes across", 640, 480, menuAlignTop, menuAlignLeft, menuAlignBottom, 10, 0, 0, 0},
};

// For centred items the widget's x is left + inset + (40 - 10) / 2 = left + 39, since the 40-wide
// text sets the content width. Right-aligned, it is left + width - inset - itemWidth. For example
// 552 + 88 - 24 - 10 = 606.
TEST(MenuLayout, PlacesThePanelAndItsItemsByTheirAlignment) {
    for (const PlacementCase& c : placementCases) {
        SCOPED_TRACE(c.name);
        MenuPtr m = newMenu({menuAreaWidth(c.areaWidth), menuAreaHeight(c.areaHeight),
                             menuHAlign(MenuAlign(c.hAlign)), menuVAlign(MenuAlign(c.vAlign)),
                             menuItemAlign(MenuAlign(c.itemAlign))});
        addEntry(m.get(), "abcd");
        addWidget(m.get(), c.itemWidth, 10);
        menuArrange(m.get(), lineHeight, tenPerCharacter);
        EXPECT_EQ(m->left, c.left);
        EXPECT_EQ(m->top, c.top);
        EXPECT_EQ(menuItemAt(m.get(), 1)->x, c.widgetX);
        // Items stack from top + inset whatever the alignment. The widget follows one text line
        // down.
        EXPECT_EQ(menuItemAt(m.get(), 0)->y, m->top + inset);
        EXPECT_EQ(menuItemAt(m.get(), 1)->y, m->top + inset + lineHeight);
    }
}

// menuTop after menuVAlign switches vAlign to menuAlignExplicit and keeps top at 50. menuVAlign
// after menuTop wins instead: bottom alignment gives 480 - 68 = 412.
TEST(MenuLayout, ALaterOptionOverridesAnEarlierOne) {
    MenuPtr explicitTop = newMenu({menuAreaHeight(480), menuVAlign(menuAlignBottom), menuTop(50)});
    MenuPtr replacedTop = newMenu({menuAreaHeight(480), menuTop(50), menuVAlign(menuAlignBottom)});
    for (Menu* m : {explicitTop.get(), replacedTop.get()}) {
        addEntry(m, "abcd");
        menuArrange(m, lineHeight, tenPerCharacter);
    }
    EXPECT_EQ(explicitTop->vAlign, menuAlignExplicit);
    EXPECT_EQ(explicitTop->top, 50);
    EXPECT_EQ(replacedTop->vAlign, menuAlignBottom);
    EXPECT_EQ(replacedTop->top, 480 - (lineHeight + 2 * inset));
}

TEST(MenuLayout, DefaultsApplyWhereNoOptionIsGiven) {
    MenuPtr m = newMenu({});
    EXPECT_EQ(m->hAlign, menuAlignCentre);
    EXPECT_EQ(m->vAlign, menuAlignCentre);
    EXPECT_EQ(m->itemAlign, menuAlignCentre);
    EXPECT_EQ(m->margin, 8);
    EXPECT_EQ(m->cornerRadius, 16);
    EXPECT_EQ(m->panelColour, 0x007F007Fu);
    EXPECT_EQ(m->keyboard, 1);
    EXPECT_EQ(m->selected, -1);
    EXPECT_EQ(m->font, nullptr);
    addEntry(m.get(), "a");
    // An item given only a draw callback still gets the default colours, and its index is its
    // position, 1 here.
    ASSERT_TRUE(menuAddItem(m.get(), {itemDrawCallback([](int32_t) {})}));
    EXPECT_EQ(menuItemAt(m.get(), 0)->colour, 0xFFFFFFA8u);
    EXPECT_EQ(menuItemAt(m.get(), 0)->highlightColour, 0xFFFFFFFFu);
    EXPECT_EQ(menuItemAt(m.get(), 1)->index, 1);
}

// When the image cannot be loaded, menuAddItem returns false and the item is not added, so the
// count stays 1.
TEST(MenuLayout, AnItemWhoseImageDoesNotLoadLeavesTheMenuAsItWas) {
    MenuPtr m = newMenu({});
    addEntry(m.get(), "a");
    EXPECT_FALSE(menuAddItem(m.get(), {itemText("b"), itemImageRGB("no such picture.png")}));
    EXPECT_EQ(menuItemCount(m.get()), 1);
}

// ---- selection and events ----

MenuInput keys(bool up, bool down, bool activate = false) {
    // Only the arrow and activate flags are set. pointerMode stays false, so menuStep does no hit
    // test.
    MenuInput in{};
    in.up = up;
    in.down = down;
    in.activate = activate;
    return in;
}
// pointerMode makes menuStep pick the item under (pointerX, pointerY), or none.
MenuInput pointerAt(int32_t x, int32_t y) {
    MenuInput in{};
    in.pointerMode = true;
    in.pointerX = x;
    in.pointerY = y;
    return in;
}

// A menu with these items ('h' heading, 'e' entry), laid out 100 wide, 20 per line.
MenuPtr menuOf(const char* kinds, bool keyboard = true) {
    // Each ten-character text is 100 wide under tenPerCharacter, so every item spans left + 24 to
    // left + 124.
    MenuPtr m = newMenu({menuAreaWidth(640), menuAreaHeight(480), menuKeyboard(keyboard)});
    for (const char* k = kinds; *k; k++) {
        if (*k == 'h')
            addHeading(m.get(), "heading---");
        else
            addEntry(m.get(), "entry-----", int32_t(k - kinds));
    }
    menuArrange(m.get(), lineHeight, tenPerCharacter);
    return m;
}

// menuArrange selects the first enabled item only in a keyboard menu. With no enabled item, or no
// keyboard, the selection stays -1.
TEST(MenuSelection, AKeyboardMenuStartsOnItsFirstEnabledItem) {
    EXPECT_EQ(menuOf("hhee")->selected, 2);
    EXPECT_EQ(menuOf("ehe")->selected, 0);
    EXPECT_EQ(menuOf("hhh")->selected, -1);
    EXPECT_EQ(menuOf("hee", false)->selected, -1);
}

struct KeyCase {
    const char* items;
    int32_t start;  // selection before the frame (-1: none)
    bool up;
    int32_t expected;
};

// Each row sets the selection directly before one arrow press. Rows starting at -1 show where the
// search begins when nothing is selected.
const KeyCase keyCases[] = {
    {"eee", 0, false, 1},   {"eee", 2, false, 0},  // down wraps from the last item
    {"eee", 0, true, 2},                           // up wraps from the first
    {"ehhe", 0, false, 3},                         // headings are skipped
    {"ehhe", 3, true, 0},   {"hehe", -1, false, 1},  // nothing selected: from index 0 to the next enabled item
    {"eheh", -1, false, 2},                          // even when index 0 itself is enabled
    {"ehee", -1, true, 3},  // up with nothing selected: the last enabled item
    {"eehh", -1, true, 1},  {"hhh", -1, false, 0},  // all disabled: back where the search started
    {"hhh", -1, true, 0},   {"hhh", 1, false, 1},   {"e", 0, false, 0},
    {"", -1, false, -1},  // no items: the keys are ignored
};

TEST(MenuSelection, ArrowKeysWrapAndSkipDisabledItems) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(testing::Message()
                     << c.items << " from " << c.start << (c.up ? " up" : " down"));
        MenuPtr m = menuOf(c.items);
        // Overrides the first-enabled choice made by menuArrange in menuOf.
        m->selected = c.start;
        // keys(c.up, !c.up) presses exactly one arrow, with a time step of 0.
        menuStep(m.get(), keys(c.up, !c.up), 0.0f);
        EXPECT_EQ(m->selected, c.expected);
    }
}

// The hit box is half open: x from item x to x + 99 and y from item y to y + 19 hit, while x + 100
// and y + 20 do not.
TEST(MenuSelection, ThePointerSelectsTheEnabledItemUnderItAndClearsOverEmptySpace) {
    MenuPtr m = menuOf("hee");  // items at y = top + 24, 44, 64; x = left + 24 .. + 100
    const MenuItem* heading = menuItemAt(m.get(), 0);
    const MenuItem* second = menuItemAt(m.get(), 2);
    struct {
        int32_t x, y, expected;
    } cases[] = {
        {second->x, second->y, 2},
        {second->x + 99, second->y + 19, 2},
        {second->x + 100, second->y, -1},      // right edge is outside
        {second->x, second->y + 20, -1},       // below the last item
        {heading->x + 5, heading->y + 5, -1},  // headings are never selected by the mouse
        {0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Reset before each case, so an expected -1 shows that the pointer cleared a real
        // selection.
        m->selected = 1;
        menuStep(m.get(), pointerAt(c.x, c.y), 0.0f);
        EXPECT_EQ(m->selected, c.expected);
    }
}

// Down moves from 0 to 1. The empty input that follows has pointerMode false, so no hit test
// clears the selection.
TEST(MenuSelection, TheSelectionStaysWhileTheMouseRests) {
    MenuPtr m = menuOf("eee");
    menuStep(m.get(), keys(false, true), 0.0f);
    menuStep(m.get(), MenuInput{}, 0.0f);  // no pointer mode: the mouse did not move
    EXPECT_EQ(m->selected, 1);
}

// At most one event comes out per step, in the order activate, right, left, hover. leaving is the
// previously selected index when the selection changed, 0 after Down from item 0, and -1
// otherwise.
TEST(MenuEvents, OneEventPerFrameWithActivateStrongest) {
    struct {
        const char* name;
        MenuInput input;
        MenuEvent expected;
        int32_t leaving;
    } cases[] = {
        {"nothing", MenuInput{}, MenuEvent::none, -1},
        {"down", keys(false, true), MenuEvent::hover, 0},
        {"left",
         [] {
             MenuInput i{};
             i.left = true;
             return i;
         }(),
         MenuEvent::left, -1},
        {"right over down",
         [] {
             MenuInput i = keys(false, true);
             i.right = true;
             return i;
         }(),
         MenuEvent::right, 0},
        {"activate with down", keys(false, true, true), MenuEvent::activate, 0},
        {"activate with left and right",
         [] {
             MenuInput i = keys(false, false, true);
             i.left = i.right = true;
             return i;
         }(),
         MenuEvent::activate, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPtr m = menuOf("eee");
        MenuStep step = menuStep(m.get(), c.input, 0.0f);
        EXPECT_EQ(step.event, c.expected);
        EXPECT_EQ(step.leaving, c.leaving);
    }
}

// The third argument of menuStep drives the phase. After steps of 0.5 and 0.25 on a new menu it
// must be exactly 1.125, so both steps count.
TEST(MenuEvents, TheWobbleAdvancesOnlyWhenUpdated) {
    MenuPtr m = menuOf("e");
    menuStep(m.get(), MenuInput{}, 0.5f);
    menuStep(m.get(), MenuInput{}, 0.25f);
    EXPECT_FLOAT_EQ(m->phase, 1.125f);
}

// ---- what a menu asks of the input ----

uint32_t pressedCodes = 0;
// Reports a code as pressed when its bit is set in pressedCodes; menuGatherInput queries input
// through this function.
bool fakePressed(InputCode code) { return pressedCodes & (1u << uint32_t(code)); }
// Builds the bit mask for fakePressed. Each code must be below 32 for the shift to stay in range.
uint32_t codes(std::initializer_list<InputCode> list) {
    uint32_t mask = 0;
    for (InputCode c : list) mask |= 1u << uint32_t(c);
    return mask;
}

// A menu without keyboard starts with nothing selected, so 0 is set by hand to show that Down does
// not move it.
TEST(MenuInputTest, AMenuWithoutKeyboardIgnoresReturnAndArrowsButNotTheLeftButton) {
    MenuPtr m = menuOf("ee", false);
    m->selected = 0;
    pressedCodes = codes({InputCode::activate, InputCode::down, InputCode::right});  // Return
    MenuInput in = menuGatherInput(m.get(), fakePressed, false, 0, 0);
    MenuStep step = menuStep(m.get(), in, 0.0f);
    EXPECT_EQ(step.event, MenuEvent::none);
    EXPECT_EQ(m->selected, 0);

    const MenuItem* item = menuItemAt(m.get(), 1);
    pressedCodes = codes({InputCode::activate, InputCode::leftButton});  // a click
    in = menuGatherInput(m.get(), fakePressed, false, item->x + 1, item->y + 1);
    step = menuStep(m.get(), in, 0.0f);
    EXPECT_EQ(step.event, MenuEvent::activate);
    EXPECT_EQ(m->selected, 1);
}

// With no mouse button among the codes, the gathered input here is not in pointer mode and carries
// Return and Down as they are.
TEST(MenuInputTest, AKeyboardMenuTakesReturnAndArrows) {
    MenuPtr m = menuOf("ee");
    pressedCodes = codes({InputCode::activate, InputCode::down});
    MenuInput in = menuGatherInput(m.get(), fakePressed, false, 0, 0);
    EXPECT_FALSE(in.pointerMode);
    EXPECT_TRUE(in.activate);
    EXPECT_TRUE(in.down);
}

// (1, 1) lies outside the centred panel, so the click clears the keyboard menu's initial selection
// of 0 and activates nothing.
TEST(MenuInputTest, AClickOnEmptySpaceActivatesNothing) {
    MenuPtr m = menuOf("ee");
    pressedCodes = codes({InputCode::activate, InputCode::leftButton});
    MenuInput in = menuGatherInput(m.get(), fakePressed, false, 1, 1);
    menuStep(m.get(), in, 0.0f);
    EXPECT_EQ(m->selected, -1);
}

// ---- delivery ----

struct Delivery {
    // One call seen by either handler, in the order of the calls.
    int32_t index;
    int32_t userData;
    MenuEvent event;
    int32_t px, py;  // -1 for the plain handler
};
// Handlers are plain functions with no context, so they record into this global. Each test clears
// it first.
std::vector<Delivery> deliveries;

void recordHandler(Menu*, int32_t index, int32_t userData, MenuEvent event) {
    deliveries.push_back({index, userData, event, -1, -1});
}
void recordPointer(Menu*, int32_t index, int32_t userData, MenuEvent event, int32_t x, int32_t y) {
    deliveries.push_back({index, userData, event, x, y});
}
std::vector<int32_t> frames;
void recordFrame(int32_t userData, int32_t, int32_t) { frames.push_back(userData); }

// Down from item 0 gives leaving 0 and hover. menuDeliver sends leave to the old item before the
// event to the new one.
TEST(MenuDelivery, LeaveGoesToThePreviousItemThenTheEventToTheNewOne) {
    deliveries.clear();
    MenuPtr m = newMenu({});
    for (int32_t i = 0; i < 2; i++)
        ASSERT_TRUE(menuAddItem(
            m.get(), {itemText("xx"), itemUserData(10 + i), itemHandler(recordHandler)}));
    menuArrange(m.get(), lineHeight, tenPerCharacter);
    MenuInput in = keys(false, true);
    menuDeliver(m.get(), menuStep(m.get(), in, 0.0f), in);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].index, 0);
    EXPECT_EQ(deliveries[0].event, MenuEvent::leave);
    EXPECT_EQ(deliveries[1].index, 1);
    EXPECT_EQ(deliveries[1].userData, 11);
    EXPECT_EQ(deliveries[1].event, MenuEvent::hover);
}

// With a pointer handler present and pointerMode set, the activate goes there with the pointer
// relative to the item: (x + 30, y + 12) arrives as (30, 12).
TEST(MenuDelivery, InPointerModeThePointerHandlerGetsTheEventRelativeToTheItem) {
    deliveries.clear();
    MenuPtr m = newMenu({});
    ASSERT_TRUE(
        menuAddItem(m.get(), {itemWidth(128), itemHeight(35), itemUserData(7),
                              itemHandler(recordHandler), itemPointerHandler(recordPointer)}));
    menuArrange(m.get(), lineHeight, tenPerCharacter);
    const MenuItem* item = menuItemAt(m.get(), 0);
    MenuInput click = pointerAt(item->x + 30, item->y + 12);
    click.activate = true;
    menuDeliver(m.get(), menuStep(m.get(), click, 0.0f), click);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].event, MenuEvent::activate);
    EXPECT_EQ(deliveries[0].px, 30);
    EXPECT_EQ(deliveries[0].py, 12);

    // From the keyboard the same item's plain handler answers.
    deliveries.clear();
    // The click left item 0 selected, so Return activates it without pointerMode, and the plain
    // handler answers.
    MenuInput enter = keys(false, false, true);
    menuDeliver(m.get(), menuStep(m.get(), enter, 0.0f), enter);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].px, -1);
}

// Frame callbacks run in item order even with no event and for a disabled item. The middle item
// has no callback, giving {1, 3}.
TEST(MenuDelivery, EveryItemsFrameCallbackRunsEveryFrameEnabledOrNot) {
    frames.clear();
    MenuPtr m = newMenu({});
    ASSERT_TRUE(menuAddItem(m.get(),
                            {itemFrameCallback(recordFrame), itemUserData(1), itemEnabled(false)}));
    addEntry(m.get(), "no callback");
    ASSERT_TRUE(menuAddItem(m.get(), {itemFrameCallback(recordFrame), itemUserData(3)}));
    menuDeliver(m.get(), MenuStep{-1, MenuEvent::none}, MenuInput{});
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 3}));
}

// ---- the panel's shape ----

TEST(MenuPanel, TheFanStartsAtTheTopLeftCornerCentreAndDarkensAtTheBottom) {
    // With the default radius 16, the fan's centre vertex is the top-left corner centre (100 + 16,
    // 50 + 16). The ring starts on the left edge and closes back at (100, 66). At the bottom
    // corners each of the top three bytes is halved (0x80 to 0x40, 0xFF to 0x7F, 0x40 to 0x20),
    // and the low byte is kept.
    MenuPtr m = newMenu({menuPanelColour(0x80FF40C8)});
    m->left = 100;
    m->top = 50;
    m->width = 200;
    m->height = 100;
    PanelVertex v[256];
    // Returns the number of vertices in the fan, which must fit the 256 given.
    const uint32_t n = menuPanelFan(m.get(), PanelPass::panel, v, 256);
    ASSERT_GT(n, 8u);
    ASSERT_LE(n, 256u);
    // Still panel: corner centres at left + r and top + r.
    EXPECT_FLOAT_EQ(v[0].x, 116.0f);
    EXPECT_FLOAT_EQ(v[0].y, 66.0f);
    EXPECT_NEAR(v[1].x, 100.0f, 1e-3);  // angle pi: the left edge
    EXPECT_NEAR(v[n - 1].x, 100.0f, 1e-3);
    EXPECT_NEAR(v[n - 1].y, 66.0f, 1e-3);
    EXPECT_EQ(v[0].colour, 0x80FF40C8u);
    EXPECT_EQ(v[n - 2].colour, 0x407F20C8u);  // bottom corners: half as bright, same alpha
    EXPECT_EQ(v[n - 1].colour, 0x80FF40C8u);
    for (uint32_t i = 0; i < n; i++) {
        EXPECT_GE(v[i].x, 100.0f - 1e-3f);
        EXPECT_LE(v[i].x, 300.0f + 1e-3f);
        EXPECT_GE(v[i].y, 50.0f - 1e-3f);
        EXPECT_LE(v[i].y, 150.0f + 1e-3f);
    }
}

// The shadow pass yields as many vertices as the panel pass, each moved by 12 in x and y, in one
// fixed colour whatever the panel colour.
TEST(MenuPanel, TheShadowIsHalfAlphaBlackTwelvePixelsDownAndRight) {
    MenuPtr m = newMenu({menuPanelColour(0x80FF40C9)});
    PanelVertex panel[256];
    PanelVertex shadow[256];
    const uint32_t n = menuPanelFan(m.get(), PanelPass::panel, panel, 256);
    ASSERT_EQ(menuPanelFan(m.get(), PanelPass::shadow, shadow, 256), n);
    for (uint32_t i = 0; i < n; i++) {
        EXPECT_FLOAT_EQ(shadow[i].x, panel[i].x + 12.0f);
        EXPECT_FLOAT_EQ(shadow[i].y, panel[i].y + 12.0f);
        EXPECT_EQ(shadow[i].colour, 0x00000064u);
    }
}

// A call with no buffer and capacity 0 still returns the full count. With capacity n - 1 it
// returns n again but writes nothing past the capacity, so the marker fill in v[n - 1] survives.
TEST(MenuPanel, SmallRadiiStillGiveAClosedFanAndTheBufferIsNeverOverrun) {
    for (int32_t radius : {0, 1, 2, 3, 16, 300}) {
        SCOPED_TRACE(radius);
        MenuPtr m = newMenu({menuCornerRadius(radius)});
        m->width = 700;
        m->height = 700;
        const uint32_t n = menuPanelFan(m.get(), PanelPass::panel, nullptr, 0);
        EXPECT_GE(n, 10u);  // centre, four corners of at least two points, closing vertex
        std::vector<PanelVertex> v(n + 1, PanelVertex{-7, -7, 0xDEADBEEF});
        EXPECT_EQ(menuPanelFan(m.get(), PanelPass::panel, v.data(), n - 1), n);
        EXPECT_EQ(v[n - 1].colour, 0xDEADBEEFu);  // past the capacity: untouched
    }
}

}  // namespace
