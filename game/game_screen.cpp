// The game screen's visit: entry and exit with every resource, the four menus and their
// handlers, and the frame's order of work. The rules live in game_screen_turns.cpp, the
// drawing in game_screen_draw.cpp.
#include "game/game_screen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "foundation/memory.h"
#include "foundation/text_table.h"
#include "game/board_scene.h"
#include "game/game_screen_keys.h"
#include "game/game_screen_parts.h"
#include "game/game_screen_turns.h"
#include "game/layer_map.h"
#include "game/network_session.h"
#include "game/puzzle_list.h"
#include "platform/data_home.h"
#include "render/font.h"
#include "render/texture.h"
#include "rules/board.h"
#include "rules/game_records.h"
#include "rules/opponent.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "ui/decorations.h"
#include "ui/menu.h"
#include "ui/request.h"
#include "ui/slider.h"
#include "ui/status_banner.h"

namespace {

// In-game menu actions, by userData. The sliders share 0 and 1 but have no handler.
enum InGameAction : int32_t {
    showMoveAction = 0,
    undoAction,
    newGameAction,
    quitAction,
    threatViewAction,
    hintAction,
    nextPuzzleAction,
    backToPuzzlesAction,
    nextMoveAction,
    previousMoveAction,
    toStartAction,
    toEndAction,
    playFromHereAction,
    leaveReplayAction,
    redoAction,
    layerMapAction
};
// The confirmations' "yes" and "no", by item index after the two headings.
constexpr int32_t yesIndex = 2;
constexpr int32_t noIndex = 3;
constexpr ColourRGBA captionPanel = 0x0000003F;
// The master's thinking time per move from the settings file, kept between a blink and ten
// seconds so that a slip of the pen neither freezes nor hurries the game past playing.
constexpr uint32_t kMinMasterBudgetMs = 1;
constexpr uint32_t kMaxMasterBudgetMs = 10000;
// The keys turn the board at these speeds while held.
constexpr float kTiltDegreesPerSecond = 45.0f;
constexpr float kTurnDegreesPerSecond = 90.0f;
// The peg the keys start on when neither the pointer nor the keys had one: an inner peg.
constexpr int32_t kFirstKeyboardPeg = 5;

struct Setup {
    int32_t firstPlayer = 1;
    int32_t computerPlayer = 0;
    char* levelCaption = nullptr;  // owned
    int32_t puzzle = -1;           // the puzzle list's index in a puzzle, else -1
    bool puzzleMarked = false;     // its solve is kept
    bool replay = false;           // the record is shown in place of a game
    int32_t networkPlayer = 0;     // 1 or 2 in a game between two machines, else 0
    GameRecord record{};
    bool replayLeft = false;  // the main menu has not yet asked where to open
};
Setup setup;

GameScreenState screen;

bool againstComputer() { return setup.computerPlayer != 0; }
bool overNetwork() { return setup.networkPlayer != 0; }
bool playingPuzzle() { return setup.puzzle >= 0; }
// Live, not set up: "Play from here" turns the replay into a game within the visit.
bool replaying() { return turnsReplay(); }

void tookInput() { screen.menuTookInput = true; }
void showMenu(Menu* menu) { screen.current = menu; }

bool questionShown() { return screen.current != screen.inGame; }

// A question opens on "no", whatever was chosen last time, and the press or key that opened
// it (still held, or not yet asked about by a menu with the keys) never answers it.
void askQuestion(Menu* question) {
    question->selected = noIndex;
    wasPressed(InputCode::activate);
    wasPressed(InputCode::leftButton);
    showMenu(question);
}

Menu* createLevelCaption();
// Another puzzle in the same visit: its position, caption and counts replace the last one's.
void startPuzzle(int32_t index) {
    const Puzzle* puzzle = puzzleListAt(index);
    if (!puzzle) return;
    setupPuzzle(index);
    turnsSetupPuzzle(*puzzle);
    menuDestroy(screen.caption);
    screen.caption = createLevelCaption();
    turnsNewGame();
}

void leaveReplay() {
    setup.replayLeft = true;
    screen.nextScreen = ScreenId::mainMenu;
}

void onInGameItem(Menu*, int32_t, int32_t userData, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    tookInput();
    switch (userData) {
        case showMoveAction: sceneShowLastMove(); break;
        case threatViewAction: sceneToggleThreatView(); break;
        case hintAction: turnsAskHint(); break;
        case undoAction: turnsUndo(); break;
        case redoAction: turnsRedo(); break;
        case layerMapAction: layerMapToggle(); break;
        case newGameAction:
            if (overNetwork()) {
                netSessionAskNewGame();
            } else if (turnsGameInProgress()) {
                askQuestion(screen.confirmNew);
            } else {
                turnsNewGame();
            }
            break;
        case nextPuzzleAction: startPuzzle(puzzleListNext(setup.puzzle)); break;
        case backToPuzzlesAction:
            puzzleListAskForPage(true);
            screen.nextScreen = ScreenId::mainMenu;
            break;
        case nextMoveAction: turnsReplayStep(true); break;
        case previousMoveAction: turnsReplayStep(false); break;
        case toStartAction: turnsReplayJump(false); break;
        case toEndAction: turnsReplayJump(true); break;
        case playFromHereAction: screen.menusOutdated = turnsPlayFromHere(); break;
        case leaveReplayAction: leaveReplay(); break;
        case quitAction:
            if (turnsGameInProgress() || overNetwork()) {
                askQuestion(screen.confirmQuit);
            } else {
                screen.nextScreen = ScreenId::mainMenu;
            }
            break;
        default: break;
    }
}

void onHelpItem(Menu*, int32_t, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    tookInput();
    messageShow("helptext");
    messageShow(replaying() ? "replayhelp" : "keyshelp");
}

void onConfirmNew(Menu*, int32_t index, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    tookInput();
    if (index == yesIndex) turnsNewGame();
    showMenu(screen.inGame);
}

void onPeerRequest(Menu*, int32_t index, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    tookInput();
    netSessionAnswer(index == yesIndex);
    showMenu(screen.inGame);
}

void onConfirmQuit(Menu*, int32_t index, int32_t, MenuEvent event) {
    if (event != MenuEvent::activate) return;
    tookInput();
    if (index == yesIndex) {
        screen.nextScreen = ScreenId::mainMenu;
    } else {
        showMenu(screen.inGame);
    }
}

// The in-game menu and the confirmations: at the top right, without a panel unless the skin
// (or the settings) give one.
Menu* createRightMenu() {
    const int32_t width = screenWidth();
    const ColourRGBA panel = skinColour("gameMenuBGColour", appSettings.gameMenuBGColour);
    return menuCreate({menuFont(appSettings.fontFile), menuAreaWidth(width),
                       menuAreaHeight(screenHeight()), menuHAlign(menuAlignRight),
                       menuVAlign(menuAlignTop), menuMargin(0), menuCornerRadius(width / 100),
                       menuPanelColour(panel), menuKeyboard(true)});
}

bool addText(Menu* menu, const char* key, int32_t userData, MenuHandler handler) {
    return menuAddItem(menu, {itemText(getText(key)), itemUserData(userData),
                              itemColour(appSettings.menuColourNormal), itemHandler(handler)});
}

bool addHeading(Menu* menu, const char* key) {
    return menuAddItem(menu, {itemText(getText(key)), itemEnabled(false)});
}

bool addSlider(Menu* menu, int32_t slider) {
    // No handler: a click on a slider is the slider's own business, never a menu action.
    return menuAddItem(menu, {itemDrawCallback(sliderDraw), itemFrameCallback(sliderFrame),
                              itemUserData(slider), itemColour(appSettings.menuColourNormal),
                              itemWidth(sliderItemWidth()), itemHeight(sliderItemHeight())});
}

// A replay's own items in place of the game's: the steps, the jumps, "Play from here" and the
// way out.
bool addReplayItems(Menu* menu) {
    bool ok = addText(menu, "replaynext", nextMoveAction, onInGameItem);
    ok = ok && addText(menu, "replayprevious", previousMoveAction, onInGameItem);
    ok = ok && addText(menu, "replaytostart", toStartAction, onInGameItem);
    ok = ok && addText(menu, "replaytoend", toEndAction, onInGameItem);
    ok = ok && addText(menu, "playfromhere", playFromHereAction, onInGameItem);
    return ok && addText(menu, "replayleave", leaveReplayAction, onInGameItem);
}

bool addGameItems(Menu* menu) {
    bool ok = addText(menu, "showmove", showMoveAction, onInGameItem);
    ok = ok && addText(menu, "hint", hintAction, onInGameItem);
    ok = ok && addText(menu, "undomove", undoAction, onInGameItem);
    // In a puzzle "Undo move" starts the try again, and over the network an undo is asked of
    // the other player: either way nothing is left to redo.
    if (!playingPuzzle() && !overNetwork())
        ok = ok && addText(menu, "redomove", redoAction, onInGameItem);
    ok = ok && addText(menu, "newgame", newGameAction, onInGameItem);
    if (playingPuzzle()) {
        ok = ok && addText(menu, "nextpuzzle", nextPuzzleAction, onInGameItem);
        ok = ok && addText(menu, "backtopuzzles", backToPuzzlesAction, onInGameItem);
    }
    return ok && addText(menu, "quitgame", quitAction, onInGameItem);
}

Menu* createInGameMenu() {
    Menu* menu = createRightMenu();
    bool ok = menu != nullptr;
    ok = ok && menuAddItem(menu, {itemImageRGBA("TitleLogo_Small.png"), itemEnabled(false)});
    ok = ok && (replaying() ? addReplayItems(menu) : addGameItems(menu));
    ok = ok && menuAddItem(menu, {itemText(getText("help")), itemHandler(onHelpItem)});
    ok = ok && addSlider(menu, musicSlider);
    ok = ok && addSlider(menu, soundSlider);
    ok = ok && addText(menu, "threatview", threatViewAction, onInGameItem);
    ok = ok && addText(menu, "layermap", layerMapAction, onInGameItem);
    if (!ok) {
        menuDestroy(menu);
        return nullptr;
    }
    return menu;
}

Menu* createQuestion(const char* question, const char* second, const char* yes, const char* no,
                     MenuHandler handler) {
    Menu* menu = createRightMenu();
    bool ok = menu != nullptr;
    ok = ok && addHeading(menu, question) && addHeading(menu, second);
    ok = ok && addText(menu, yes, 0, handler) && addText(menu, no, 0, handler);
    if (!ok) {
        menuDestroy(menu);
        return nullptr;
    }
    return menu;
}

Menu* createConfirmation(const char* question, MenuHandler handler) {
    return createQuestion(question, "areyousure", "yes", "no", handler);
}

// The peer's request on two short lines, clear of the banner in the narrowest window: who
// asks, what is asked; then accept or decline, "no" (decline) first selected, as in every
// question.
Menu* createPeerQuestion(const char* asked) {
    return createQuestion("netasks", asked, "netaccept", "netdecline", onPeerRequest);
}

Menu* createLevelCaption() {
    const int32_t width = screenWidth();
    Menu* menu = menuCreate(
        {menuFont(appSettings.fontFile), menuAreaWidth(width), menuAreaHeight(screenHeight()),
         menuHAlign(menuAlignCentre), menuTop(16 - width / 100), menuMargin(0),
         menuCornerRadius(width / 100), menuPanelColour(captionPanel), menuKeyboard(false)});
    if (menu && setup.levelCaption &&
        !menuAddItem(menu, {itemText(setup.levelCaption), itemEnabled(false)})) {
        menuDestroy(menu);
        return nullptr;
    }
    return menu;
}

bool loadScreenResources() {
    screen.background = loadTiledImage(skinResource("gamebg"), GL_RGB);
    screen.font = loadFont(appSettings.fontFile);
    screen.inGame = createInGameMenu();
    screen.confirmNew = createConfirmation("newgame", onConfirmNew);
    screen.confirmQuit = createConfirmation("quitgame", onConfirmQuit);
    if (againstComputer()) screen.caption = createLevelCaption();
    if (overNetwork()) {
        screen.peerAsksUndo = createPeerQuestion("netundoasked");
        screen.peerAsksNewGame = createPeerQuestion("netnewgameasked");
    }
    const bool networkMenus = !overNetwork() || (screen.peerAsksUndo && screen.peerAsksNewGame);
    return screen.background && screen.font && screen.inGame && screen.confirmNew &&
           screen.confirmQuit && (screen.caption || !againstComputer()) && networkMenus;
}

bool inside(const Menu* menu, int32_t x, int32_t y) {
    return menu && x >= menu->left && x < menu->left + menu->width && y >= menu->top &&
           y < menu->top + menu->height;
}

// The pointer belongs to a menu while it is over one, or while a slider's knob is held.
bool pointerOverMenus() {
    const int32_t x = int32_t(mouseX());
    const int32_t y = int32_t(mouseY());
    return inside(screen.current, x, y) || inside(screen.caption, x, y) || sliderDragged() >= 0;
}

void showDueHelp() {
    const char* keys[helpMaxKeysPerStage];
    const int32_t count = helpAdvance(&turnsHelp(), frameTime(), &appSettings.autohelp, keys);
    for (int32_t i = 0; i < count; i++) messageShow(keys[i]);
}

// ---- keyboard play ----

// The in-game menu takes keys only while it has the keyboard; its selection shows that it has.
void setMenuKeys(bool on) {
    Menu* menu = screen.inGame;
    menu->keyboard = on;
    menu->selected = -1;
    for (int32_t i = 0; on && i < menuItemCount(menu); i++) {
        if (menuItemAt(menu, i)->enabled) {
            menu->selected = i;
            break;
        }
    }
}

// Back from the menu the keys return where they were; otherwise they start where the pointer
// rests, or on an inner peg.
int32_t startingPeg() {
    if (screen.lastKeyboardPeg >= 0) return screen.lastKeyboardPeg;
    return hoveredPeg() >= 0 ? hoveredPeg() : kFirstKeyboardPeg;
}

void giveKeysToBoard(bool board) {
    screen.boardHasKeys = board;
    setMenuKeys(!board);
    if (board) {
        sceneSetKeyboardPeg(startingPeg());
    } else {
        screen.lastKeyboardPeg = sceneKeyboardPeg();
        sceneSetKeyboardPeg(-1);
    }
}

// An arrow key: the first press shows where the keys are, the next ones move.
void stepKeyboardPeg(BoardStep step) {
    const int32_t peg = sceneKeyboardPeg();
    sceneSetKeyboardPeg(peg < 0 ? startingPeg() : pegAfterStep(peg, step, sceneAzimuth()));
}

void turnBoardByKeys() {
    const float seconds = frameTime();
    float tilt = 0.0f, turn = 0.0f;
    if (isDown(InputCode::pageUp)) tilt += kTiltDegreesPerSecond * seconds;
    if (isDown(InputCode::pageDown)) tilt -= kTiltDegreesPerSecond * seconds;
    // In a replay Home and End jump to the start and the end of the game.
    if (!replaying() && isDown(InputCode::home)) turn -= kTurnDegreesPerSecond * seconds;
    if (!replaying() && isDown(InputCode::end)) turn += kTurnDegreesPerSecond * seconds;
    if (tilt != 0.0f || turn != 0.0f)
        setSceneCamera(sceneElevation() + tilt, sceneAzimuth() + turn);
}

// In a replay the arrows step through the moves: no marker walks the board, as nothing drops.
void readReplayKeys() {
    if (wasPressed(InputCode::right)) turnsReplayStep(true);
    if (wasPressed(InputCode::left)) turnsReplayStep(false);
    if (wasPressed(InputCode::home)) turnsReplayJump(false);
    if (wasPressed(InputCode::end)) turnsReplayJump(true);
}

// The keys of the board, before the menu sees the frame's input. The mouse takes the marker
// back as soon as it moves or clicks.
void readBoardKeys() {
    // A warped pointer moves without relative motion: compare where it is.
    const bool pointerMoved =
        mouseMoved() || mouseX() != screen.pointerX || mouseY() != screen.pointerY;
    screen.pointerX = mouseX();
    screen.pointerY = mouseY();
    turnBoardByKeys();
    if (wasPressed(InputCode::hintKey)) turnsAskHint();
    if (pointerMoved || isDown(InputCode::leftButton)) {
        screen.lastKeyboardPeg = -1;
        sceneSetKeyboardPeg(-1);
    }
    if (questionShown()) return;
    if (wasPressed(InputCode::tab)) giveKeysToBoard(!screen.boardHasKeys);
    if (!screen.boardHasKeys) return;
    if (replaying()) {
        readReplayKeys();
        return;
    }
    constexpr struct {
        InputCode key;
        BoardStep step;
    } arrows[] = {{InputCode::up, BoardStep::away},
                  {InputCode::down, BoardStep::towards},
                  {InputCode::left, BoardStep::left},
                  {InputCode::right, BoardStep::right}};
    for (const auto& arrow : arrows)
        if (wasPressed(arrow.key)) stepKeyboardPeg(arrow.step);
}

// Escape opens the quit confirmation, and in a confirmation answers no. A replay has nothing
// to lose: Escape leaves it.
void onEscape() {
    if (screen.current == screen.peerAsksUndo || screen.current == screen.peerAsksNewGame) {
        netSessionAnswer(false);
        showMenu(screen.inGame);
    } else if (questionShown()) {
        showMenu(screen.inGame);
    } else if (replaying()) {
        leaveReplay();
    } else {
        askQuestion(screen.confirmQuit);
    }
}

// Whether this frame's press may drop a sphere. While a question is shown nothing reaches the
// board; while the in-game menu has the keys, Return and Space are its own, and only a click
// drops.
bool boardTakesPress() {
    if (questionShown()) return false;
    const bool keysAlone = isDown(InputCode::activate) && !isDown(InputCode::leftButton);
    return screen.boardHasKeys || !keysAlone;
}

// A solved puzzle is marked once, with the tries and hints it took.
void keepPuzzleSolve() {
    if (!playingPuzzle() || setup.puzzleMarked || !turnsPuzzleSolved()) return;
    setup.puzzleMarked = true;
    puzzleListMarkSolved(setup.puzzle, turnsPuzzleTries(), turnsHintsUsed());
}

void setCaptionToRecordedLevel() {
    char key[16];
    std::snprintf(key, sizeof key, "level%d", int(setup.record.level));
    setLevelCaption(getText(key));
}

// After "Play from here": the game's menu in place of the replay's, where the keys were, and
// the level's caption above a game against the computer. A menu that cannot be made leaves the
// old one, whose replay items then do nothing.
void renewMenusForTheGame() {
    screen.menusOutdated = false;
    Menu* menu = createInGameMenu();
    if (!menu) return;
    const bool shown = screen.current == screen.inGame;
    menuDestroy(screen.inGame);
    screen.inGame = menu;
    if (shown) screen.current = menu;
    setMenuKeys(!screen.boardHasKeys);
    if (!againstComputer()) return;
    setCaptionToRecordedLevel();
    if (Menu* caption = createLevelCaption()) {
        menuDestroy(screen.caption);
        screen.caption = caption;
    }
}

// In a game for two the banner shows the sphere of the player to move beside its text.
void showPlayerToMove() {
    const bool shown = !againstComputer() && !replaying() && !turnsGameOver();
    statusBannerSetPicture(shown ? layerMapSpherePicture(turnsCurrentPlayer()) : 0);
}

// A menu made again in place of the old one: it shows where the old one showed, with the same
// item selected and the keys where they were. The old one stays when the new one cannot be made.
void replaceMenu(Menu** menu, Menu* made) {
    if (!made) return;
    if (*menu) {
        made->selected = (*menu)->selected;
        made->keyboard = (*menu)->keyboard;
    }
    if (screen.current == *menu) screen.current = made;
    menuDestroy(*menu);
    *menu = made;
}

}  // namespace

