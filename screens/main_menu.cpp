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
#include <vector>

#include "audio/audio.h"
#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "game/game_screen.h"
#include "game/network_session.h"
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
#include "ui/text_field.h"
#include "net/net_discovery.h"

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
    mainRecords = 9,
};
// The puzzle pages' actions: a tier (0..2) or a puzzle's list index, else one of these.
enum PuzzleAction : int32_t {
    puzzleBack = -1,
    puzzleNextPage = -2,
    puzzlePreviousPage = -3,
    puzzleOfTheDayAction = -4,
};
// The records page's actions: a level (0..5) or the two-player games (kRecordedLevelCount)
// show their figures, else one of these.
enum RecordsAction : int32_t {
    recordsBack = -1,
    recordsGames = -2,
    recordsClear = -3,
};
constexpr int32_t recordsTwoPlayers = kRecordedLevelCount;
constexpr int32_t recordsNetwork = kRecordedLevelCount + 1;
// The recorded games page's actions: a game's place in the list (newest 0), else one of these.
enum GamesAction : int32_t {
    gamesBack = -1,
    gamesNextPage = -2,
    gamesPreviousPage = -3,
};
enum OptionsAction : int32_t {
    optionsBack = 0,
    optionsFullScreen = 1,
    optionsSkins = 2,
    optionsSphereMarks = 3,
    optionsTips = 4,
    optionsAnimations = 5
};
// The two-player pages' actions; a game found on the local network is its place in the list.
enum TwoPlayersAction : int32_t {
    twoPlayersBack = -1,
    twoPlayersHere = -2,
    twoPlayersHost = -3,
    twoPlayersJoin = -4,
    twoPlayersConnect = -5,
    twoPlayersCancel = -6,
};
// Games found on the local network shown at once: the page stays under the title.
constexpr int32_t kFoundGamesShown = 4;
// The longest address the join page's field takes, its port included.
constexpr size_t kTypedAddressLimit = kNetAddressTextCapacity - 1;
constexpr int32_t skinBack = 0;  // skin n (from 0) is action n + 1
constexpr int32_t levelBackIndex = levelCount + 1;
static_assert(levelCount == kRecordedLevelCount, "every level has its records");

struct MenuScreen {
    Menu* pages[mainMenuPageCount] = {};
    MainMenuPage page = MainMenuPage::main;
    ScreenId wanted = ScreenId::mainMenu;
    MainMenuPictures pictures{};
    int32_t decoration = noDecoration;
    int32_t puzzleTier = 0;  // the tier and page the puzzles page shows
    int32_t puzzlePage = 0;
    // The records file as read on entry or after clearing: the tally, and the games in the
    // order played.
    RecordTally tally{};
    std::vector<GameRecord> games;
    int32_t figuresOf = 0;  // the level, or recordsTwoPlayers, whose figures are shown
    int32_t gamesPage = 0;
    // The join page: the games heard on the local network while it is open, and the address
    // typed, shown in a text field's slot.
    NetGameList found{};
    bool listening = false;
    TextField address{};
    int32_t addressSlot = -1;
    char joining[kNetAddressTextCapacity + 8] = {};  // what the connecting page names
    // Pages replaced by a handler of their own: menuUpdate is still delivering to them, so
    // they are released once it is done (see rebuildPage).
    Menu* retired[mainMenuPageCount] = {};
};
MenuScreen screen;
int32_t lastPuzzle = -1;  // the puzzle played last, kept across visits
// The game replayed last, by its place in the list (newest 0), kept across visits: leaving the
// replay opens the list at its page. Only "Play from here" adds a game, and it does not return
// here, so the place still names the same game.
int32_t lastReplayed = 0;
float logoAngle = 0.0f;  // kept across visits

Menu* pageMenu(MainMenuPage page) { return screen.pages[int32_t(page)]; }

// The join page listens for games only while it is shown.
void stopListening() {
    if (screen.listening) stopNetGameList(&screen.found);
    screen.listening = false;
    screen.found.count = 0;
}

void showPage(MainMenuPage page) {
    if (page != MainMenuPage::join) stopListening();
    screen.page = page;
}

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

// The skin's own panel colour, else the settings' one.
ColourRGBA pagePanelColour() {
    return skinColour("introMenuBGColour", appSettings.introMenuBGColour);
}

// After a skin change: the new background replaces the old one only once it has loaded, and
// every page takes the skin's panel colour.
void refreshSkinPictures() {
    for (Menu* page : screen.pages)
        if (page) page->panelColour = pagePanelColour();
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
        case mainTwoPlayers: showPage(MainMenuPage::twoPlayers); break;
        case mainWebsite: openWebSite(); break;
        case mainQuit: screen.wanted = ScreenId::quit; break;
        case mainCredits: showPage(MainMenuPage::credits); break;
        case mainOptions: showPage(MainMenuPage::options); break;
        case mainPuzzles: showPage(MainMenuPage::puzzleTiers); break;
        case mainRecords: showPage(MainMenuPage::records); break;
        default: break;
    }
}

