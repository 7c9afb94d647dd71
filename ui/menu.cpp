// The menu record: options, items and layout. The shared panel texture is counted here so that
// it lives exactly as long as at least one menu does.
#include "ui/menu.h"

#include "foundation/dyn_array.h"
#include "foundation/memory.h"
#include "render/font.h"

namespace {

constexpr uint32_t itemArrayStep = 5;
constexpr ColourRGBA opaqueWhite = 0xFFFFFFFF;
constexpr ColourRGBA textItemColour = 0xFFFFFFA8;  // white at 0.66 alpha
constexpr uint32_t formatRGB = 0x1907;             // GL_RGB, as loadTiledImage takes it
constexpr uint32_t formatRGBA = 0x1908;            // GL_RGBA
constexpr const char* panelTextureName = "square_white.png";

// Counts the live menus made by menuCreate. The first such menu loads the texture, and the last
// one destroyed releases it.
struct PanelTexture {
    TextureHandle handle = 0;
    int32_t liveMenus = 0;
};
PanelTexture panelTexture;

// ---- menu options ----

void applyAreaWidth(Menu* m, const MenuOption& o) { m->areaWidth = o.integer; }
void applyAreaHeight(Menu* m, const MenuOption& o) { m->areaHeight = o.integer; }
// The earlier font is released, so a repeated font option keeps only the last. A null name leaves
// the menu with no font, and menuLayout then gives text no size.
void applyFont(Menu* m, const MenuOption& o) {
    releaseFont(m->font);
    m->font = o.text ? loadFont(o.text) : nullptr;
}
void applyHAlign(Menu* m, const MenuOption& o) { m->hAlign = o.integer; }
void applyVAlign(Menu* m, const MenuOption& o) { m->vAlign = o.integer; }
void applyTop(Menu* m, const MenuOption& o) {
    // The explicit alignment makes placeVertically fall into its default branch, so this top
    // survives every layout.
    m->vAlign = menuAlignExplicit;
    m->top = o.integer;
}
void applyItemAlign(Menu* m, const MenuOption& o) { m->itemAlign = o.integer; }
void applyWobble(Menu* m, const MenuOption& o) { m->wobble = o.integer; }
void applyMargin(Menu* m, const MenuOption& o) { m->margin = o.integer; }
void applyCornerRadius(Menu* m, const MenuOption& o) { m->cornerRadius = o.integer; }
void applyPanelColour(Menu* m, const MenuOption& o) { m->panelColour = o.colour; }
// Any nonzero value is stored as on.
void applyPanelShadow(Menu* m, const MenuOption& o) { m->panelShadow = o.integer != 0; }
void applyKeyboard(Menu* m, const MenuOption& o) { m->keyboard = o.integer != 0; }

struct MenuOptionRow {
    MenuOptionCode code;
    void (*apply)(Menu*, const MenuOption&);
};
// Indexed by MenuOptionCode: a new code without its row does not build.
constexpr MenuOptionRow menuOptionRows[] = {
    {MenuOptionCode::end, nullptr},
    {MenuOptionCode::areaWidth, applyAreaWidth},
    {MenuOptionCode::areaHeight, applyAreaHeight},
    {MenuOptionCode::font, applyFont},
    {MenuOptionCode::hAlign, applyHAlign},
    {MenuOptionCode::vAlign, applyVAlign},
    {MenuOptionCode::top, applyTop},
    {MenuOptionCode::itemAlign, applyItemAlign},
    {MenuOptionCode::wobble, applyWobble},
    {MenuOptionCode::margin, applyMargin},
    {MenuOptionCode::cornerRadius, applyCornerRadius},
    {MenuOptionCode::panelColour, applyPanelColour},
    {MenuOptionCode::panelShadow, applyPanelShadow},
    {MenuOptionCode::keyboard, applyKeyboard},
};
constexpr size_t menuOptionRowCount = sizeof menuOptionRows / sizeof menuOptionRows[0];
// Both static_asserts check at compile time that each code's value is its row's index, so
// applyMenuOptions can index the table directly.
static_assert(menuOptionRowCount == size_t(MenuOptionCode::keyboard) + 1);
constexpr bool menuOptionRowsInOrder() {
    for (size_t i = 0; i < menuOptionRowCount; i++)
        if (size_t(menuOptionRows[i].code) != i) return false;
    return true;
}
static_assert(menuOptionRowsInOrder());

void applyMenuOptions(Menu* menu, std::initializer_list<MenuOption> options) {
    for (const MenuOption& option : options) {
        // An end entry stops the list, which also means row 0's null apply is never called.
        if (option.code == MenuOptionCode::end) break;
        const size_t code = size_t(option.code);
        if (code >= menuOptionRowCount) continue;  // unknown codes are skipped
        menuOptionRows[code].apply(menu, option);
    }
}

Menu defaultMenu() {
    Menu m{};
    m.hAlign = menuAlignCentre;
    m.vAlign = menuAlignCentre;
    m.itemAlign = menuAlignCentre;
    m.margin = 8;
    m.cornerRadius = 16;
    m.panelColour = 0x007F007F;
    m.keyboard = 1;
    // -1 means no item is selected. menuAddItem selects the first enabled item of a keyboard menu.
    m.selected = -1;
    return m;
}

// ---- item options ----

// An image option replaces any earlier image of the same item; false when it does not load.
bool applyImage(MenuItem* item, const char* fileName, uint32_t format) {
    // The earlier image is released first, so a repeated image option keeps only the last. A null
    // name leaves the item without an image and fails.
    releaseTiledImage(item->image);
    item->image = fileName ? loadTiledImage(fileName, format) : 0;
    if (!item->image) return false;
    getTiledImageSize(item->image, &item->width, &item->height);
    // This replaces the text items' translucent default. A colour option placed after the image
    // still wins, but one placed before it is overwritten.
    item->colour = opaqueWhite;
    return true;
}

bool applyText(MenuItem* i, const MenuItemOption& o) {
    // The earlier text is released, so a repeated text option keeps only the last.
    memoryRelease(i->text);
    i->text = o.text ? memoryCopyText(o.text) : nullptr;
    return true;
}
bool applyDrawCallback(MenuItem* i, const MenuItemOption& o) {
    i->drawCallback = o.drawCallback;
    return true;
}
bool applyImageRGB(MenuItem* i, const MenuItemOption& o) {
    return applyImage(i, o.text, formatRGB);
}
bool applyImageRGBA(MenuItem* i, const MenuItemOption& o) {
    return applyImage(i, o.text, formatRGBA);
}
bool applyFrameCallback(MenuItem* i, const MenuItemOption& o) {
    i->frameCallback = o.frameCallback;
    return true;
}
bool applyHandler(MenuItem* i, const MenuItemOption& o) {
    i->handler = o.handler;
    return true;
}
bool applyPointerHandler(MenuItem* i, const MenuItemOption& o) {
    i->pointerHandler = o.pointerHandler;
    return true;
}
bool applyUserData(MenuItem* i, const MenuItemOption& o) {
    i->userData = o.integer;
    return true;
}
bool applyEnabled(MenuItem* i, const MenuItemOption& o) {
    i->enabled = o.integer != 0;
    return true;
}
bool applyColour(MenuItem* i, const MenuItemOption& o) {
    i->colour = o.colour;
    return true;
}
bool applyWidth(MenuItem* i, const MenuItemOption& o) {
    i->width = o.integer;
    return true;
}
bool applyHeight(MenuItem* i, const MenuItemOption& o) {
    i->height = o.integer;
    return true;
}

struct ItemOptionRow {
    MenuItemOptionCode code;
    bool (*apply)(MenuItem*, const MenuItemOption&);
};
// Indexed by MenuItemOptionCode: a new code without its row does not build.
constexpr ItemOptionRow itemOptionRows[] = {
    {MenuItemOptionCode::end, nullptr},
    {MenuItemOptionCode::text, applyText},
    {MenuItemOptionCode::drawCallback, applyDrawCallback},
    {MenuItemOptionCode::imageRGB, applyImageRGB},
    {MenuItemOptionCode::imageRGBA, applyImageRGBA},
    {MenuItemOptionCode::frameCallback, applyFrameCallback},
    {MenuItemOptionCode::handler, applyHandler},
    {MenuItemOptionCode::pointerHandler, applyPointerHandler},
    {MenuItemOptionCode::userData, applyUserData},
    {MenuItemOptionCode::enabled, applyEnabled},
    {MenuItemOptionCode::colour, applyColour},
    {MenuItemOptionCode::width, applyWidth},
    {MenuItemOptionCode::height, applyHeight},
};
constexpr size_t itemOptionRowCount = sizeof itemOptionRows / sizeof itemOptionRows[0];
static_assert(itemOptionRowCount == size_t(MenuItemOptionCode::height) + 1);
constexpr bool itemOptionRowsInOrder() {
    for (size_t i = 0; i < itemOptionRowCount; i++)
        if (size_t(itemOptionRows[i].code) != i) return false;
    return true;
}
static_assert(itemOptionRowsInOrder());

bool applyItemOptions(MenuItem* item, std::initializer_list<MenuItemOption> options) {
    for (const MenuItemOption& option : options) {
        if (option.code == MenuItemOptionCode::end) break;
        const size_t code = size_t(option.code);
        if (code >= itemOptionRowCount) continue;
        // Stops at the first failing option. Options applied before it stay on the item, and
        // menuAddItem then frees them.
        if (!itemOptionRows[code].apply(item, option)) return false;
    }
    return true;
}

MenuItem defaultItem(int32_t index) {
    MenuItem item{};
    // The item's position in the list when it was added.
    item.index = index;
    item.highlightColour = opaqueWhite;
    item.colour = textItemColour;
    item.enabled = 1;
    return item;
}

// Both fields are cleared after release, so the item no longer refers to what was freed.
void freeItemContents(MenuItem* item) {
    memoryRelease(item->text);
    item->text = nullptr;
    releaseTiledImage(item->image);
    item->image = 0;
}

// ---- layout ----

// Halves with an arithmetic shift, so that negative values round towards minus infinity.
int32_t halfDown(int32_t value) { return value >> 1; }

void placeHorizontally(Menu* menu) {
    switch (menu->hAlign) {
        case menuAlignLeft: menu->left = 0; break;
        // Example: an 800-wide area and a 198-wide panel give left 602 on the right, or 301 when
        // centred. An unknown alignment leaves left unchanged.
        case menuAlignRight: menu->left = menu->areaWidth - menu->width; break;
        case menuAlignCentre: menu->left = halfDown(menu->areaWidth - menu->width); break;
        default: break;
    }
}

void placeVertically(Menu* menu) {
    switch (menu->vAlign) {
        case menuAlignTop: menu->top = 0; break;
        // A panel taller than its area gets a negative top here.
        case menuAlignBottom: menu->top = menu->areaHeight - menu->height; break;
        case menuAlignCentre: menu->top = halfDown(menu->areaHeight - menu->height); break;
        default: break;
    }
}

void placeItem(const Menu* menu, MenuItem* item, int32_t inset) {
    switch (menu->itemAlign) {
        case menuAlignLeft: item->x = menu->left + inset; break;
        // Left and right alignment keep the inset from the panel's edge, while centring uses the
        // full panel width.
        case menuAlignRight: item->x = menu->left + menu->width - item->width - inset; break;
        case menuAlignCentre: item->x = menu->left + halfDown(menu->width - item->width); break;
        default: break;
    }
}

// The measure used when there is no font, so text items get zero width.
int32_t noTextWidth(const char*) { return 0; }

int32_t fullFontHeight(BitmapFont* font) {
    int32_t height = 0;
    // Leaves the menu's font as the current text style, and menuLayout relies on this for
    // measuring.
    setTextStyle({textFont(font)});
    getFontMetrics({{FontMetricCode::fullHeight, &height}});
    return height;
}

}  // namespace