// The menus are made again for the window's size and its font; the board, the banner and the
// flowers place themselves in the window as they draw.
void gameScreenRelayout() {
    if (BitmapFont* font = loadFont(appSettings.fontFile)) {
        releaseFont(screen.font);
        screen.font = font;
    }
    replaceMenu(&screen.inGame, createInGameMenu());
    replaceMenu(&screen.confirmNew, createConfirmation("newgame", onConfirmNew));
    replaceMenu(&screen.confirmQuit, createConfirmation("quitgame", onConfirmQuit));
    if (screen.peerAsksUndo) replaceMenu(&screen.peerAsksUndo, createPeerQuestion("netundoasked"));
    if (screen.peerAsksNewGame)
        replaceMenu(&screen.peerAsksNewGame, createPeerQuestion("netnewgameasked"));
    if (screen.caption) replaceMenu(&screen.caption, createLevelCaption());
}

GameScreenState& gameScreenState() { return screen; }

void setupGame(int32_t firstPlayer, int32_t computerPlayer) {
    setup.firstPlayer = firstPlayer;
    setup.computerPlayer = computerPlayer;
    setup.puzzle = -1;
    setup.replay = false;
    setup.networkPlayer = 0;
}

void setupNetworkGame(int32_t localPlayer) {
    setupGame(1, 0);
    setup.networkPlayer = localPlayer == 2 ? 2 : 1;
}