void creditsPageHandler(Menu*, int32_t, int32_t, MenuEvent event) {
    if (event == MenuEvent::activate) showPage(MainMenuPage::main);
}

// A copy: without a language text the name is the key itself, which lives only in this call.
std::string levelName(int32_t level) {
    char key[16];
    std::snprintf(key, sizeof key, "level%d", int(level));
    return getText(key);
}

void levelPageHandler(Menu*, int32_t index, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    if (index == levelBackIndex) {
        showPage(MainMenuPage::main);
        return;
    }
    if (index < 1 || index > levelCount) return;
    const int32_t level = index - 1;
    setLevel(level);
    setupGame(1, 2);
    setLevelCaption(levelName(level).c_str());
    screen.wanted = ScreenId::game;
}

// ---- puzzles ----

bool fillPuzzlesPage(Menu* menu);
Menu* createPage(MenuAlign vAlign, const char* font);
const char* pageFont(MainMenuPage page);
MenuAlign pageAlign(MainMenuPage page);

int32_t puzzlePageCount(int32_t tier) {
    const int32_t count = puzzleListTierCount(tier);
    return count == 0 ? 1 : (count + kPuzzlesPerPage - 1) / kPuzzlesPerPage;
}

// Builds a page again for what it shows now; the old page stays when no new one can be made,
// and an item that could not be added is left out. The old menu may be the one whose handler
// asked: it is retired until menuUpdate has finished with it.
void rebuildPage(MainMenuPage page, bool (*fill)(Menu*)) {
    Menu* rebuilt = createPage(pageAlign(page), pageFont(page));
    if (!rebuilt) return;
    fill(rebuilt);
    Menu*& menu = screen.pages[int32_t(page)];
    Menu*& retired = screen.retired[int32_t(page)];
    if (retired) {
        menuDestroy(menu);  // a second rebuild before the update ended: not the one delivered to
    } else {
        retired = menu;
    }
    menu = rebuilt;
}

void releaseRetiredPages() {
    for (Menu*& menu : screen.retired) {
        menuDestroy(menu);
        menu = nullptr;
    }
}

// The puzzles page is built again for each tier and page it shows.
void showPuzzles(int32_t tier, int32_t page) {
    screen.puzzleTier = tier;
    screen.puzzlePage = std::clamp(page, 0, puzzlePageCount(tier) - 1);
    rebuildPage(MainMenuPage::puzzles, fillPuzzlesPage);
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

// ---- records ----

bool fillLevelPage(Menu* menu);
bool fillRecordsPage(Menu* menu);
bool fillRecordFiguresPage(Menu* menu);
bool fillRecordedGamesPage(Menu* menu);

void keepGame(const GameRecord& record, void* context) {
    auto* screenState = static_cast<MenuScreen*>(context);
    tallyGameRecord(record, &screenState->tally);
    screenState->games.push_back(record);
}

// One read of the records for the level page, the records pages and the list of games. A
// missing or unreadable file shows no games.
void readRecords() {
    screen.tally = RecordTally{};
    screen.games.clear();
    if (!readGameRecords(dataHomeFileForReading(kRecordsFile).c_str(), keepGame, &screen,
                         &screen.tally.skippedLines)) {
        screen.tally = RecordTally{};
        screen.games.clear();
    }
}

int32_t recordedGamesPageCount() {
    const int32_t count = int32_t(screen.games.size());
    return count == 0 ? 1 : (count + kRecordedGamesPerPage - 1) / kRecordedGamesPerPage;
}

void showRecordedGames(int32_t page) {
    screen.gamesPage = std::clamp(page, 0, recordedGamesPageCount() - 1);
    rebuildPage(MainMenuPage::recordedGames, fillRecordedGamesPage);
    showPage(MainMenuPage::recordedGames);
}

void showRecordFigures(int32_t kind) {
    screen.figuresOf = kind;
    rebuildPage(MainMenuPage::recordFigures, fillRecordFiguresPage);
    showPage(MainMenuPage::recordFigures);
}

// Asked first, "no" being the answer of Return and Escape. The file is set aside, never
// deleted; the pages then show what is left (nothing, unless the file could not be moved).
void clearRecords(Menu* menu) {
    if (!requestAsk(getText("recordsclearquestion"), getText("yes"), getText("no"))) return;
    if (!setGameRecordsAside(dataHomeFileForReading(kRecordsFile).c_str()))
        messageShow("recordsnotcleared");
    const int32_t selected = menu->selected;
    readRecords();
    rebuildPage(MainMenuPage::level, fillLevelPage);
    rebuildPage(MainMenuPage::records, fillRecordsPage);
    pageMenu(MainMenuPage::records)->selected = selected;
}

void recordsPageHandler(Menu* menu, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case recordsBack: showPage(MainMenuPage::main); break;
        case recordsGames: showRecordedGames(0); break;
        case recordsClear: clearRecords(menu); break;
        default:
            if (action >= 0 && action <= recordsNetwork) showRecordFigures(action);
            break;
    }
}