Menu* menuNew(std::initializer_list<MenuOption> options) {
    // menuNew does not count the panel texture. menuCreate wraps it and does that counting.
    auto* menu = static_cast<Menu*>(memoryAllocate(sizeof(Menu)));
    if (!menu) return nullptr;
    *menu = defaultMenu();
    // A failed item array releases the menu, so a null return keeps nothing.
    menu->items = dynArrayCreate(sizeof(MenuItem), itemArrayStep);
    if (!menu->items) {
        memoryRelease(menu);
        return nullptr;
    }
    // The options run after the defaults, so they override them.
    applyMenuOptions(menu, options);
    return menu;
}

void menuDelete(Menu* menu) {
    if (!menu) return;
    // Removes the current first item until none is left, releasing each one's text and image
    // before the array is destroyed.
    while (auto* item = static_cast<MenuItem*>(dynArrayFirst(menu->items))) {
        freeItemContents(item);
        dynArrayRemove(menu->items, item);
    }
    dynArrayDestroy(menu->items);
    releaseFont(menu->font);
    memoryRelease(menu);
}

Menu* menuCreate(std::initializer_list<MenuOption> options) {
    // Only the first live menu loads the texture. Later menus share the same handle.
    if (panelTexture.liveMenus == 0) {
        panelTexture.handle = loadTexture(panelTextureName);
        if (!panelTexture.handle) return nullptr;
    }
    Menu* menu = menuNew(options);
    if (!menu) {
        // If no other menu holds the texture, the one just loaded is released, so a failed
        // creation does not keep it.
        if (panelTexture.liveMenus == 0) {
            releaseTexture(panelTexture.handle);
            panelTexture.handle = 0;
        }
        return nullptr;
    }
    // The count rises only after a menu really exists.
    panelTexture.liveMenus++;
    return menu;
}