bool setupReplay(const GameRecord& record) {
    BoardState end;
    if (!replayGameRecord(record, &end)) return false;
    const bool againstComputer = record.kind == GameKind::onePlayer;
    if (againstComputer && !setLevel(record.level)) return false;
    setup.firstPlayer = record.firstPlayer;
    setup.computerPlayer = againstComputer ? 2 : 0;
    setup.puzzle = -1;
    setup.replay = true;
    setup.networkPlayer = 0;
    setup.record = record;
    // The banner names the moves at the top; the level's caption comes with "Play from here".
    setLevelCaption(nullptr);
    return true;
}

bool gameScreenTakeReplayReturn() {
    const bool wanted = setup.replayLeft;
    setup.replayLeft = false;
    return wanted;
}

bool setupPuzzle(int32_t index) {
    const Puzzle* puzzle = puzzleListAt(index);
    if (!puzzle) return false;
    setup.firstPlayer = puzzle->side;
    setup.computerPlayer = 3 - puzzle->side;
    setup.puzzle = index;
    setup.puzzleMarked = false;
    setup.replay = false;
    setup.networkPlayer = 0;
    // The banner names the task at the top; a caption there would cover it.
    setLevelCaption(nullptr);
    return true;
}

void setLevelCaption(const char* text) {
    memoryRelease(setup.levelCaption);
    setup.levelCaption = text ? memoryCopyText(text) : nullptr;
}

