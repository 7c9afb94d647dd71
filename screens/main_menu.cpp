// The main menu's pages, their handlers and the screen's lifecycle; the frame is drawn in
// main_menu_draw.cpp. Handlers act on activation only: a hover or an arrow key never starts
// anything. The skin page refreshes everything the screen shows that depends on the skin
// (the background and the decoration) as soon as a skin is chosen.
#include "screens/main_menu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "audio/audio.h"
#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "game/game_screen.h"
#include "game/puzzle_list.h"
#include "platform/data_home.h"
#include "platform/process.h"
#include "render/font.h"
#include "render/texture.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/opponent.h"
#include "screens/main_menu_draw.h"
#include "screens/web_site.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "ui/credits.h"
#include "ui/decorations.h"
#include "ui/menu.h"
#include "ui/request.h"
#include "ui/slider.h"

namespace {

constexpr int exitNoWindow = 10;  // as the frame loop's own full-screen key
constexpr float logoDegreesPerSecond = 15.0f;
constexpr float logoAngleWrap = 720.0f;
// The five classic levels and the master.
constexpr int32_t levelCount = kMasterLevel + 1;

// The actions of the main, options and skin pages, kept in their items' userData.
enum MainAction : int32_t {
    mainOnePlayer = 0,
    mainTwoPlayers = 1,
    mainWebsite = 3,
    mainQuit = 4,
    mainCredits = 6,
    mainOptions = 7,
    mainPuzzles = 8,
};
// The puzzle pages' actions: a tier (0..2) or a puzzle's list index, else one of these.
enum PuzzleAction : int32_t {
    puzzleBack = -1,
    puzzleNextPage = -2,
    puzzlePreviousPage = -3,
    puzzleOfTheDayAction = -4,
};
enum OptionsAction : int32_t {
    optionsBack = 0,
    optionsFullScreen = 1,
    optionsSkins = 2,
    optionsSphereMarks = 3
};
constexpr int32_t skinBack = 0;  // skin n (from 0) is action n + 1
constexpr int32_t levelBackIndex = levelCount + 1;
constexpr size_t kLevelTextCapacity = 160;

struct MenuScreen {
    Menu* pages[mainMenuPageCount] = {};
    MainMenuPage page = MainMenuPage::main;
    ScreenId wanted = ScreenId::mainMenu;
    MainMenuPictures pictures{};
    int32_t decoration = noDecoration;
    int32_t puzzleTier = 0;  // the tier and page the puzzles page shows
    int32_t puzzlePage = 0;
};
MenuScreen screen;
int32_t lastPuzzle = -1;  // the puzzle played last, kept across visits
float logoAngle = 0.0f;   // kept across visits

Menu* pageMenu(MainMenuPage page) { return screen.pages[int32_t(page)]; }
void showPage(MainMenuPage page) { screen.page = page; }

// ---- decorations: the one alive is the one updated, drawn and destroyed ----

int32_t decorationOfSkin(int32_t skin) {
    if (skin == 0) return flowerDecoration;
    if (skin == 1) return snowDecoration;
    return noDecoration;
}

bool createDecoration(int32_t skin) {
    screen.decoration = noDecoration;
    const int32_t wanted = decorationOfSkin(skin);
    if (wanted == flowerDecoration) {
        if (!flowersCreate()) return false;
        arrangeMenuFlowers();
    } else if (wanted == snowDecoration) {
        if (!snowCreate()) return false;
    }
    screen.decoration = wanted;
    return true;
}

void destroyDecoration() {
    flowersDestroy();
    snowDestroy();
    screen.decoration = noDecoration;
}

// ---- pictures ----

TextureHandle loadSkinBackground() {
    const char* file = skinResource("menubg");
    return file ? loadTiledImage(file, GL_RGB) : 0;
}

bool loadTitleLogo(MainMenuPictures* p) {
    char name[64];
    for (int part = 0; part < 2; part++) {
        std::snprintf(name, sizeof name, "TitleLogo_Big_%d.png", part + 1);
        p->logo[part] = loadTiledImage(name, GL_RGBA);
        if (!p->logo[part]) return false;
        std::snprintf(name, sizeof name, "TitleLogo_Big_%d_Shadow.png", part + 1);
        p->shadow[part] = loadTiledImage(name, GL_RGBA);
        if (!p->shadow[part]) return false;
    }
    return true;
}

void releasePictures(MainMenuPictures* p) {
    releaseTiledImage(p->background);
    for (int part = 0; part < 2; part++) {
        releaseTiledImage(p->logo[part]);
        releaseTiledImage(p->shadow[part]);
    }
    releaseFont(p->versionFont);
    *p = MainMenuPictures{};
}

// After a skin change: the new background replaces the old one only once it has loaded.
void refreshSkinPictures() {
    if (TextureHandle background = loadSkinBackground()) {
        releaseTiledImage(screen.pictures.background);
        screen.pictures.background = background;
    }
    destroyDecoration();
    createDecoration(getCurrentSkin());  // a decoration that cannot be made is left out
}

// ---- handlers ----

// The settings' address, else the manual in the data directory (the current directory since
// start-up) in the language the game speaks. Failures are ignored: the menu goes on.
void openWebSite() {
    std::error_code failed;
    const std::string data = std::filesystem::current_path(failed).string();
    processOpenDocument(webSiteAddress(appSettings.visitURL, data, getLanguage()).c_str());
}

void mainPageHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case mainOnePlayer: showPage(MainMenuPage::level); break;
        case mainTwoPlayers:
            setupGame(1, 0);
            screen.wanted = ScreenId::game;
            break;
        case mainWebsite: openWebSite(); break;
        case mainQuit: screen.wanted = ScreenId::quit; break;
        case mainCredits: showPage(MainMenuPage::credits); break;
        case mainOptions: showPage(MainMenuPage::options); break;
        case mainPuzzles: showPage(MainMenuPage::puzzleTiers); break;
        default: break;
    }
}