void recordFiguresHandler(Menu*, int32_t, int32_t, MenuEvent event) {
    if (event == MenuEvent::activate) showPage(MainMenuPage::records);
}

// A game's place in the list is its place from the newest. A game the game screen cannot
// replay leaves the list as it is.
void replayGame(int32_t place) {
    const int32_t count = int32_t(screen.games.size());
    if (place < 0 || place >= count) return;
    if (!setupReplay(screen.games[size_t(count - 1 - place)])) return;
    lastReplayed = place;
    screen.wanted = ScreenId::game;
}

// Back from a replay: the list's page the game was on, the game selected for the keys.
void showReplayedGame() {
    showRecordedGames(lastReplayed / kRecordedGamesPerPage);
    Menu* list = pageMenu(MainMenuPage::recordedGames);
    const int32_t index = 1 + lastReplayed % kRecordedGamesPerPage;  // after the heading
    const MenuItem* item = menuItemAt(list, index);
    if (item && item->userData == lastReplayed) list->selected = index;
}

void recordedGamesHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case gamesBack: showPage(MainMenuPage::records); break;
        case gamesNextPage: showRecordedGames(screen.gamesPage + 1); break;
        case gamesPreviousPage: showRecordedGames(screen.gamesPage - 1); break;
        default: replayGame(action); break;
    }
}

// The options page's switches name their state. The game's spheres follow the sphere marks
// from its next game on; tips switched on again start the first-time help from its first text
// in the next game.
struct OptionSwitch {
    OptionsAction action;
    const char* onKey;
    const char* offKey;
    bool (*isOn)();
};
bool sphereMarksOn() { return appSettings.spheremarks != 0; }
bool quickAnimationsOn() { return appSettings.quickanimations != 0; }
constexpr OptionSwitch optionSwitches[] = {
    {optionsFullScreen, "fullscreenon", "fullscreenoff", isFullScreen},
    {optionsSphereMarks, "spheremarkson", "spheremarksoff", sphereMarksOn},
    {optionsTips, "tipson", "tipsoff", tipsOn},
    {optionsAnimations, "animationsquick", "animationsnormal", quickAnimationsOn},
};

const char* switchText(OptionsAction action) {
    for (const OptionSwitch& entry : optionSwitches)
        if (entry.action == action) return getText(entry.isOn() ? entry.onKey : entry.offKey);
    return nullptr;
}

void flipSwitch(OptionsAction action) {
    switch (action) {
        case optionsFullScreen:
            if (toggleFullScreen() == 0) std::exit(exitNoWindow);
            break;
        case optionsSphereMarks: appSettings.spheremarks = !appSettings.spheremarks; break;
        case optionsTips: setTipsOn(!tipsOn()); break;
        case optionsAnimations: appSettings.quickanimations = !appSettings.quickanimations; break;
        default: break;
    }
}

// Flips the switch of the item and names its new state.
void toggleSwitch(Menu* menu, int32_t index, OptionsAction action) {
    flipSwitch(action);
    MenuItem* item = menuItemAt(menu, index);
    if (!item) return;
    if (char* text = memoryCopyText(switchText(action))) {
        memoryRelease(item->text);
        item->text = text;
        menuLayout(menu);
    }
}

void optionsPageHandler(Menu* menu, int32_t index, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case optionsBack: showPage(MainMenuPage::main); break;
        case optionsSkins: showPage(MainMenuPage::skin); break;
        default: toggleSwitch(menu, index, OptionsAction(action)); break;
    }
}

// The chosen skin's name between guillemets (Latin-1, as the fonts map them).
std::string skinItemText(const char* name, bool chosen) {
    return chosen ? std::string("\xBB ") + name + " \xAB" : std::string(name);
}

void markChosenSkin(Menu* menu) {
    const char* const* names = skinDisplayNames();
    for (int32_t i = 0; names && i < menuItemCount(menu); i++) {
        MenuItem* item = menuItemAt(menu, i);
        const int32_t skin = item->userData - 1;
        if (!item->enabled || item->userData == skinBack) continue;
        char* text = memoryCopyText(skinItemText(names[skin], skin == getCurrentSkin()).c_str());
        if (!text) continue;
        memoryRelease(item->text);
        item->text = text;
    }
    menuLayout(menu);
}