bool gameScreenEnter() {
    screen = GameScreenState{};
    // Tips switched on again on the options page: the help of this run starts over.
    if (appSettings.autohelp == 0 && turnsHelp().stage > 0) turnsHelp() = helpAtStart;
    if (playingPuzzle()) {
        turnsSetupPuzzle(*puzzleListAt(setup.puzzle));
    } else if (setup.replay) {
        turnsSetupReplay(setup.record);
    } else if (overNetwork()) {
        turnsSetupNetwork(setup.networkPlayer);
    } else {
        turnsSetup(setup.firstPlayer, setup.computerPlayer);
    }
    bool ok = sliderLoadGraphics();
    ok = sceneEnter(!againstComputer()) && ok;
    // Without its pictures the layer map still shows its cells: no reason to stay out.
    layerMapEnter();
    ok = flowersCreate() && ok;
    ok = statusBannerCreate() && ok;
    // The master's budget also bounds a hint's search, in either kind of game.
    setMasterBudget(
        int32_t(std::clamp(appSettings.masterbudgetms, kMinMasterBudgetMs, kMaxMasterBudgetMs)));
    if (againstComputer()) {
        buildLineTable();
        setGameRandomState(uint32_t(std::time(nullptr)));
    }
    ok = loadScreenResources() && ok;
    if (!ok) {
        gameScreenLeave();
        return false;
    }
    // Beside the preferences, where the player's own files live. Puzzles are no games.
    if (!playingPuzzle())
        turnsKeepRecords(dataHomeFileForWriting(kRecordsFile).c_str(), computerLevel());
    turnsNewGame();
    screen.nextScreen = ScreenId::game;
    screen.current = screen.inGame;
    // The board has the keys, unseen until an arrow key asks for the marker.
    setMenuKeys(false);
    return true;
}