void creditsPageHandler(Menu*, int32_t, int32_t, MenuEvent event) {
    if (event == MenuEvent::activate) showPage(MainMenuPage::main);
}

void levelPageHandler(Menu*, int32_t index, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    if (index == levelBackIndex) {
        showPage(MainMenuPage::main);
        return;
    }
    if (index < 1 || index > levelCount) return;
    const int32_t level = index - 1;
    char key[16];
    std::snprintf(key, sizeof key, "level%d", int(level));
    setLevel(level);
    setupGame(1, 2);
    setLevelCaption(getText(key));
    screen.wanted = ScreenId::game;
}

// ---- puzzles ----

bool fillPuzzlesPage(Menu* menu);
Menu* createPage(MenuAlign vAlign);

int32_t puzzlePageCount(int32_t tier) {
    const int32_t count = puzzleListTierCount(tier);
    return count == 0 ? 1 : (count + kPuzzlesPerPage - 1) / kPuzzlesPerPage;
}

// The puzzles page is built again for each tier and page it shows.
void showPuzzles(int32_t tier, int32_t page) {
    screen.puzzleTier = tier;
    screen.puzzlePage = std::clamp(page, 0, puzzlePageCount(tier) - 1);
    Menu*& menu = screen.pages[int32_t(MainMenuPage::puzzles)];
    Menu* rebuilt = createPage(menuAlignCentre);
    if (!rebuilt) return;
    fillPuzzlesPage(rebuilt);  // an item that could not be added is left out
    menuDestroy(menu);
    menu = rebuilt;
    showPage(MainMenuPage::puzzles);
}

void playPuzzle(int32_t index) {
    if (!setupPuzzle(index)) return;
    lastPuzzle = index;
    screen.wanted = ScreenId::game;
}

void puzzleTiersHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    if (action == puzzleBack) {
        showPage(MainMenuPage::main);
    } else if (action == puzzleOfTheDayAction) {
        playPuzzle(puzzleOfTheDayAt(puzzleListCount(), std::time(nullptr)));
    } else if (action >= 0 && action < kPuzzleTierCount) {
        showPuzzles(action, 0);
    }
}

void puzzlesHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case puzzleBack: showPage(MainMenuPage::puzzleTiers); break;
        case puzzleNextPage: showPuzzles(screen.puzzleTier, screen.puzzlePage + 1); break;
        case puzzlePreviousPage: showPuzzles(screen.puzzleTier, screen.puzzlePage - 1); break;
        default: playPuzzle(action); break;
    }
}

// The sphere marks switch names its state; the game's spheres follow from its next game on.
const char* sphereMarksText() {
    return getText(appSettings.spheremarks ? "spheremarkson" : "spheremarksoff");
}

