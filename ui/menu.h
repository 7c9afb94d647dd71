// Menus: a vertical column of items (text, image or custom widget) in an optional wobbling
// rounded panel, with the mouse-over highlight, keyboard navigation, the two interface sounds
// and the events sent to each item's handler. A screen creates its menus on entry, updates and
// draws the one it shows every frame, and destroys them when it leaves. Main thread only.
#pragma once
#include "foundation/option_list.h"
#include <cstdint>
#include <initializer_list>

#include "render/texture.h"  // TextureHandle
#include "shell/input.h"     // InputCode
#include "shell/settings.h"  // ColourRGBA

struct DynArray;
struct BitmapFont;

// Placement codes, shared with the text style. Horizontal placements use left, right and
// centre, vertical ones top, bottom and centre; any other value leaves the position alone.
enum MenuAlign : int32_t {
    menuAlignExplicit = -1,  // vAlign only: the top edge was given
    menuAlignLeft = 0,
    menuAlignTop = 1,
    menuAlignRight = 2,
    menuAlignBottom = 3,
    menuAlignCentre = 4,
};

enum class MenuEvent : int32_t {
    none = 0,
    hover = 1,     // the selection moved onto the item
    leave = 2,     // the selection moved away from the item
    activate = 3,  // Return, Space or a left click
    left = 4,      // Left arrow
    right = 5,     // Right arrow
};

struct Menu;
using MenuDrawCallback = void (*)(int32_t userData);
using MenuFrameCallback = void (*)(int32_t userData, int32_t x, int32_t y);
using MenuHandler = void (*)(Menu* menu, int32_t index, int32_t userData, MenuEvent event);
// pointerX and pointerY are relative to the item's top-left corner.
using MenuPointerHandler = void (*)(Menu* menu, int32_t index, int32_t userData, MenuEvent event,
                                    int32_t pointerX, int32_t pointerY);

struct MenuItem {
    char* text;           // owned copy, or null
    TextureHandle image;  // tiled image shown instead of text, or 0
    MenuDrawCallback drawCallback;
    MenuFrameCallback frameCallback;
    MenuHandler handler;
    MenuPointerHandler pointerHandler;
    int32_t userData;
    int32_t index;
    int32_t x, y;  // top-left corner in area coordinates, set by layout
    int32_t width, height;
    ColourRGBA highlightColour;
    ColourRGBA colour;
    int16_t enabled;
};

struct Menu {
    DynArray* items;  // of MenuItem, in display order
    BitmapFont* font;
    int32_t areaWidth, areaHeight;      // also the 2D projection the panel is drawn in
    int32_t hAlign, vAlign, itemAlign;  // MenuAlign codes
    int32_t wobble;
    int32_t margin;
    int32_t cornerRadius;
    ColourRGBA panelColour;  // alpha 0: no panel
    int16_t panelShadow;
    int16_t keyboard;
    int32_t top, left, width, height;  // the panel, set by layout
    int32_t selected;                  // -1: none
    float phase;                       // wobble phase in radians
};