// The page stays with the chosen entry selected, and shows the new skin at once.
void skinPageHandler(Menu* menu, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    if (action == skinBack) {
        showPage(MainMenuPage::options);
        return;
    }
    setCurrentSkin(action - 1);
    markChosenSkin(menu);
    reloadSkinAudio();
    refreshSkinPictures();
}

// ---- two players: at this computer or over the network ----

bool fillHostPage(Menu* menu);
bool fillJoinPage(Menu* menu);
bool fillConnectingPage(Menu* menu);

// The name the other player sees: the login name, else the game's.
const char* playerName() {
    const char* user = std::getenv("USER");
    return user && *user ? user : "Orbalon";
}

// The port to listen on: the preference "localport", else the game's own.
uint16_t localPort() {
    const char* text = appSettings.localport;
    const long port = text && *text ? std::strtol(text, nullptr, 10) : 0;
    return port > 0 && port <= 65535 ? uint16_t(port) : kNetDefaultPort;
}

std::string defaultPortText() { return std::to_string(kNetDefaultPort); }

// The address as typed last time: "serveraddress", with ":distantport" when that is not the
// game's own port.
std::string rememberedAddress() {
    std::string text = appSettings.serveraddress ? appSettings.serveraddress : "";
    const char* port = appSettings.distantport;
    if (!text.empty() && port && *port && defaultPortText() != port) {
        if (text.find(':') != std::string::npos) text = "[" + text + "]";
        text += std::string(":") + port;
    }
    return text;
}

void rememberAddress(const char* address, const char* port) {
    if (char* copy = memoryCopyText(address)) {
        memoryRelease(appSettings.serveraddress);
        appSettings.serveraddress = copy;
    }
    if (char* copy = memoryCopyText(port)) {
        memoryRelease(appSettings.distantport);
        appSettings.distantport = copy;
    }
}

// The game starts once the two sides agreed on it.
void startNetworkGameWhenReady() {
    if (netSessionState() != NetSessionState::playing) return;
    setupNetworkGame(netSessionMatch().localPlayer);
    screen.wanted = ScreenId::game;
}

void hostGame() {
    if (!netSessionHost(localPort(), playerName())) {
        const NetOutcome outcome = netSessionOutcome();
        netSessionLeave();
        messageShow(netOutcomeTextKey(outcome));
        return;
    }
    rebuildPage(MainMenuPage::host, fillHostPage);
    showPage(MainMenuPage::host);
}

void showJoinPage() {
    showPage(MainMenuPage::join);
    if (!screen.listening) screen.listening = startNetGameList(&screen.found);
    rebuildPage(MainMenuPage::join, fillJoinPage);
}

void joinGame(const char* address, const char* port) {
    std::snprintf(screen.joining, sizeof screen.joining, "%s %s", address, port);
    showPage(MainMenuPage::connecting);
    rebuildPage(MainMenuPage::connecting, fillConnectingPage);
    if (!netSessionJoin(address, port, playerName())) {
        const NetOutcome outcome = netSessionOutcome();
        netSessionLeave();
        messageShow(netOutcomeTextKey(outcome));
        showJoinPage();
    }
}

void joinTypedAddress() {
    char address[kNetAddressTextCapacity], port[8];
    if (!netSplitAddress(screen.address.text, defaultPortText().c_str(), address, port)) {
        messageShow("netlookupfailed");
        return;
    }
    rememberAddress(address, port);
    joinGame(address, port);
}

void joinFoundGame(int32_t place) {
    if (place < 0 || place >= screen.found.count) return;
    const NetFoundGame& game = screen.found.games[place];
    joinGame(game.address, std::to_string(game.port).c_str());
}

// Return on the typed address connects, as the Connect item does.
void addressFieldHandler(Menu*, int32_t, int32_t, MenuEvent event) {
    if (event == MenuEvent::activate) joinTypedAddress();
}

void leaveNetworkPage() {
    netSessionLeave();
    showPage(MainMenuPage::twoPlayers);
}

void twoPlayersHandler(Menu*, int32_t, int32_t action, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    switch (action) {
        case twoPlayersBack: showPage(MainMenuPage::main); break;
        case twoPlayersHere:
            setupGame(1, 0);
            screen.wanted = ScreenId::game;
            break;
        case twoPlayersHost: hostGame(); break;
        case twoPlayersJoin: showJoinPage(); break;
        case twoPlayersConnect: joinTypedAddress(); break;
        case twoPlayersCancel: leaveNetworkPage(); break;
        default: joinFoundGame(action); break;
    }
}