void gameScreenLeave() {
    sliderFreeGraphics();
    turnsLeave();  // the worker has ended before anything is released
    // Leaving a network game says bye; the game so far was recorded as abandoned above.
    if (overNetwork()) netSessionLeave();
    menuDestroy(screen.peerAsksUndo);
    menuDestroy(screen.peerAsksNewGame);
    layerMapLeave();
    sceneLeave();
    flowersDestroy();
    statusBannerDestroy();
    releaseFont(screen.font);
    menuDestroy(screen.inGame);
    menuDestroy(screen.confirmNew);
    menuDestroy(screen.confirmQuit);
    menuDestroy(screen.caption);
    releaseTiledImage(screen.background);
    screen = GameScreenState{};
}

void gameScreenAbandon() {
    turnsLeave();
    if (overNetwork()) netSessionLeave();
}

namespace {

// The connection once a frame: the peer's requests open their question, its answers show
// under the banner, and a game that ended early is recorded as abandoned, told and left.
void pollNetwork() {
    if (!overNetwork()) return;
    // The peer is answered every frame, whether the window has the focus or not.
    inputStayAwake(netSessionActive());
    if (netSessionPoll() == NetSessionState::ended) {
        turnsLeave();
        messageShow(netOutcomeTextKey(netSessionOutcome()));
        netSessionLeave();
        screen.nextScreen = ScreenId::mainMenu;
        return;
    }
    switch (netSessionTakeNotice()) {
        case NetSessionNotice::peerAsked:
            askQuestion(netSessionMatch().peerRequest == NetRequest::undo ? screen.peerAsksUndo
                                                                          : screen.peerAsksNewGame);
            break;
        case NetSessionNotice::undoDeclined:
            statusBannerShowDetail(getText("netundodeclined"));
            break;
        case NetSessionNotice::newGameDeclined:
            statusBannerShowDetail(getText("netnewgamedeclined"));
            break;
        case NetSessionNotice::none: break;
    }
    // A question the match no longer waits for (a drop, the peer gone and back) closes.
    const bool asked =
        screen.current == screen.peerAsksUndo || screen.current == screen.peerAsksNewGame;
    if (asked && netSessionMatch().peerRequest == NetRequest::none) showMenu(screen.inGame);
}

}  // namespace