// Menu options, applied in the order given (a later one overrides an earlier one).
enum class MenuOptionCode : uint8_t {
    end = 0,
    areaWidth,
    areaHeight,
    font,  // file name; the font is loaded at once
    hAlign,
    vAlign,
    top,  // sets vAlign to menuAlignExplicit and the top edge
    itemAlign,
    wobble,
    margin,
    cornerRadius,
    panelColour,
    panelShadow,
    keyboard,
};
struct MenuOption {
    MenuOptionCode code;
    union {
        int32_t integer;
        ColourRGBA colour;
        const char* text;
    };
};
constexpr MenuOption menuInt(MenuOptionCode code, int32_t value) {
    return optionWith(code, &MenuOption::integer, value);
}
constexpr MenuOption menuAreaWidth(int32_t w) { return menuInt(MenuOptionCode::areaWidth, w); }
constexpr MenuOption menuAreaHeight(int32_t h) { return menuInt(MenuOptionCode::areaHeight, h); }
constexpr MenuOption menuHAlign(MenuAlign a) { return menuInt(MenuOptionCode::hAlign, a); }
constexpr MenuOption menuVAlign(MenuAlign a) { return menuInt(MenuOptionCode::vAlign, a); }
constexpr MenuOption menuTop(int32_t top) { return menuInt(MenuOptionCode::top, top); }
constexpr MenuOption menuItemAlign(MenuAlign a) { return menuInt(MenuOptionCode::itemAlign, a); }
constexpr MenuOption menuWobble(int32_t w) { return menuInt(MenuOptionCode::wobble, w); }
constexpr MenuOption menuMargin(int32_t m) { return menuInt(MenuOptionCode::margin, m); }
constexpr MenuOption menuCornerRadius(int32_t r) {
    return menuInt(MenuOptionCode::cornerRadius, r);
}
constexpr MenuOption menuPanelShadow(bool on) { return menuInt(MenuOptionCode::panelShadow, on); }
constexpr MenuOption menuKeyboard(bool on) { return menuInt(MenuOptionCode::keyboard, on); }
constexpr MenuOption menuPanelColour(ColourRGBA c) {
    return optionWith(MenuOptionCode::panelColour, &MenuOption::colour, c);
}
constexpr MenuOption menuFont(const char* fileName) {
    return optionWith(MenuOptionCode::font, &MenuOption::text, fileName);
}

// Item options, applied in the order given.
enum class MenuItemOptionCode : uint8_t {
    end = 0,
    text,  // copied; a failed copy leaves the item without text
    drawCallback,
    imageRGB,  // file name of a tiled image; sets the size and an opaque white colour
    imageRGBA,
    frameCallback,
    handler,
    pointerHandler,
    userData,
    enabled,
    colour,
    width,
    height,
};
struct MenuItemOption {
    MenuItemOptionCode code;
    union {
        int32_t integer;
        ColourRGBA colour;
        const char* text;
        MenuDrawCallback drawCallback;
        MenuFrameCallback frameCallback;
        MenuHandler handler;
        MenuPointerHandler pointerHandler;
    };
};
constexpr MenuItemOption itemInt(MenuItemOptionCode code, int32_t value) {
    return optionWith(code, &MenuItemOption::integer, value);
}
constexpr MenuItemOption itemString(MenuItemOptionCode code, const char* text) {
    return optionWith(code, &MenuItemOption::text, text);
}
constexpr MenuItemOption itemText(const char* text) {
    return itemString(MenuItemOptionCode::text, text);
}
constexpr MenuItemOption itemImageRGB(const char* file) {
    return itemString(MenuItemOptionCode::imageRGB, file);
}
constexpr MenuItemOption itemImageRGBA(const char* file) {
    return itemString(MenuItemOptionCode::imageRGBA, file);
}
constexpr MenuItemOption itemUserData(int32_t value) {
    return itemInt(MenuItemOptionCode::userData, value);
}
constexpr MenuItemOption itemEnabled(bool on) { return itemInt(MenuItemOptionCode::enabled, on); }
constexpr MenuItemOption itemWidth(int32_t w) { return itemInt(MenuItemOptionCode::width, w); }
constexpr MenuItemOption itemHeight(int32_t h) { return itemInt(MenuItemOptionCode::height, h); }
constexpr MenuItemOption itemColour(ColourRGBA c) {
    return optionWith(MenuItemOptionCode::colour, &MenuItemOption::colour, c);
}
constexpr MenuItemOption itemDrawCallback(MenuDrawCallback f) {
    return optionWith(MenuItemOptionCode::drawCallback, &MenuItemOption::drawCallback, f);
}
constexpr MenuItemOption itemFrameCallback(MenuFrameCallback f) {
    return optionWith(MenuItemOptionCode::frameCallback, &MenuItemOption::frameCallback, f);
}
constexpr MenuItemOption itemHandler(MenuHandler f) {
    return optionWith(MenuItemOptionCode::handler, &MenuItemOption::handler, f);
}
constexpr MenuItemOption itemPointerHandler(MenuPointerHandler f) {
    return optionWith(MenuItemOptionCode::pointerHandler, &MenuItemOption::pointerHandler, f);
}