void menuDestroy(Menu* menu) {
    if (!menu) return;
    menuDelete(menu);
    // Menus that remain keep the texture. When the last one goes, the count is pinned at 0 and the
    // handle is cleared.
    if (--panelTexture.liveMenus > 0) return;
    panelTexture.liveMenus = 0;
    releaseTexture(panelTexture.handle);
    panelTexture.handle = 0;
}

TextureHandle menuPanelTexture() { return panelTexture.handle; }

bool menuAddItem(Menu* menu, std::initializer_list<MenuItemOption> options) {
    if (!menu) return false;
    // The new item's index is the count before the append.
    const int32_t index = int32_t(dynArrayCount(menu->items));
    auto* item = static_cast<MenuItem*>(dynArrayAppend(menu->items));
    if (!item) return false;
    *item = defaultItem(index);
    // If an option fails, the item is removed again, so the menu keeps its earlier items and
    // layout.
    if (!applyItemOptions(item, options)) {
        freeItemContents(item);
        dynArrayRemove(menu->items, item);
        return false;
    }
    // Only the first enabled item of a keyboard menu is selected automatically. Later additions
    // keep that selection.
    if (item->enabled && menu->keyboard && menu->selected == -1) menu->selected = index;
    // The layout runs again after every added item, so the panel always fits all items so far.
    menuLayout(menu);
    return true;
}