ScreenId gameScreenUpdate() {
    pollNetwork();
    if (screen.nextScreen != ScreenId::game) return screen.nextScreen;
    turnsAdvanceBrightness(frameTime());
    showDueHelp();
    screen.menuTookInput = false;
    readBoardKeys();
    Menu* shown = screen.current;
    menuUpdate(shown);
    // Over the menu shown at the start of the frame or the one a handler opened. The keys'
    // marker does not care where the resting pointer is.
    const bool overMenu = inside(shown, int32_t(mouseX()), int32_t(mouseY())) || pointerOverMenus();
    const bool pointerFree = !questionShown() && (!overMenu || sceneKeyboardPeg() >= 0);
    turnsFrame(screen.menuTookInput || !boardTakesPress(), pointerFree);
    if (screen.menusOutdated) renewMenusForTheGame();
    keepPuzzleSolve();
    showPlayerToMove();
    statusBannerUpdate();
    flowersUpdate();
    if (wasPressed(InputCode::escape)) onEscape();
    if (wasPressed(InputCode::threatViewKey)) sceneToggleThreatView();
    if (wasPressed(InputCode::layerMapKey)) layerMapToggle();
    if (!questionShown() && wasPressed(InputCode::redoKey)) turnsRedo();
    return screen.nextScreen;
}

void registerGameScreen() {
    registerScreen(ScreenId::game, {gameScreenEnter, gameScreenUpdate, gameScreenDraw,
                                    gameScreenLeave, gameScreenRelayout});
}