void toggleSphereMarks(Menu* menu, int32_t index) {
    appSettings.spheremarks = !appSettings.spheremarks;
    MenuItem* item = menuItemAt(menu, index);
    if (!item) return;
    if (char* text = memoryCopyText(sphereMarksText())) {
        memoryRelease(item->text);
        item->text = text;
        menuLayout(menu);
    }
}

void optionsPageHandler(Menu* menu, int32_t index, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case optionsBack: showPage(MainMenuPage::main); break;
        case optionsFullScreen:
            if (toggleFullScreen() == 0) std::exit(exitNoWindow);
            break;
        case optionsSkins: showPage(MainMenuPage::skin); break;
        case optionsSphereMarks: toggleSphereMarks(menu, index); break;
        default: break;
    }
}

// The page stays with the chosen entry selected, and shows the new skin at once.
void skinPageHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    if (action == skinBack) {
        showPage(MainMenuPage::options);
        return;
    }
    setCurrentSkin(action - 1);
    reloadSkinAudio();
    refreshSkinPictures();
}

// ---- pages ----

Menu* createPage(MenuAlign vAlign) {
    return menuCreate({menuFont(appSettings.fontFile), menuAreaWidth(screenWidth()),
                       menuAreaHeight(screenHeight()), menuWobble(1),
                       menuPanelColour(appSettings.introMenuBGColour), menuHAlign(menuAlignRight),
                       menuVAlign(vAlign)});
}

// Each addition is attempted; false when any failed.
class ItemAdder {
public:
    explicit ItemAdder(Menu* menu, MenuHandler handler) : menu_(menu), handler_(handler) {}
    void heading(const char* key) { headingText(getText(key)); }
    void headingText(const char* text) {
        add({itemText(text), itemEnabled(false), itemHandler(handler_)});
    }
    void action(const char* key, int32_t userData, ColourRGBA colour) {
        add({itemText(key ? getText(key) : nullptr), itemUserData(userData), itemColour(colour),
             itemHandler(handler_)});
    }
    void named(const char* text, int32_t userData, ColourRGBA colour) {
        add({itemText(text), itemUserData(userData), itemColour(colour), itemHandler(handler_)});
    }
    void slider(int32_t which) {
        add({itemDrawCallback(sliderDraw), itemFrameCallback(sliderFrame), itemUserData(which),
             itemWidth(sliderWidth), itemHeight(sliderHeight),
             itemColour(appSettings.menuColourNormal)});
    }
    bool ok() const { return ok_; }

private:
    void add(std::initializer_list<MenuItemOption> options) {
        ok_ = menuAddItem(menu_, options) && ok_;
    }
    Menu* menu_;
    MenuHandler handler_;
    bool ok_ = true;
};

bool fillMainPage(Menu* menu) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    ItemAdder add(menu, mainPageHandler);
    add.action("oneplayer", mainOnePlayer, normal);
    add.action("twoplayers", mainTwoPlayers, normal);
    add.action("options", mainOptions, normal);
    add.action("website", mainWebsite, normal);
    add.action("credits", mainCredits, normal);
    add.action("puzzles", mainPuzzles, normal);
    add.action("quit", mainQuit, appSettings.menuColourCancel);
    return add.ok();
}

bool fillCreditsPage(Menu* menu) {
    ItemAdder add(menu, creditsPageHandler);
    add.action("backtomenu", 0, appSettings.menuColourCancel);
    return add.ok();
}

// A level's name, followed by the person's wins, losses and draws against it once a game
// against it has ended.
void levelItemText(int32_t level, const LevelTally& tally, char* text, size_t capacity) {
    char key[16];
    std::snprintf(key, sizeof key, "level%d", int(level));
    const char* name = getText(key);
    if (tally.wins + tally.losses + tally.draws == 0) {
        std::snprintf(text, capacity, "%s", name);
        return;
    }
    std::snprintf(text, capacity, "%s   %d%s %d%s %d%s", name, int(tally.wins),
                  getText("scorewins"), int(tally.losses), getText("scorelosses"), int(tally.draws),
                  getText("scoredraws"));
}

// Built whenever the menu is entered, so the scores include the games just played.
bool fillLevelPage(Menu* menu) {
    RecordTally tally{};
    // A missing or unreadable file shows the names alone.
    if (!tallyGameRecords(dataHomeFileForReading(kRecordsFile).c_str(), &tally))
        tally = RecordTally{};
    ItemAdder add(menu, levelPageHandler);
    add.heading("chooselevel");
    char text[kLevelTextCapacity];
    for (int32_t level = 0; level < levelCount; level++) {
        levelItemText(level, tally.levels[level], text, sizeof text);
        add.named(text, 0, appSettings.menuColourNormal);
    }
    add.action("backtomenu", 0, appSettings.menuColourCancel);
    return add.ok();
}