int32_t menuItemCount(const Menu* menu) { return menu ? int32_t(dynArrayCount(menu->items)) : 0; }

MenuItem* menuItemAt(const Menu* menu, int32_t index) {
    if (!menu || index < 0) return nullptr;
    return static_cast<MenuItem*>(dynArrayAt(menu->items, uint32_t(index)));
}

// Works in two passes. The first sizes the items and the panel, the second places each item once
// the panel's left and top are known.
void menuArrange(Menu* menu, int32_t fullHeight, MenuTextMeasure measure) {
    if (!menu) return;
    menu->width = 0;
    menu->height = 0;
    const int32_t count = menuItemCount(menu);
    for (int32_t i = 0; i < count; i++) {
        MenuItem* item = menuItemAt(menu, i);
        // Text is measured with the font; images and custom items keep the size they were
        // given. Every item widens the panel, so that a wide slider never hangs outside it.
        if (item->text) {
            item->width = measure(item->text);
            item->height = fullHeight;
        }
        if (item->width > menu->width) menu->width = item->width;
        menu->height += item->height;
    }
    // Example: text widths 100 and 150 at height 20, with margin 8 and corner 16, give inset 24
    // and a panel of 198 by 88.
    const int32_t inset = menu->margin + menu->cornerRadius;
    menu->width += 2 * inset;
    menu->height += 2 * inset;
    placeHorizontally(menu);
    placeVertically(menu);
    // In that example the panel is centred in 800 by 600 at top 256, so the items start at y 280
    // and 300.
    int32_t y = menu->top + inset;
    for (int32_t i = 0; i < count; i++) {
        MenuItem* item = menuItemAt(menu, i);
        placeItem(menu, item, inset);
        item->y = y;
        y += item->height;
    }
}

void menuLayout(Menu* menu) {
    if (!menu) return;
    // Without a font, text has no size: the items stay reachable by the arrow keys only.
    if (!menu->font) {
        menuArrange(menu, 0, noTextWidth);
        return;
    }
    // Argument evaluation selects the menu font through fullFontHeight before menuArrange calls
    // measureText, so the text is measured with that font.
    menuArrange(menu, fullFontHeight(menu->font), measureText);
}