// The host's and the connecting pages' frame: the session goes on, a game begins, or the
// player is told why none could and returns to the page before.
void pollNetworkPage() {
    const NetSessionState state = netSessionPoll();
    if (state == NetSessionState::ended) {
        const NetOutcome outcome = netSessionOutcome();
        const bool joining = screen.page == MainMenuPage::connecting;
        netSessionLeave();
        messageShow(netOutcomeTextKey(outcome));
        if (joining) {
            showJoinPage();
        } else {
            showPage(MainMenuPage::twoPlayers);
        }
        return;
    }
    startNetworkGameWhenReady();
}

bool sameGames(const NetGameList& list, const Menu* page) {
    int32_t shown = 0;
    for (int32_t i = 0; i < menuItemCount(page); i++) {
        const MenuItem* item = menuItemAt(page, i);
        if (item->enabled && item->handler == twoPlayersHandler && item->userData >= 0) ++shown;
    }
    return shown == std::min(list.count, kFoundGamesShown);
}

// The join page's frame: the games heard, the typed address. A Space typed into the address
// is the field's, not a choice of the selected item.
bool pollJoinPage() {
    if (screen.listening) {
        pollNetGameList(&screen.found, netSessionNow());
        if (!sameGames(screen.found, pageMenu(MainMenuPage::join)))
            rebuildPage(MainMenuPage::join, fillJoinPage);
    }
    return textFieldUpdate(&screen.address);
}

// ---- pages ----

// The records pages hold lines of figures and games longer than a menu's items, and the
// network pages addresses and long questions: in the smaller font and at the bottom, under
// the title, they stay clear of it.
bool isRecordsPage(MainMenuPage page) {
    return page == MainMenuPage::records || page == MainMenuPage::recordFigures ||
           page == MainMenuPage::recordedGames;
}
bool isNetworkPage(MainMenuPage page) {
    return page == MainMenuPage::twoPlayers || page == MainMenuPage::host ||
           page == MainMenuPage::join || page == MainMenuPage::connecting;
}
bool hasLongLines(MainMenuPage page) { return isRecordsPage(page) || isNetworkPage(page); }

const char* pageFont(MainMenuPage page) {
    const char* small = appSettings.smallFontFile;
    return hasLongLines(page) && small ? small : appSettings.fontFile;
}

MenuAlign pageAlign(MainMenuPage page) {
    const bool bottom = page == MainMenuPage::credits || hasLongLines(page);
    return bottom ? menuAlignBottom : menuAlignCentre;
}

Menu* createPage(MenuAlign vAlign, const char* font) {
    return menuCreate({menuFont(font), menuAreaWidth(screenWidth()), menuAreaHeight(screenHeight()),
                       menuWobble(1), menuPanelColour(pagePanelColour()),
                       menuHAlign(menuAlignRight), menuVAlign(vAlign)});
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
    // A text field shown in slot; its handler acts on it (the draw callback needs the slot as
    // the item's userData).
    void field(int32_t slot, int32_t width, int32_t height, MenuHandler handler) {
        add({itemDrawCallback(textFieldDraw), itemUserData(slot), itemWidth(width),
             itemHeight(height), itemColour(appSettings.menuColourNormal), itemHandler(handler)});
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
    add.action("records", mainRecords, normal);
    add.action("quit", mainQuit, appSettings.menuColourCancel);
    return add.ok();
}

bool fillTwoPlayersPage(Menu* menu) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    ItemAdder add(menu, twoPlayersHandler);
    add.heading("twoplayers");
    add.action("atthiscomputer", twoPlayersHere, normal);
    add.action("hostgame", twoPlayersHost, normal);
    add.action("joingame", twoPlayersJoin, normal);
    add.action("backtomenu", twoPlayersBack, appSettings.menuColourCancel);
    return add.ok();
}

// While the host waits: the addresses the other player may type, and the port.
bool fillHostPage(Menu* menu) {
    ItemAdder add(menu, twoPlayersHandler);
    add.heading("hostwaiting");
    char addresses[4][kNetAddressTextCapacity];
    const int32_t count = netLocalAddresses(addresses, 4);
    add.heading(count > 0 ? "hostaddresses" : "hostnoaddress");
    for (int32_t i = 0; i < count; i++) add.headingText(addresses[i]);
    add.headingText((getText("hostport") + std::to_string(netSessionPort())).c_str());
    add.action("cancel", twoPlayersCancel, appSettings.menuColourCancel);
    return add.ok();
}