// A tier's name with its puzzles solved out of all, "3 moves   12/40".
std::string tierItemText(int32_t tier) {
    char key[16];
    std::snprintf(key, sizeof key, "puzzletier%d", int(tier));
    return std::string(getText(key)) + "   " + std::to_string(puzzleListTierSolved(tier)) + "/" +
           std::to_string(puzzleListTierCount(tier));
}

// Read again each visit, so the marks include the puzzles just solved. Without a puzzle list
// the page says so.
bool fillPuzzleTiersPage(Menu* menu) {
    ItemAdder add(menu, puzzleTiersHandler);
    const ColourRGBA normal = appSettings.menuColourNormal;
    add.heading("puzzles");
    if (puzzleListLoad() == PuzzleFileStatus::read) {
        add.action("puzzleoftheday", puzzleOfTheDayAction, normal);
        for (int32_t tier = 0; tier < kPuzzleTierCount; tier++)
            add.named(tierItemText(tier).c_str(), tier, normal);
    } else {
        add.heading("puzzlesmissing");
    }
    add.action("backtomenu", puzzleBack, appSettings.menuColourCancel);
    return add.ok();
}

std::string puzzleItemText(int32_t place, int32_t index) {
    std::string text = getText("puzzlenumber") + std::to_string(place + 1);
    if (puzzleListSolved(index)) text += std::string("   ") + getText("puzzlesolvedmark");
    return text;
}

bool fillPuzzlesPage(Menu* menu) {
    ItemAdder add(menu, puzzlesHandler);
    const ColourRGBA normal = appSettings.menuColourNormal;
    const int32_t tier = screen.puzzleTier, page = screen.puzzlePage;
    char key[16];
    std::snprintf(key, sizeof key, "puzzletier%d", int(tier));
    // The page is named only where there are several, and in words: "2 moves - page 1/3";
    // a bare "1/3" would read as the tier's solved count.
    std::string heading = getText(key);
    if (puzzlePageCount(tier) > 1)
        heading += getText("puzzlepage") + std::to_string(page + 1) + "/" +
                   std::to_string(puzzlePageCount(tier));
    add.headingText(heading.c_str());
    const int32_t first = page * kPuzzlesPerPage;
    for (int32_t n = first; n < first + kPuzzlesPerPage; n++) {
        const int32_t index = puzzleListOfTier(tier, n);
        if (index < 0) break;
        add.named(puzzleItemText(n, index).c_str(), index, normal);
    }
    if (page > 0) add.action("puzzlepreviouspage", puzzlePreviousPage, normal);
    if (page + 1 < puzzlePageCount(tier)) add.action("puzzlenextpage", puzzleNextPage, normal);
    add.action("backtopuzzles", puzzleBack, appSettings.menuColourCancel);
    return add.ok();
}

bool fillOptionsPage(Menu* menu) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    ItemAdder add(menu, optionsPageHandler);
    add.heading("options");
    add.action("fullscreen", optionsFullScreen, normal);
    add.action("changeskin", optionsSkins, normal);
    add.heading("musicvolume");
    add.slider(musicSlider);
    add.heading("soundvolume");
    add.slider(soundSlider);
    add.named(sphereMarksText(), optionsSphereMarks, normal);
    add.action("backtomenu", optionsBack, appSettings.menuColourCancel);
    return add.ok();
}

bool fillSkinPage(Menu* menu) {
    ItemAdder add(menu, skinPageHandler);
    add.heading("changeskin");
    if (const char* const* names = skinDisplayNames()) {
        for (int32_t n = 0; names[n]; n++) add.named(names[n], n + 1, appSettings.menuColourNormal);
    }
    add.action("backtomenu", skinBack, appSettings.menuColourCancel);
    return add.ok();
}