// A new menu with the shared panel texture ("square_white.png") held; null when the item
// array or the texture cannot be had. A font that does not load leaves the menu without one.
Menu* menuCreate(std::initializer_list<MenuOption> options);
// Appends an item and lays the menu out again. False, the menu unchanged, when the item cannot
// be stored or its image does not load. A keyboard menu selects its first enabled item.
bool menuAddItem(Menu* menu, std::initializer_list<MenuItemOption> options);
// Sizes the items and the panel and places them in the area.
void menuLayout(Menu* menu);
// One frame of input: pointer, keys, at most one event to the selected item, frame callbacks.
void menuUpdate(Menu* menu);
void menuDraw(const Menu* menu);
// Frees the items (texts, images), the font and the record; the last menu releases the
// shared panel texture. Null is ignored.
void menuDestroy(Menu* menu);

// The shared panel texture while any menu created by menuCreate lives, else 0.
TextureHandle menuPanelTexture();

int32_t menuItemCount(const Menu* menu);
MenuItem* menuItemAt(const Menu* menu, int32_t index);  // null when out of range

// The record alone, without the shared panel texture, for code that never draws the panel
// (the logic tests). menuCreate and menuDestroy are these plus the texture.
Menu* menuNew(std::initializer_list<MenuOption> options);
void menuDelete(Menu* menu);

// One frame of the player's input as a menu sees it, so that the update can run on input
// from anywhere.
struct MenuInput {
    bool pointerMode;  // the mouse moved or the left button was pressed
    int32_t pointerX, pointerY;
    bool up, down, left, right;
    bool activate;  // Return, Space or left button; the left button alone without keyboard
};
// The input a menu takes: the presses it asks about (a menu without keyboard asks
// only about the left button) and the pointer. menuReadInput is this on the input module,
// whose wasPressed marks the presses taken.
using MenuPressQuery = bool (*)(InputCode code);
MenuInput menuGatherInput(const Menu* menu, MenuPressQuery pressed, bool mouseMoved,
                          int32_t pointerX, int32_t pointerY);
MenuInput menuReadInput(const Menu* menu);
// What one frame decided: the item that lost the selection (-1: none) and the single event
// for the selected item (activate beats left and right, which beat hover).
struct MenuStep {
    int32_t leaving;
    MenuEvent event;
};
// Advances the wobble, moves the selection and picks the event; calls nothing.
MenuStep menuStep(Menu* menu, const MenuInput& input, float frameSeconds);
// Sends the leave and the event of a step to the handlers with the interface sounds (the click
// before the handler on activate, for items that have one; the mouse-over after it on hover),
// then calls every item's frame callback. menuUpdate is menuReadInput, menuStep and this.
void menuDeliver(Menu* menu, const MenuStep& step, const MenuInput& input);

// Layout with a given text measure: fullHeight is the height of a text line and measure gives
// a text's width. menuLayout is this with the menu's font.
using MenuTextMeasure = int32_t (*)(const char* text);
void menuArrange(Menu* menu, int32_t fullHeight, MenuTextMeasure measure);

// The panel as one triangle fan per pass, for menuDraw to play back: a shadow pass (black at
// half the panel's alpha, 12 pixels down and right) drawn first when panelShadow is set, then
// the panel pass, edge colour at the top and half as bright at the bottom. Writes at most
// capacity vertices and returns how many the fan has.
enum class PanelPass { shadow, panel };
struct PanelVertex {
    float x, y;
    ColourRGBA colour;
};
uint32_t menuPanelFan(const Menu* menu, PanelPass pass, PanelVertex* out, uint32_t capacity);