// The games heard on the local network, each "name   address", then the typed address.
bool fillJoinPage(Menu* menu) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    ItemAdder add(menu, twoPlayersHandler);
    add.heading("joinfound");
    if (screen.found.count == 0) add.heading("joinnone");
    for (int32_t i = 0; i < std::min(screen.found.count, kFoundGamesShown); i++) {
        const NetFoundGame& game = screen.found.games[i];
        add.named((std::string(game.name) + "   " + game.address).c_str(), i, normal);
    }
    add.heading("joinaddress");
    if (screen.addressSlot < 0) screen.addressSlot = textFieldShow(&screen.address);
    setTextStyle({textFont(menu->font)});
    add.field(screen.addressSlot, textFieldWidth(screen.address.limit), getLineHeight(),
              addressFieldHandler);
    add.action("joinconnect", twoPlayersConnect, normal);
    add.action("backtomenu", twoPlayersCancel, appSettings.menuColourCancel);
    return add.ok();
}

bool fillConnectingPage(Menu* menu) {
    ItemAdder add(menu, twoPlayersHandler);
    add.headingText((getText("joinconnecting") + std::string(screen.joining)).c_str());
    add.action("cancel", twoPlayersCancel, appSettings.menuColourCancel);
    return add.ok();
}

bool fillCreditsPage(Menu* menu) {
    ItemAdder add(menu, creditsPageHandler);
    add.action("backtomenu", 0, appSettings.menuColourCancel);
    return add.ok();
}

// "5W 2L 1D": the person's wins, losses and draws, with " 1A" for the abandoned games where
// asked.
std::string scoreText(const LevelTally& tally, bool abandoned) {
    std::string text = std::to_string(tally.wins) + getText("scorewins") + " " +
                       std::to_string(tally.losses) + getText("scorelosses") + " " +
                       std::to_string(tally.draws) + getText("scoredraws");
    if (abandoned) text += " " + std::to_string(tally.abandoned) + getText("recordsabandonedmark");
    return text;
}

// A level's name, followed by the person's score against it once a game against it has ended.
std::string levelItemText(int32_t level, const LevelTally& tally) {
    if (tally.wins + tally.losses + tally.draws == 0) return levelName(level);
    return levelName(level) + "   " + scoreText(tally, false);
}

// Built whenever the menu is entered, so the scores include the games just played.
bool fillLevelPage(Menu* menu) {
    ItemAdder add(menu, levelPageHandler);
    add.heading("chooselevel");
    for (int32_t level = 0; level < levelCount; level++)
        add.named(levelItemText(level, screen.tally.levels[level]).c_str(), 0,
                  appSettings.menuColourNormal);
    add.action("backtomenu", 0, appSettings.menuColourCancel);
    return add.ok();
}

// "Two players   P1 3 P2 2 1D 1A": each player's wins, the draws and the abandoned games.
std::string twoPlayersItemText(const LevelTally& tally) {
    return std::string(getText("twoplayers")) + "   " + getText("recordsplayer1") +
           std::to_string(tally.wins) + " " + getText("recordsplayer2") +
           std::to_string(tally.losses) + " " + std::to_string(tally.draws) +
           getText("scoredraws") + " " + std::to_string(tally.abandoned) +
           getText("recordsabandonedmark");
}

// "Network games   3W 2L 0D 1A": the local player's score over the network.
std::string networkItemText(const LevelTally& tally) {
    return std::string(getText("recordsnetwork")) + "   " + scoreText(tally, true);
}

// Every level, the two-player and the network games in one line each; choosing one shows all
// its figures.
bool fillRecordsPage(Menu* menu) {
    const ColourRGBA normal = appSettings.menuColourNormal;
    ItemAdder add(menu, recordsPageHandler);
    add.heading("records");
    for (int32_t level = 0; level < levelCount; level++) {
        const std::string text =
            levelName(level) + "   " + scoreText(screen.tally.levels[level], true);
        add.named(text.c_str(), level, normal);
    }
    add.named(twoPlayersItemText(screen.tally.twoPlayers).c_str(), recordsTwoPlayers, normal);
    add.named(networkItemText(screen.tally.network).c_str(), recordsNetwork, normal);
    add.action("recordsgameslist", recordsGames, normal);
    add.action("recordsclear", recordsClear, normal);
    add.action("backtomenu", recordsBack, appSettings.menuColourCancel);
    return add.ok();
}

const LevelTally& shownTally() {
    if (screen.figuresOf == recordsTwoPlayers) return screen.tally.twoPlayers;
    if (screen.figuresOf == recordsNetwork) return screen.tally.network;
    return screen.tally.levels[screen.figuresOf];
}

std::string shownKindName() {
    if (screen.figuresOf == recordsTwoPlayers) return getText("twoplayers");
    if (screen.figuresOf == recordsNetwork) return getText("recordsnetwork");
    return levelName(screen.figuresOf);
}