bool createPages() {
    for (int32_t i = 0; i < mainMenuPageCount; i++) {
        const bool credits = MainMenuPage(i) == MainMenuPage::credits;
        screen.pages[i] = createPage(credits ? menuAlignBottom : menuAlignCentre);
        if (!screen.pages[i]) return false;
    }
    bool ok = fillMainPage(pageMenu(MainMenuPage::main));
    ok = fillCreditsPage(pageMenu(MainMenuPage::credits)) && ok;
    ok = fillLevelPage(pageMenu(MainMenuPage::level)) && ok;
    ok = fillOptionsPage(pageMenu(MainMenuPage::options)) && ok;
    ok = fillSkinPage(pageMenu(MainMenuPage::skin)) && ok;
    ok = fillPuzzleTiersPage(pageMenu(MainMenuPage::puzzleTiers)) && ok;
    ok = fillPuzzlesPage(pageMenu(MainMenuPage::puzzles)) && ok;
    return ok;
}

bool buildScreen() {
    if (!sliderLoadGraphics() || !creditsCreate()) return false;
    if (!createDecoration(getCurrentSkin())) return false;
    MainMenuPictures& p = screen.pictures;
    p.background = loadSkinBackground();
    if (!p.background || !loadTitleLogo(&p)) return false;
    p.versionFont = loadFont(appSettings.fontFile);
    if (!p.versionFont) return false;
    if (!createPages()) return false;
    showPage(MainMenuPage::main);
    // Back from a puzzle that asked for it: the page that lists it.
    if (puzzleListPageWanted()) {
        puzzleListAskForPage(false);
        const Puzzle* puzzle = puzzleListAt(lastPuzzle);
        if (puzzle) {
            const int32_t place = std::max(puzzleListPlaceInTier(lastPuzzle), 0);
            showPuzzles(puzzleTier(*puzzle), place / kPuzzlesPerPage);
        } else {
            showPage(MainMenuPage::puzzleTiers);
        }
    }
    return true;
}

void updateDecoration() {
    if (screen.decoration == flowerDecoration) flowersUpdate();
    if (screen.decoration == snowDecoration) snowUpdate();
}

}  // namespace

bool mainMenuEnter() {
    screen.page = MainMenuPage::main;
    screen.wanted = ScreenId::mainMenu;
    if (buildScreen()) return true;
    mainMenuLeave();
    return false;
}

// The result stays once a handler chose it: the frame loop stops updating the menu while it
// fades out, and a new visit starts over in mainMenuEnter.
ScreenId mainMenuUpdate() {
    requestSetColour(appSettings.requestBGColourMenu);
    menuUpdate(pageMenu(screen.page));
    if (wasPressed(InputCode::escape)) {
        switch (screen.page) {
            case MainMenuPage::main: screen.wanted = ScreenId::quit; break;
            case MainMenuPage::credits:
            case MainMenuPage::options:
            case MainMenuPage::level:
            case MainMenuPage::puzzleTiers: showPage(MainMenuPage::main); break;
            case MainMenuPage::skin: showPage(MainMenuPage::options); break;
            case MainMenuPage::puzzles: showPage(MainMenuPage::puzzleTiers); break;
        }
    }
    if (screen.page == MainMenuPage::credits) creditsUpdate();
    updateDecoration();
    logoAngle += logoDegreesPerSecond * frameTime();
    if (logoAngle > logoAngleWrap) logoAngle -= logoAngleWrap;
    if (screen.wanted != ScreenId::mainMenu) requestSetColour(appSettings.requestBGColourGame);
    return screen.wanted;
}

void mainMenuDraw() {
    MainMenuFrame frame{};
    frame.pictures = &screen.pictures;
    frame.page = pageMenu(screen.page);
    frame.credits = screen.page == MainMenuPage::credits;
    frame.decoration = screen.decoration;
    frame.logoAngle = logoAngle;
    drawMainMenu(frame);
}

void mainMenuLeave() {
    creditsDestroy();
    destroyDecoration();
    sliderFreeGraphics();
    releasePictures(&screen.pictures);
    for (Menu*& page : screen.pages) {
        menuDestroy(page);
        page = nullptr;
    }
    screen.page = MainMenuPage::main;
}

void registerMainMenuScreen() {
    registerScreen(ScreenId::mainMenu,
                   Screen{mainMenuEnter, mainMenuUpdate, mainMenuDraw, mainMenuLeave});
}

MainMenuPage mainMenuCurrentPage() { return screen.page; }
Menu* mainMenuPageMenu(MainMenuPage page) { return pageMenu(page); }
float mainMenuLogoAngle() { return logoAngle; }
int32_t mainMenuDecoration() { return screen.decoration; }