// One kind of game in full, a figure a line; the streaks are the person's, so two-player games
// have none. Over the network the person is the player at this machine.
bool fillRecordFiguresPage(Menu* menu) {
    const bool twoPlayers = screen.figuresOf == recordsTwoPlayers;
    const LevelTally& t = shownTally();
    struct Figure {
        const char* key;
        int32_t value;
        bool persons;  // shown for games against the computer only
    };
    const Figure figures[] = {
        {"recordsgames", t.games, false},
        {twoPlayers ? "recordsplayer1wins" : "recordswins", t.wins, false},
        {twoPlayers ? "recordsplayer2wins" : "recordslosses", t.losses, false},
        {"recordsdraws", t.draws, false},
        {"recordsabandoned", t.abandoned, false},
        {"recordsstreak", t.currentStreak, true},
        {"recordslongeststreak", t.longestStreak, true},
        {"recordshints", t.hints, false},
    };
    ItemAdder add(menu, recordFiguresHandler);
    add.headingText(shownKindName().c_str());
    for (const Figure& figure : figures)
        if (!(figure.persons && twoPlayers))
            add.headingText((getText(figure.key) + std::to_string(figure.value)).c_str());
    add.action("backtorecords", 0, appSettings.menuColourCancel);
    return add.ok();
}

// The result from the person's side (over the network the player at this machine), or in a
// two-player game the winner.
const char* resultKey(const GameRecord& game) {
    const bool twoPlayers = game.kind == GameKind::twoPlayers;
    const bool swapped = game.kind == GameKind::network && game.level == 2;
    switch (game.outcome) {
        case GameOutcome::player1Wins:
            if (twoPlayers) return "recordsplayer1won";
            return swapped ? "recordslost" : "recordswon";
        case GameOutcome::player2Wins:
            if (twoPlayers) return "recordsplayer2won";
            return swapped ? "recordswon" : "recordslost";
        case GameOutcome::draw: return "recordsdrawn";
        case GameOutcome::abandoned: break;
    }
    return "recordsquit";
}

// "2026-12-15 10:30   Expert   won   31 moves".
std::string recordedGameText(const GameRecord& game) {
    std::string date(game.date, 16);  // to the minute
    date[10] = ' ';
    std::string opponent = levelName(game.level);
    if (game.kind == GameKind::twoPlayers) opponent = getText("twoplayers");
    if (game.kind == GameKind::network) opponent = getText("recordsnetwork");
    return date + "   " + opponent + "   " + getText(resultKey(game)) + "   " +
           std::to_string(game.pegCount) +
           getText(game.pegCount == 1 ? "recordsonemove" : "recordsmoves");
}

bool fillRecordedGamesPage(Menu* menu) {
    ItemAdder add(menu, recordedGamesHandler);
    const ColourRGBA normal = appSettings.menuColourNormal;
    const int32_t page = screen.gamesPage, count = int32_t(screen.games.size());
    std::string heading = getText("recordsgameslist");
    if (recordedGamesPageCount() > 1)
        heading += getText("puzzlepage") + std::to_string(page + 1) + "/" +
                   std::to_string(recordedGamesPageCount());
    add.headingText(heading.c_str());
    if (count == 0) add.heading("recordsnogames");
    const int32_t first = page * kRecordedGamesPerPage;
    for (int32_t n = first; n < std::min(count, first + kRecordedGamesPerPage); n++)
        add.named(recordedGameText(screen.games[size_t(count - 1 - n)]).c_str(), n, normal);
    if (page > 0) add.action("puzzlepreviouspage", gamesPreviousPage, normal);
    if (page + 1 < recordedGamesPageCount()) add.action("puzzlenextpage", gamesNextPage, normal);
    add.action("backtorecords", gamesBack, appSettings.menuColourCancel);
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
    add.named(switchText(optionsFullScreen), optionsFullScreen, normal);
    add.action("changeskin", optionsSkins, normal);
    add.heading("musicvolume");
    add.slider(musicSlider);
    add.heading("soundvolume");
    add.slider(soundSlider);
    for (OptionsAction action : {optionsSphereMarks, optionsTips, optionsAnimations})
        add.named(switchText(action), action, normal);
    add.action("backtomenu", optionsBack, appSettings.menuColourCancel);
    return add.ok();
}

bool fillSkinPage(Menu* menu) {
    ItemAdder add(menu, skinPageHandler);
    add.heading("changeskin");
    if (const char* const* names = skinDisplayNames()) {
        for (int32_t n = 0; names[n]; n++)
            add.named(skinItemText(names[n], n == getCurrentSkin()).c_str(), n + 1,
                      appSettings.menuColourNormal);
    }
    add.action("backtomenu", skinBack, appSettings.menuColourCancel);
    return add.ok();
}

// Each page's filling, in the order of MainMenuPage.
bool (*const pageFills[mainMenuPageCount])(Menu*) = {
    fillMainPage,          fillCreditsPage,       fillLevelPage,      fillOptionsPage,
    fillSkinPage,          fillPuzzleTiersPage,   fillPuzzlesPage,    fillRecordsPage,
    fillRecordFiguresPage, fillRecordedGamesPage, fillTwoPlayersPage, fillHostPage,
    fillJoinPage,          fillConnectingPage};
static_assert(int32_t(MainMenuPage::connecting) == mainMenuPageCount - 1);

bool createPages() {
    readRecords();
    textFieldSet(&screen.address, rememberedAddress().c_str(), kTypedAddressLimit);
    screen.figuresOf = 0;
    screen.gamesPage = 0;
    for (int32_t i = 0; i < mainMenuPageCount; i++) {
        screen.pages[i] = createPage(pageAlign(MainMenuPage(i)), pageFont(MainMenuPage(i)));
        if (!screen.pages[i]) return false;
    }
    bool ok = true;
    for (int32_t i = 0; i < mainMenuPageCount; i++) ok = pageFills[i](screen.pages[i]) && ok;
    return ok;
}

// Every page made again for the window's size and font, each with its item selected as
// before; the credits start over in the new window.
void relayoutPages() {
    for (int32_t i = 0; i < mainMenuPageCount; i++) {
        const int32_t selected = screen.pages[i] ? screen.pages[i]->selected : -1;
        rebuildPage(MainMenuPage(i), pageFills[i]);
        screen.pages[i]->selected = selected;
    }
    releaseRetiredPages();
    creditsCreate();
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
    if (gameScreenTakeReplayReturn()) showReplayedGame();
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
    bool spaceTyped = false;
    if (screen.page == MainMenuPage::join) spaceTyped = pollJoinPage();
    // A Space typed into the address only types: the frame's choice is left out.
    if (!spaceTyped) menuUpdate(pageMenu(screen.page));
    if (screen.page == MainMenuPage::host || screen.page == MainMenuPage::connecting)
        pollNetworkPage();
    // Hosting or joining answers the peer whether the window has the focus or not.
    inputStayAwake(netSessionActive());
    releaseRetiredPages();
    if (wasPressed(InputCode::escape)) {
        switch (screen.page) {
            case MainMenuPage::main: screen.wanted = ScreenId::quit; break;
            case MainMenuPage::credits:
            case MainMenuPage::options:
            case MainMenuPage::level:
            case MainMenuPage::puzzleTiers: showPage(MainMenuPage::main); break;
            case MainMenuPage::skin: showPage(MainMenuPage::options); break;
            case MainMenuPage::puzzles: showPage(MainMenuPage::puzzleTiers); break;
            case MainMenuPage::records: showPage(MainMenuPage::main); break;
            case MainMenuPage::recordFigures:
            case MainMenuPage::recordedGames: showPage(MainMenuPage::records); break;
            case MainMenuPage::twoPlayers: showPage(MainMenuPage::main); break;
            case MainMenuPage::host:
            case MainMenuPage::join: leaveNetworkPage(); break;
            case MainMenuPage::connecting:
                netSessionLeave();
                showJoinPage();
                break;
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
    stopListening();
    textFieldHide(screen.addressSlot);
    screen.addressSlot = -1;
    // A network game goes on in the game screen; hosting or joining left half-way ends here.
    if (screen.wanted != ScreenId::game) netSessionLeave();
    creditsDestroy();
    destroyDecoration();
    sliderFreeGraphics();
    releasePictures(&screen.pictures);
    releaseRetiredPages();
    for (Menu*& page : screen.pages) {
        menuDestroy(page);
        page = nullptr;
    }
    screen.page = MainMenuPage::main;
    screen.games = std::vector<GameRecord>();  // its memory too
}

void mainMenuRelayout() {
    if (BitmapFont* font = loadFont(appSettings.fontFile)) {
        releaseFont(screen.pictures.versionFont);
        screen.pictures.versionFont = font;
    }
    relayoutPages();
}

void registerMainMenuScreen() {
    registerScreen(ScreenId::mainMenu, Screen{mainMenuEnter, mainMenuUpdate, mainMenuDraw,
                                              mainMenuLeave, mainMenuRelayout});
}

MainMenuPage mainMenuCurrentPage() { return screen.page; }
Menu* mainMenuPageMenu(MainMenuPage page) { return pageMenu(page); }
float mainMenuLogoAngle() { return logoAngle; }
int32_t mainMenuDecoration() { return screen.decoration; }
