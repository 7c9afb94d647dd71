// The game screen in a real window, frame by frame: its menus placed inside the window, clicks
// sent to the X display by xdotool as a player would make them, confirmations, Escape, drops
// that wait for the landing, and whole games to a win, a loss and a draw.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/text_table.h"
#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/game_screen_keys.h"
#include "game/game_screen_parts.h"
#include "game/game_screen_turns.h"
#include "game/layer_map.h"
#include "platform/data_home.h"
#include "render/font.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/move_verdicts.h"
#include "rules/opponent.h"
#include "scene/mesh.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "tests/board_scene/board_fit.h"
#include "tests/game/game_test_support.h"
#include "tests/game_screen/turns_test_support.h"
#include "tests/gl/gl_window.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/common/image_file.h"
#include "ui/menu.h"
#include "ui/slider.h"

namespace {

constexpr unsigned hungTestSeconds = 600;  // a test that waits for nothing ends the program

struct Window {
    int32_t width, height;
};

void startRun() {
    static bool started = false;
    if (started) return;
    started = true;
    // A Data folder of the run's own: the games write their records there, and other runs of
    // these tests play beside this one.
    static ScratchDir data("orbalon-screen");
    linkEveryDataFile(ORBALON_DATA_DIR, data.root());
    ASSERT_EQ(chdir(data.root().c_str()), 0);
    ASSERT_TRUE(loadSettingsFile());
    ASSERT_TRUE(textTableLoad("english"));
    ASSERT_TRUE(skinsLoad());
    appSettings.autohelp = 100;  // no modal help in the middle of a test
}

void xdotool(const std::string& arguments);

// Whether a press through the display reaches the window: now and then a new window under
// Xvfb is not where the pointer's warp puts the pointer, and no click of the test would land.
bool pressReachesWindow(int32_t width, int32_t height) {
    SDL_WarpMouse(uint16_t(width / 2), uint16_t(height / 2));
    for (int i = 0; i < 20; i++) {
        SDL_Delay(10);
        inputUpdate();
    }
    xdotool("mousedown 1");
    bool seen = false;
    for (int i = 0; i < 100 && !seen; i++) {
        SDL_Delay(10);
        inputUpdate();
        seen = isDown(InputCode::leftButton);
    }
    xdotool("mouseup 1");
    for (int i = 0; i < 100 && isDown(InputCode::leftButton); i++) {
        SDL_Delay(10);
        inputUpdate();
    }
    return seen;
}

// The game's window with everything the game screen needs, and frames measured at their
// longest (0.2 s) so that animations advance by known steps without the test waiting.
void openGameWindow(Window window) {
    startRun();
    appSettings.windowWidth = window.width;
    appSettings.windowHeight = window.height;
    ASSERT_TRUE(loadFontSetting(appSettings.windowWidth, appSettings.windowHeight));
    for (int attempt = 0; attempt < 5; attempt++) {
        ASSERT_TRUE(openTestWindow(window.width, window.height));
        if (pressReachesWindow(window.width, window.height)) break;
        std::fprintf(stderr, "a press did not reach the new window: opening it again\n");
        closeTestWindow();
    }
    ASSERT_TRUE(initMeshList());
    ASSERT_TRUE(timerInit());
    for (int i = 0; i < 3; i++) {
        SDL_Delay(210);
        updateFrameTime();
    }
}

void closeGameWindow() {
    timerShutdown();
    releaseAllMeshes();
    closeTestWindow();
}

ScreenId lastScreen = ScreenId::game;

void frame(bool draw = true) {
    inputUpdate();
    // As the frame loop does when the window took a new size.
    if (takeWindowResized()) {
        ASSERT_TRUE(loadFontSetting(screenWidth(), screenHeight()));
        gameScreenRelayout();
    }
    lastScreen = gameScreenUpdate();
    if (draw) {
        gameScreenDraw();
        swapBuffers();
    }
}

void framesUntil(bool (*done)(), int32_t limit = 400) {
    for (int i = 0; i < limit && !done(); i++) {
        frame(i % 8 == 0);
        SDL_Delay(1);  // lets the computer's worker run on a busy machine
    }
}

// Frames of 5 ms a test waits for the X server to deliver a press or a move: long enough for a
// busy machine.
constexpr int inputWaitFrames = 600;

void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0);
}

void pointAt(int32_t x, int32_t y) {
    SDL_WarpMouse(uint16_t(x), uint16_t(y));
    for (int i = 0; i < inputWaitFrames && (mouseX() != uint32_t(x) || mouseY() != uint32_t(y));
         i++) {
        SDL_Delay(5);
        frame(false);
    }
}

// Holds the left button until a frame has seen it, then lets go until a frame has seen that.
// A new window may not be where the warp put the pointer yet: then the press is tried again.
void clickAt(int32_t x, int32_t y) {
    for (int attempt = 0; attempt < 5; attempt++) {
        pointAt(x, y);
        xdotool("mousedown 1");
        for (int i = 0; i < inputWaitFrames / 4 && !isDown(InputCode::leftButton); i++) {
            SDL_Delay(5);
            frame(false);
        }
        xdotool("mouseup 1");
        if (isDown(InputCode::leftButton)) break;
        std::fprintf(stderr, "press at %d,%d not seen (pointer %u,%u, attempt %d)\n", x, y,
                     mouseX(), mouseY(), attempt);
        SDL_Delay(100);
    }
    for (int i = 0; i < inputWaitFrames && isDown(InputCode::leftButton); i++) {
        SDL_Delay(5);
        frame(false);
    }
}

void pressKey(const char* key, InputCode code) {
    xdotool(std::string("keydown ") + key);
    for (int i = 0; i < inputWaitFrames && !isDown(code); i++) {
        SDL_Delay(5);
        frame(false);
    }
    xdotool(std::string("keyup ") + key);
    for (int i = 0; i < inputWaitFrames && isDown(code); i++) {
        SDL_Delay(5);
        frame(false);
    }
}

GameScreenState& screen() { return gameScreenState(); }

void clickItem(const Menu* menu, int32_t index) {
    const MenuItem* item = menuItemAt(menu, index);
    ASSERT_NE(item, nullptr);
    clickAt(item->x + item->width / 2, item->y + item->height / 2);
}

// The in-game menu's items, by what they do.
enum InGameItem {
    logoItem,
    showMoveItem,
    hintItem,
    undoItem,
    redoItem,
    newGameItem,
    quitItem,
    helpItem,
    musicItem,
    soundItem,
    threatViewItem,
    layerMapItem
};
constexpr int32_t yesItem = 2;
constexpr int32_t noItem = 3;

bool insideMenu(const Menu* menu, int32_t x, int32_t y) {
    return x >= menu->left && x < menu->left + menu->width && y >= menu->top &&
           y < menu->top + menu->height;
}

// A window pixel over peg, away from every menu.
bool pegPixel(int32_t peg, int32_t* px, int32_t* py) {
    for (int32_t y = 2; y < screenHeight(); y += 4) {
        for (int32_t x = 2; x < screenWidth(); x += 4) {
            if (insideMenu(screen().current, x, y)) continue;
            if (screen().caption && insideMenu(screen().caption, x, y)) continue;
            if (pickPeg(x, y) == peg) {
                *px = x;
                *py = y;
                return true;
            }
        }
    }
    return false;
}

bool readyForPerson() {
    return turnsGameOver() || (turnsCurrentPlayer() != turnsComputerPlayer() && sceneLanded());
}

// Waits until the person (or the player whose turn it is) may drop, then clicks peg.
void dropOn(int32_t peg) {
    framesUntil(readyForPerson);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(pegPixel(peg, &x, &y)) << "peg " << peg << " is not on the screen";
    // The computer may answer at once on the same peg: the peg grows by one or two.
    const int32_t before = topHeight(&sceneBoard(), peg & 3, peg >> 2);
    clickAt(x, y);
    ASSERT_GT(topHeight(&sceneBoard(), peg & 3, peg >> 2), before)
        << "the click on peg " << peg << " dropped nothing";
}

// The window's picture as <folder>/<width>_<name>.png.
void writeShot(const std::string& folder, const std::string& name) {
    gameScreenDraw();
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, screenWidth(), screenHeight());
    RgbaImage image(screenWidth(), screenHeight());
    for (size_t i = 0; i < size_t(screenWidth()) * size_t(screenHeight()); i++) {
        for (int c = 0; c < 3; c++) image.pixels[i * 4 + c] = rgb[i * 3 + c];
        image.pixels[i * 4 + 3] = 255;
    }
    const std::string path = folder + "/" + std::to_string(screenWidth()) + "_" + name + ".png";
    EXPECT_TRUE(writePng(path, image));
}

// Into the folder GAME_SCREEN_SHOTS names, when it names one.
void saveShot(const char* name) {
    if (const char* folder = std::getenv("GAME_SCREEN_SHOTS")) writeShot(folder, name);
}

class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override { alarm(hungTestSeconds); }
    void TearDown() override {
        gameScreenLeave();
        closeGameWindow();
        // The games of the test are no player's: the menu's scores start from nothing.
        std::remove(dataHomeFileForWriting(kRecordsFile).c_str());
        alarm(0);
    }
    // Enters a game: computerPlayer 0 for two people, 2 against the computer at level.
    void enter(int32_t computerPlayer, Window window = {640, 480}, int32_t level = 0) {
        openGameWindow(window);
        ASSERT_TRUE(setLevel(level));
        setupGame(1, computerPlayer);
        setLevelCaption(computerPlayer ? "Level: the longest name a level has" : nullptr);
        enterSetUp();
    }
    // Enters what was set up, the pointer resting over the board, clear of the menus.
    void enterSetUp() {
        ASSERT_TRUE(gameScreenEnter());
        lastScreen = ScreenId::game;
        frame();
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(pegPixel(5, &x, &y));
        pointAt(x, y);
    }
};

TEST_F(GameScreenTest, EveryMenuItemLiesInsideTheWindow) {
    const Window windows[] = {{639, 480}, {640, 480}, {1024, 768}, {1280, 720}, {1920, 1080}};
    for (const Window window : windows) {
        for (int32_t computerPlayer : {0, 2}) {
            SCOPED_TRACE(std::to_string(window.width) + " wide, computer " +
                         std::to_string(computerPlayer));
            enter(computerPlayer, window);
            const Menu* menus[] = {screen().inGame, screen().confirmNew, screen().confirmQuit,
                                   screen().caption};
            for (const Menu* menu : menus) {
                if (!menu) continue;
                EXPECT_GE(menu->left, 0);
                EXPECT_LE(menu->left + menu->width, window.width);
                for (int32_t i = 0; i < menuItemCount(menu); i++) {
                    const MenuItem* item = menuItemAt(menu, i);
                    SCOPED_TRACE("item " + std::to_string(i));
                    EXPECT_GE(item->x, menu->left);
                    EXPECT_LE(item->x + item->width, menu->left + menu->width);
                    EXPECT_GE(item->y, 0);
                    EXPECT_LE(item->y + item->height, window.height);
                }
            }
            gameScreenLeave();
            closeGameWindow();
        }
    }
    openGameWindow({640, 480});  // for TearDown
}

// Every peg, its full stack and its threat ghost stay clear of the in-game menu's panel, as
// the game screen lays it out for each window size and language, at every turn and tilt:
// nothing the player plays on hides under the menu, and the pointer reaches every peg.
TEST_F(GameScreenTest, NoPegHidesUnderTheInGameMenuAtAnyTurnOrTilt) {
    const std::vector<Vec3> points = pegAndStackPoints();
    const Window windows[] = {{640, 480},  {800, 600},  {1024, 768}, {1280, 960},
                              {1280, 720}, {1600, 900}, {1920, 1080}};
    for (const Window window : windows) {
        openGameWindow(window);
        for (const char* language : {"english", "francais", "deutsch"}) {
            ASSERT_TRUE(textTableLoad(language));
            setupGame(1, 0);
            ASSERT_TRUE(gameScreenEnter());
            const Menu* panel = screen().inGame;
            SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height) +
                         " in " + language);
            forEveryReachableCamera([&](float elevation, float azimuth) {
                for (const Vec3& p : points) {
                    Vec2 pixel;
                    ASSERT_TRUE(projectBoardPoint(&p, window.width, window.height, elevation,
                                                  azimuth, &pixel));
                    ASSERT_FALSE(pixel.x >= float(panel->left) &&
                                 pixel.x <= float(panel->left + panel->width) &&
                                 pixel.y >= float(panel->top) &&
                                 pixel.y <= float(panel->top + panel->height))
                        << "at " << elevation << ", " << azimuth << ": (" << p.x << ", " << p.y
                        << ", " << p.z << ") at " << pixel.x << ", " << pixel.y << " under "
                        << panel->left << ", " << panel->top << ", " << panel->width << " x "
                        << panel->height;
                }
            });
            gameScreenLeave();
        }
        closeGameWindow();
    }
    ASSERT_TRUE(textTableLoad("english"));
    openGameWindow({640, 480});  // for TearDown
}

// True when the window shows the menu's yellow in the item's box.
bool itemShows(const MenuItem* item) {
    const std::vector<uint8_t> rgb = readBackBuffer(item->x, item->y, item->width, item->height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] > 200 && rgb[i + 1] > 200 && rgb[i + 2] < 80) return true;
    }
    return false;
}

TEST_F(GameScreenTest, TheMenusShowOverTheBoardsPerspective) {
    enter(2);
    gameScreenDraw();
    // The board scene leaves its 3D projection in force. Not the first item: it is white when
    // selected, like the clouds.
    for (int32_t item : {undoItem, newGameItem, quitItem}) {
        EXPECT_TRUE(itemShows(menuItemAt(screen().inGame, item))) << "item " << item;
    }
}

TEST_F(GameScreenTest, ClicksOnTheMenuNeverDrop) {
    enter(0);
    dropOn(0);
    dropOn(1);
    framesUntil(readyForPerson);
    const float music = appSettings.musicvolume;
    const float sound = appSettings.noisevolume;
    struct Case {
        const char* name;
        int32_t item;
        int32_t spheresAfter;
    };
    // The sliders share their numbers with "showmove" and "undomove": a click on one must
    // neither show nor take back a move.
    const Case cases[] = {
        {"show last move", showMoveItem, 2},
        {"music slider", musicItem, 2},
        {"sound slider", soundItem, 2},
        {"undo", undoItem, 1},
    };
    int32_t checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuItem* item = menuItemAt(screen().inGame, c.item);
        const int32_t x = item->x + item->width / 2;
        const int32_t y = item->y + item->height / 2;
        clickItem(screen().inGame, c.item);
        framesUntil(readyForPerson);
        EXPECT_EQ(sceneMoveCount(), c.spheresAfter);
        if (pickPeg(x, y) >= 0) checked++;
    }
    appSettings.musicvolume = music;
    appSettings.noisevolume = sound;
    // A press in the panel over a peg, between the items, drops nothing either.
    const Menu* menu = screen().inGame;
    const int32_t x = menu->left + 1;
    const int32_t y = menu->top + menu->height - 1;
    if (pickPeg(x, y) >= 0) {
        clickAt(x, y);
        EXPECT_EQ(sceneMoveCount(), 1);
        checked++;
    }
    if (checked == 0) GTEST_SKIP() << "no menu item lies over a peg in this view";
}

TEST_F(GameScreenTest, NoSecondDropWhileASphereFalls) {
    enter(0);
    dropOn(0);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(pegPixel(1, &x, &y));
    ASSERT_FALSE(sceneLanded());
    clickAt(x, y);
    EXPECT_EQ(sceneMoveCount(), 1);
    framesUntil(sceneLanded);
    dropOn(1);
}

TEST_F(GameScreenTest, NewGameAndQuitAskOnlyWhileAGameIsInProgress) {
    enter(0);
    clickItem(screen().inGame, newGameItem);
    EXPECT_EQ(screen().current, screen().inGame) << "no question before the first drop";
    EXPECT_EQ(turnsCurrentPlayer(), 2) << "the new game is begun by the other player";
    dropOn(3);
    clickItem(screen().inGame, newGameItem);
    ASSERT_EQ(screen().current, screen().confirmNew);
    clickItem(screen().confirmNew, noItem);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_EQ(sceneMoveCount(), 1);
    clickItem(screen().inGame, newGameItem);
    clickItem(screen().confirmNew, yesItem);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_TRUE(sceneBoardEmpty());
    EXPECT_EQ(turnsCurrentPlayer(), 1);

    dropOn(3);
    clickItem(screen().inGame, quitItem);
    ASSERT_EQ(screen().current, screen().confirmQuit);
    clickItem(screen().confirmQuit, noItem);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_EQ(lastScreen, ScreenId::game);
    // Player 2 lets player 1 win; after the end nothing is asked.
    for (int32_t peg : {4, 0, 5, 1, 6, 2}) dropOn(peg);
    framesUntil(sceneLanded);
    ASSERT_TRUE(turnsGameOver());
    clickItem(screen().inGame, quitItem);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_EQ(lastScreen, ScreenId::mainMenu);
}

// A press of the left button where the pointer rests, held for heldFrames frames: 0 presses
// and lets go between two frames, as a quick click on a slow frame does.
void pressHere(int32_t heldFrames) {
    if (heldFrames == 0) {
        xdotool("mousedown 1 mouseup 1");
        SDL_Delay(50);  // both reach the window before the next frame
        frame(false);
        return;
    }
    xdotool("mousedown 1");
    for (int i = 0; i < inputWaitFrames && !isDown(InputCode::leftButton); i++) {
        SDL_Delay(5);
        frame(false);
    }
    for (int i = 1; i < heldFrames; i++) {
        SDL_Delay(5);
        frame(false);
    }
    xdotool("mouseup 1");
    for (int i = 0; i < inputWaitFrames && isDown(InputCode::leftButton); i++) {
        SDL_Delay(5);
        frame(false);
    }
}

void pressItem(const Menu* menu, int32_t index, int32_t heldFrames) {
    const MenuItem* item = menuItemAt(menu, index);
    ASSERT_NE(item, nullptr);
    pointAt(item->x + item->width / 2, item->y + item->height / 2);
    pressHere(heldFrames);
}

// A game in progress is never thrown away by the click that asks for a new one, however long
// it is held, nor by Return: the question opens on "no", also after a "yes" before. The
// question to leave waits for its answer too.
TEST_F(GameScreenTest, TheNewGameQuestionWaitsForItsAnswerAndOpensOnNo) {
    enter(0);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        dropOn(3);
        framesUntil(readyForPerson);
        const int32_t spheres = sceneMoveCount();
        pressItem(screen().inGame, newGameItem, 9);  // as long as a person's click
        ASSERT_EQ(screen().current, screen().confirmNew) << "no question";
        EXPECT_EQ(screen().confirmNew->selected, noItem);
        EXPECT_EQ(sceneMoveCount(), spheres);
        pressKey("Return", InputCode::activate);
        EXPECT_EQ(screen().current, screen().inGame);
        EXPECT_EQ(sceneMoveCount(), spheres) << "Return answered no";
        // Yes, the game goes; the next question opens on "no" again.
        clickItem(screen().inGame, newGameItem);
        clickItem(screen().confirmNew, yesItem);
        EXPECT_TRUE(sceneBoardEmpty());
        if (turnsCurrentPlayer() != 1) {
            clickItem(screen().inGame, newGameItem);  // at once: no sphere yet
        }
    }
    dropOn(3);
    pressItem(screen().inGame, quitItem, 9);
    EXPECT_EQ(screen().current, screen().confirmQuit);
    EXPECT_EQ(lastScreen, ScreenId::game);
}

TEST_F(GameScreenTest, EscapeOpensTheQuitQuestionAndAnswersNoInIt) {
    enter(2);
    pressKey("Escape", InputCode::escape);
    EXPECT_EQ(screen().current, screen().confirmQuit) << "at any time, even before a drop";
    pressKey("Escape", InputCode::escape);
    EXPECT_EQ(screen().current, screen().inGame);
    dropOn(0);
    clickItem(screen().inGame, newGameItem);
    ASSERT_EQ(screen().current, screen().confirmNew);
    pressKey("Escape", InputCode::escape);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_FALSE(sceneBoardEmpty()) << "Escape answered no";
    pressKey("Escape", InputCode::escape);
    clickItem(screen().confirmQuit, yesItem);
    EXPECT_EQ(lastScreen, ScreenId::mainMenu);
}

// Rests the pointer over peg, away from every menu.
void pointAtPeg(int32_t peg) {
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(pegPixel(peg, &x, &y)) << "peg " << peg << " is not on the screen";
    pointAt(x, y);
}

// However long the press on "new game" or "quit game" lasts, the question it opens stays until
// it is answered.
TEST_F(GameScreenTest, ThePressThatOpensAQuestionNeverAnswersIt) {
    enter(0);
    dropOn(0);
    framesUntil(sceneLanded);
    struct Case {
        int32_t item;
        Menu* GameScreenState::*question;
    };
    const Case questions[] = {{newGameItem, &GameScreenState::confirmNew},
                              {quitItem, &GameScreenState::confirmQuit}};
    for (const Case& c : questions) {
        for (int32_t held : {0, 1, 3, 12}) {
            SCOPED_TRACE("item " + std::to_string(c.item) + " held " + std::to_string(held) +
                         " frames");
            pressItem(screen().inGame, c.item, held);
            for (int i = 0; i < 10; i++) frame(false);
            EXPECT_EQ(screen().current, screen().*c.question) << "the question did not stay";
            EXPECT_EQ(lastScreen, ScreenId::game);
            EXPECT_EQ(sceneMoveCount(), 1);
            pressKey("Escape", InputCode::escape);
            ASSERT_EQ(screen().current, screen().inGame);
        }
    }
}

// A question never offers "yes" to a key pressed without looking: it opens on "no", also after
// "yes" was chosen with the keys the time before.
TEST_F(GameScreenTest, EveryQuestionOpensOnNo) {
    enter(0);
    dropOn(0);
    framesUntil(sceneLanded);
    pressKey("Escape", InputCode::escape);
    ASSERT_EQ(screen().current, screen().confirmQuit);
    EXPECT_EQ(screen().confirmQuit->selected, noItem);
    pressKey("Up", InputCode::up);
    EXPECT_EQ(screen().confirmQuit->selected, yesItem);
    pressKey("Escape", InputCode::escape);
    pressKey("Escape", InputCode::escape);
    ASSERT_EQ(screen().current, screen().confirmQuit);
    EXPECT_EQ(screen().confirmQuit->selected, noItem) << "the last choice was kept";
    pressKey("Return", InputCode::activate);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_EQ(lastScreen, ScreenId::game) << "Return left the game";

    clickItem(screen().inGame, newGameItem);
    ASSERT_EQ(screen().current, screen().confirmNew);
    EXPECT_EQ(screen().confirmNew->selected, noItem);
    pressKey("space", InputCode::activate);
    EXPECT_EQ(screen().current, screen().inGame);
    EXPECT_EQ(sceneMoveCount(), 1) << "Space threw the game away";
}

// While a question is shown a click anywhere, on the board, a heading or the empty panel, drops
// nothing, not even on the peg the keys had marked; the mouse takes the marker back.
TEST_F(GameScreenTest, WhileAQuestionIsShownNothingReachesTheBoard) {
    enter(0);
    int32_t boardX = 0;
    int32_t boardY = 0;
    ASSERT_TRUE(pegPixel(6, &boardX, &boardY));
    const Menu* question = screen().confirmQuit;
    const MenuItem* heading = menuItemAt(question, 0);
    const struct {
        const char* name;
        int32_t x, y;
    } places[] = {{"board", boardX, boardY},
                  {"heading", heading->x + heading->width / 2, heading->y + heading->height / 2},
                  {"panel", question->left + 2, question->top + question->height - 2}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        pointAt(place.x, place.y);
        pressKey("Up", InputCode::up);
        ASSERT_GE(sceneKeyboardPeg(), 0);
        pressKey("Escape", InputCode::escape);
        ASSERT_EQ(screen().current, screen().confirmQuit);
        pressHere(1);
        for (int i = 0; i < 5; i++) frame(false);
        EXPECT_EQ(sceneMoveCount(), 0) << "the click dropped a sphere";
        EXPECT_EQ(sceneKeyboardPeg(), -1) << "the mouse did not take the marker back";
        EXPECT_EQ(screen().current, screen().confirmQuit);
        pressKey("Escape", InputCode::escape);
        ASSERT_EQ(screen().current, screen().inGame);
    }
}

// While the menu has the keys, Return and Space on a volume slider are the menu's: the sphere
// under the resting pointer stays where it is; a click on the board still drops.
TEST_F(GameScreenTest, KeysTheMenuHoldsNeverDrop) {
    enter(0);
    pressKey("Tab", InputCode::tab);
    for (int32_t i = showMoveItem; i < musicItem; i++) pressKey("Down", InputCode::down);
    ASSERT_EQ(screen().inGame->selected, musicItem);
    EXPECT_GE(hoveredPeg(), 0) << "the pointer rests over a peg";
    pressKey("Return", InputCode::activate);
    pressKey("space", InputCode::activate);
    framesUntil(sceneLanded);
    EXPECT_EQ(sceneMoveCount(), 0) << "a key the menu holds dropped a sphere";
    pressHere(1);
    EXPECT_EQ(sceneMoveCount(), 1) << "the click on the board dropped nothing";
}

// A click whose press and release both fall between two frames acts once: on a peg and on
// the items of the menu and of a question.
TEST_F(GameScreenTest, AClickBetweenTwoFramesActsOnce) {
    enter(0);
    pointAtPeg(0);
    pressHere(0);
    EXPECT_EQ(sceneMoveCount(), 1) << "the peg";
    framesUntil(sceneLanded);
    pressItem(screen().inGame, newGameItem, 0);
    ASSERT_EQ(screen().current, screen().confirmNew) << "the menu item";
    pressItem(screen().confirmNew, yesItem, 0);
    framesUntil(sceneLanded);
    EXPECT_EQ(screen().current, screen().inGame) << "the question's answer";
    EXPECT_TRUE(sceneBoardEmpty());
}

// Plays pegs in order for both people; false when a click dropped nothing.
void playTwoPeople(const std::vector<int32_t>& pegs) {
    for (int32_t peg : pegs) {
        if (turnsGameOver()) return;
        dropOn(peg);
    }
    framesUntil(sceneLanded);
    for (int i = 0; i < 10; i++) frame();
}

// Share of the window's pixels, on a grid, that are not black.
float litShare() {
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, screenWidth(), screenHeight());
    int32_t lit = 0, seen = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 97, seen++)
        if (rgb[i] + rgb[i + 1] + rgb[i + 2] > 24) lit++;
    return seen ? float(lit) / float(seen) : 0.0f;
}

// The window manager gives the window a new size in the middle of a game, as when the player
// drags its edge: the menus are laid out for it, the picture keeps its textures, and the
// pointer still drops on the peg where the board now shows it.
TEST_F(GameScreenTest, AResizedWindowGoesOnWithTheGameLaidOutAgain) {
    enter(0);
    playTwoPeople({0, 4});
    for (const Window window : {Window{1280, 720}, Window{800, 600}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        xdotool("search --name '^Orbalon by Kelvane$' windowsize " + std::to_string(window.width) +
                " " + std::to_string(window.height));
        for (int i = 0; i < inputWaitFrames && screenWidth() != window.width; i++) {
            SDL_Delay(5);
            frame(false);
        }
        ASSERT_EQ(screenWidth(), window.width) << "the window never took its new size";
        ASSERT_EQ(screenHeight(), window.height);
        const Menu* menu = screen().inGame;
        EXPECT_EQ(menu->areaWidth, window.width);
        EXPECT_EQ(menu->left + menu->width, window.width);
        EXPECT_LE(menu->top + menu->height, window.height);
        EXPECT_EQ(screen().current, menu);
        frame();
        EXPECT_TRUE(itemShows(menuItemAt(menu, quitItem)));
        EXPECT_GT(litShare(), 0.9f) << "the pictures are gone";
    }
    playTwoPeople({5});
    EXPECT_EQ(topHeight(&sceneBoard(), 1, 1), 1);
}

TEST_F(GameScreenTest, TwoPeoplePlayToAWinOfEachAndADraw) {
    std::vector<int32_t> drawn;
    for (int i = 0; i < kCellCount; i++) drawn.push_back(hexPeg(kDrawnGame[i]));
    struct Case {
        const char* name;
        std::vector<int32_t> pegs;  // player 1 first
        int32_t winner;             // 0 for a draw
    };
    const Case cases[] = {
        {"player 1 wins", {0, 4, 1, 5, 2, 6, 3}, 1},
        {"player 2 wins", {0, 4, 1, 5, 2, 6, 12, 7}, 2},
        {"a draw", drawn, 0},
    };
    enter(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New games alternate who begins: take a turn back to player 1 when needed.
        if (turnsCurrentPlayer() != 1) {
            clickItem(screen().inGame, newGameItem);
        }
        ASSERT_EQ(turnsCurrentPlayer(), 1);
        playTwoPeople(c.pegs);
        ASSERT_TRUE(turnsGameOver());
        EXPECT_EQ(sceneFindWins(false), c.winner != 0);
        EXPECT_EQ(sceneBoardFull(), c.winner == 0);
        EXPECT_FLOAT_EQ(turnsBrightnessTarget(), c.winner ? 1.0f : 0.6f);
        if (c.winner != 0) {
            EXPECT_EQ(turnsCurrentPlayer(), c.winner);
        }
        clickItem(screen().inGame, newGameItem);  // at once: the game has ended
        EXPECT_TRUE(sceneBoardEmpty());
    }
}

TEST_F(GameScreenTest, AGameAgainstTheComputerAtEveryLevel) {
    for (int32_t level = 0; level <= kMasterLevel; level++) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::remove(dataHomeFileForWriting(kRecordsFile).c_str());
        enter(2, {640, 480}, level);
        for (int32_t turn = 0; turn < kCellCount && !turnsGameOver(); turn++) {
            framesUntil(readyForPerson, 20000);
            if (turnsGameOver()) break;
            dropOn(greedyPeg(sceneBoard(), 1, turn));
        }
        framesUntil(sceneLanded);
        ASSERT_TRUE(turnsGameOver());
        const BoardState& board = sceneBoard();
        BoardCell cell{};
        int32_t lastOwner = 0;
        ASSERT_TRUE(lastMove(&board, &cell, &lastOwner));
        const bool personWon = findWins(&board) && lastOwner == 1;
        EXPECT_FLOAT_EQ(turnsBrightnessTarget(), personWon ? 1.0f : 0.6f);
        const std::vector<GameRecord> games = recordedGames(dataHomeFileForWriting(kRecordsFile));
        ASSERT_EQ(games.size(), 1u) << "the finished game, once";
        EXPECT_EQ(games[0].level, level);
        EXPECT_EQ(games[0].pegCount, board.moveCount);
        EXPECT_NE(games[0].outcome, GameOutcome::abandoned);
        std::printf(
            "level %d: %s after %d spheres\n", level,
            personWon ? "the person won" : (findWins(&board) ? "the computer won" : "a draw"),
            board.moveCount);
        gameScreenLeave();
        closeGameWindow();
    }
    openGameWindow({640, 480});  // for TearDown
}

// The settings file's thinking time reaches the master, kept within reason.
TEST_F(GameScreenTest, TheMastersThinkingTimeComesFromTheSettingsWithinBounds) {
    startRun();
    const uint32_t kept = appSettings.masterbudgetms;
    EXPECT_EQ(kept, 100u) << "the shipped settings file";
    const struct {
        uint32_t setting;
        int32_t budget;
    } cases[] = {{0, 1}, {1, 1}, {250, 250}, {10000, 10000}, {4000000000u, 10000}};
    for (const auto& c : cases) {
        appSettings.masterbudgetms = c.setting;
        enter(2, {640, 480}, kMasterLevel);
        EXPECT_EQ(masterBudget(), c.budget) << "setting " << c.setting;
        gameScreenLeave();
        closeGameWindow();
    }
    appSettings.masterbudgetms = kept;
    openGameWindow({640, 480});  // for TearDown
}

TEST_F(GameScreenTest, HelpLinesFitA640PixelWindowInEveryLanguage) {
    openGameWindow({640, 480});
    BitmapFont* font = loadFont("font640.fnt");
    ASSERT_NE(font, nullptr);
    setTextStyle({textFont(font)});
    // A request's panel keeps its margin and corner radius (8 + 16) on each side.
    constexpr int32_t widest = 640 - 2 * (8 + 16);
    const char* keys[] = {"helptext",  "helptext1",   "helptext2",   "helptext3",  "helptext4",
                          "helptext5", "iwon",        "youwon",      "draw",       "thinking",
                          "yourturn",  "player1turn", "player2turn", "player1won", "player2won",
                          "hint",      "keyshelp",    "replayhelp"};
    for (const char* language : {"english", "francais", "deutsch"}) {
        ASSERT_TRUE(textTableLoad(language));
        for (const char* key : keys) {
            const std::string text = getText(key);
            EXPECT_NE(text, key) << language << " lacks " << key;
            size_t start = 0;
            while (start <= text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                const std::string line = text.substr(start, end - start);
                EXPECT_LE(measureText(line.c_str()), widest)
                    << language << " " << key << ": " << line;
                start = end + 1;
            }
        }
    }
    ASSERT_TRUE(textTableLoad("english"));
    releaseFont(font);
}

// In a network game the banner at the top left says whose turn it is, after the player's
// sphere, while the menu or the other player's questions stand at the top right: in the
// narrowest window, in every language, they never meet.
TEST_F(GameScreenTest, TheNetworkBannerStaysClearOfTheMenuAndTheQuestionsInEveryLanguage) {
    constexpr Window window{640, 480};
    const char* const bannerKeys[] = {
        "yourturn",        "netwaiting", "netwaitinganswer", "hostwaitingagain",
        "netreconnecting", "youwon",     "netotherwon",      "draw"};
    for (const char* language : {"english", "francais", "deutsch"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(textTableLoad(language));
        openGameWindow(window);
        setupNetworkGame(2);
        enterSetUp();
        BitmapFont* font = loadFont(appSettings.fontFile);
        ASSERT_NE(font, nullptr);
        setTextStyle({textFont(font)});
        const int32_t lineHeight = getLineHeight();
        const auto bannerRight = [&](const char* key) {
            return window.width / 40 + lineHeight + lineHeight / 4 + measureText(getText(key));
        };
        for (const char* key : bannerKeys)
            EXPECT_LT(bannerRight(key), screen().inGame->left) << getText(key);
        // The other player asks only while the match is on: one side's turn or the other's.
        for (const Menu* question : {screen().peerAsksUndo, screen().peerAsksNewGame}) {
            ASSERT_NE(question, nullptr);
            for (const char* key : {"yourturn", "netwaiting"})
                EXPECT_LT(bannerRight(key), question->left) << getText(key);
        }
        releaseFont(font);
        gameScreenLeave();
        closeGameWindow();
    }
    ASSERT_TRUE(textTableLoad("english"));
    openGameWindow({640, 480});  // for TearDown
}

TEST_F(GameScreenTest, TheThreatViewFollowsItsItemAndTheTKeyAtOnce) {
    appSettings.showthreats = 0;
    enter(0);
    playTwoPeople({0, 4, 1, 5, 2});  // player 1's row waits for peg 3, player 2's for peg 6
    framesUntil(sceneLanded);
    EXPECT_EQ(sceneThreatGhost(3, 1), nullptr);
    clickItem(screen().inGame, threatViewItem);
    EXPECT_EQ(appSettings.showthreats, 1);
    EXPECT_NE(sceneThreatGhost(3, 1), nullptr);
    EXPECT_EQ(sceneThreatGhost(6, 2), nullptr);  // two of player 2 are no threat yet
    saveShot("threats");
    pressKey("t", InputCode::threatViewKey);
    EXPECT_EQ(appSettings.showthreats, 0);
    EXPECT_EQ(sceneThreatGhost(3, 1), nullptr);
    pressKey("t", InputCode::threatViewKey);
    EXPECT_EQ(appSettings.showthreats, 1);
    appSettings.showthreats = 0;
}

// The threat view and the marks on player 2's spheres as a player sees them: both players'
// rows wait for a sphere now, player 1's slope up the front for one at the top of peg 3, and
// the pointer over peg 3 shows the lines through its next cell.
TEST_F(GameScreenTest, ThreatViewScreenshots) {
    if (!std::getenv("GAME_SCREEN_SHOTS")) GTEST_SKIP() << "set GAME_SCREEN_SHOTS to a folder";
    appSettings.spheremarks = 1;
    enter(0, {1024, 768});
    appSettings.showthreats = 1;
    playTwoPeople({0, 4, 1, 5, 2, 6, 1, 2, 2});
    const struct {
        float elevation, azimuth;
        const char* name;
    } views[] = {{sceneElevation(), sceneAzimuth(), "threats_start"},
                 {62.0f, 300.0f, "threats_turned"}};
    for (const auto& view : views) {
        setSceneCamera(view.elevation, view.azimuth);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(pegPixel(3, &x, &y));
        pointAt(x, y);
        for (int i = 0; i < 30; i++) frame();
        saveShot(view.name);
    }
    appSettings.showthreats = 0;
    for (int i = 0; i < 5; i++) frame();
    saveShot("marks");
    gameScreenLeave();
    appSettings.spheremarks = 0;
    closeGameWindow();
    openGameWindow({640, 480});  // for TearDown
}

// The banner's sentence after a win with hints, put together from each language's pieces.
TEST(WonWithHints, ReadsAsASentenceInEveryLanguage) {
    startRun();
    const struct {
        const char* language;
        int32_t hints;
        const char* sentence;  // ISO-8859-1, as the language file holds it
    } cases[] = {
        {"english", 1, "You won with 1 hint!"},
        {"english", 2, "You won with 2 hints!"},
        {"francais", 1, "Vous avez gagn\xe9 avec 1 indice !"},
        {"francais", 12, "Vous avez gagn\xe9 avec 12 indices !"},
        {"deutsch", 1, "Sie haben mit 1 Tipp gewonnen!"},
        {"deutsch", 3, "Sie haben mit 3 Tipps gewonnen!"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(textTableLoad(c.language));
        EXPECT_EQ(wonWithHintsText(c.hints), c.sentence) << c.language;
    }
    ASSERT_TRUE(textTableLoad("english"));
}

// The board has the keys from the start, unseen until an arrow asks for the marker; Tab hands
// them to the menu and back; the mouse takes the marker when it moves.
// ---- the layer map ----

// The mean colour of the middle half of a layer map cell in a picture read top row first.
struct CellColour {
    int32_t r, g, b;
};
CellColour layerCellColour(const std::vector<uint8_t>& rgb, const LayerMapLayout& layout,
                           int32_t layer, int32_t peg) {
    int32_t x0 = 0;
    int32_t y0 = 0;
    layerMapCellCorner(layout, layer, peg, &x0, &y0);
    const int32_t inset = layout.cell / 4;
    int64_t sum[3] = {0, 0, 0};
    int32_t count = 0;
    for (int32_t y = y0 + inset; y < y0 + layout.cell - inset; y++)
        for (int32_t x = x0 + inset; x < x0 + layout.cell - inset; x++, count++)
            for (int c = 0; c < 3; c++) sum[c] += rgb[(size_t(y) * screenWidth() + x) * 3 + c];
    return {int32_t(sum[0] / count), int32_t(sum[1] / count), int32_t(sum[2] / count)};
}

int32_t colourDistance(CellColour a, CellColour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Every cell of the four grids, read from the window, against the board scene's board: empty,
// player 1's or player 2's, whichever of the looks learnt at the start it is nearest.
void expectMapShowsBoard(const std::vector<CellColour>& empty, const CellColour players[2],
                         const char* when) {
    framesUntil(sceneLanded);
    pointAt(2, screenHeight() / 2);  // over no peg and no cell: nothing is lit as hovered
    frame();
    gameScreenDraw();
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, screenWidth(), screenHeight());
    const LayerMapLayout layout = layerMapLayout(screenWidth(), screenHeight());
    for (int32_t layer = 0; layer < kBoardSize; layer++)
        for (int32_t peg = 0; peg < kPegCount; peg++) {
            const CellColour seen = layerCellColour(rgb, layout, layer, peg);
            const int32_t distances[3] = {colourDistance(seen, empty[layer * kPegCount + peg]),
                                          colourDistance(seen, players[0]),
                                          colourDistance(seen, players[1])};
            const int32_t shown = int32_t(std::min_element(distances, distances + 3) - distances);
            EXPECT_EQ(shown, sceneBoard().occupancy[peg & 3][peg >> 2][layer])
                << when << ": peg " << peg << " layer " << layer << " at " << screenWidth();
        }
}

// Drops on peg by a click on the cell of the layer its sphere will rest in.
void dropOnLayerMap(int32_t peg) {
    framesUntil(readyForPerson);
    const LayerMapLayout layout = layerMapLayout(screenWidth(), screenHeight());
    const int32_t height = topHeight(&sceneBoard(), peg & 3, peg >> 2);
    int32_t x = 0;
    int32_t y = 0;
    layerMapCellCorner(layout, height, peg, &x, &y);
    clickAt(x + layout.cell / 2, y + layout.cell / 2);
    ASSERT_EQ(topHeight(&sceneBoard(), peg & 3, peg >> 2), height + 1)
        << "the click on the layer map's peg " << peg << " dropped nothing";
}

// A game for two dropped entirely by clicks on the layer map, with take-backs and redos on the
// way: after each stretch every cell of the map shows what the board holds.
TEST_F(GameScreenTest, TheLayerMapShowsTheBoardAndDropsWhereItIsClicked) {
    appSettings.layermap = 1;
    appSettings.showthreats = 0;
    std::vector<int32_t> drawn;
    for (int i = 0; i < kCellCount; i++) drawn.push_back(hexPeg(kDrawnGame[i]));
    for (const Window window : {Window{640, 480}, Window{1024, 768}}) {
        enter(0, window);
        pointAt(2, screenHeight() / 2);  // over no peg and no cell: nothing is lit as hovered
        for (int i = 0; i < 4; i++) frame();
        const LayerMapLayout layout = layerMapLayout(screenWidth(), screenHeight());
        std::vector<CellColour> empty;
        {
            const std::vector<uint8_t> rgb = readBackBuffer(0, 0, screenWidth(), screenHeight());
            for (int32_t layer = 0; layer < kBoardSize; layer++)
                for (int32_t peg = 0; peg < kPegCount; peg++)
                    empty.push_back(layerCellColour(rgb, layout, layer, peg));
        }
        // The drawn game's first two spheres, on pegs of their own, give each player's look; the
        // newest sphere is ringed, so they are read once the third is down.
        dropOnLayerMap(drawn[0]);
        dropOnLayerMap(drawn[1]);
        dropOnLayerMap(drawn[2]);
        framesUntil(sceneLanded);
        pointAt(2, screenHeight() / 2);
        frame();
        gameScreenDraw();
        const std::vector<uint8_t> rgb = readBackBuffer(0, 0, screenWidth(), screenHeight());
        const CellColour players[2] = {layerCellColour(rgb, layout, 0, drawn[0]),
                                       layerCellColour(rgb, layout, 0, drawn[1])};
        ASSERT_GT(colourDistance(players[0], players[1]), 60) << "the players' cells look alike";
        for (size_t i = 3; i < 40; i++) ASSERT_NO_FATAL_FAILURE(dropOnLayerMap(drawn[i]));
        expectMapShowsBoard(empty, players, "after 40 drops");
        for (int i = 0; i < 7; i++) {
            ASSERT_TRUE(turnsUndo()) << i;
            framesUntil(sceneLanded);
        }
        expectMapShowsBoard(empty, players, "after 7 take-backs");
        ASSERT_TRUE(turnsRedo());
        framesUntil(sceneLanded);
        expectMapShowsBoard(empty, players, "after a redo");
        for (size_t i = 34; i < drawn.size(); i++)
            ASSERT_NO_FATAL_FAILURE(dropOnLayerMap(drawn[i]));
        expectMapShowsBoard(empty, players, "on the full board");
        saveShot("layer_map_full");
        gameScreenLeave();
        closeGameWindow();
    }
    appSettings.layermap = 0;
    openGameWindow({640, 480});  // for TearDown
}

TEST_F(GameScreenTest, KeysMoveTheMarkerDropAndPassToTheMenu) {
    enter(2);
    EXPECT_EQ(sceneKeyboardPeg(), -1);
    EXPECT_EQ(screen().inGame->selected, -1) << "the menu shows no keyboard selection";
    pressKey("Up", InputCode::up);
    ASSERT_EQ(sceneKeyboardPeg(), 5) << "the keys start where the pointer rests";
    EXPECT_NE(sceneMarker(), nullptr);
    pressKey("Right", InputCode::right);
    const int32_t peg = pegAfterStep(5, BoardStep::right, sceneAzimuth());
    ASSERT_NE(peg, 5);
    EXPECT_EQ(sceneKeyboardPeg(), peg);
    pressKey("Return", InputCode::activate);
    ASSERT_GE(sceneMoveCount(), 1);
    EXPECT_EQ(sceneBoard().history[0].x + 4 * sceneBoard().history[0].y, peg);

    pressKey("Tab", InputCode::tab);
    EXPECT_EQ(sceneKeyboardPeg(), -1);
    EXPECT_EQ(screen().inGame->selected, showMoveItem);
    pressKey("Down", InputCode::down);
    EXPECT_EQ(screen().inGame->selected, hintItem) << "the menu's own arrows";
    pressKey("Tab", InputCode::tab);
    EXPECT_EQ(sceneKeyboardPeg(), peg) << "back where the keys were";
    EXPECT_EQ(screen().inGame->selected, -1);

    const float azimuth = sceneAzimuth();
    const float elevation = sceneElevation();
    pressKey("Home", InputCode::home);
    pressKey("Prior", InputCode::pageUp);
    EXPECT_NE(sceneAzimuth(), azimuth) << "Home turns the board";
    EXPECT_GT(sceneElevation(), elevation) << "Page Up tilts it towards a view from above";
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(pegPixel(0, &x, &y));
    pointAt(x, y);
    EXPECT_EQ(sceneKeyboardPeg(), -1) << "the mouse took the marker back";
}

// H asks for the hint on the person's turn; the frames go on while it is searched.
TEST_F(GameScreenTest, TheHintKeyPulsesTheMastersPeg) {
    enter(2);
    pressKey("h", InputCode::hintKey);
    framesUntil([] { return !turnsHintPending(); }, 20000);
    EXPECT_GE(scenePulsingPeg(), 0);
    EXPECT_NE(sceneMarker(), nullptr);
    EXPECT_EQ(turnsHintsUsed(), 1);
    EXPECT_TRUE(sceneBoardEmpty()) << "a hint never drops";
    // Frames are measured at 0.2 s: the two seconds of the pulse are over after ten of them.
    for (int i = 0; i < 11; i++) frame(false);
    EXPECT_EQ(scenePulsingPeg(), -1) << "the pulse outlasted its two seconds";
}

TEST_F(GameScreenTest, Screenshots) {
    if (!std::getenv("GAME_SCREEN_SHOTS")) GTEST_SKIP() << "set GAME_SCREEN_SHOTS to a folder";
    std::vector<int32_t> drawn;
    for (int i = 0; i < kCellCount; i++) drawn.push_back(hexPeg(kDrawnGame[i]));
    for (const Window window : {Window{640, 480}, Window{1024, 768}}) {
        enter(0, window);
        for (int i = 0; i < 10; i++) frame();
        saveShot("empty");
        playTwoPeople({0, 4, 1, 5});
        saveShot("in_progress");
        playTwoPeople({2, 6, 3});
        saveShot("won");
        clickItem(screen().inGame, newGameItem);
        playTwoPeople(drawn);  // player 2 begins: the colours swap, still without a line
        saveShot("full");
        gameScreenLeave();
        closeGameWindow();
    }
    openGameWindow({640, 480});  // for TearDown
}

// ---- replay ----

// The in-game menu's items in a replay, by what they do.
enum ReplayItem {
    replayLogoItem,
    nextMoveItem,
    previousMoveItem,
    toStartItem,
    toEndItem,
    playFromHereItem,
    leaveReplayItem,
    replayHelpItem
};

// A game of 30 moves and more: the drawn game's opening, then greedy moves of both sides to a
// line, recorded against the computer at level (or between two people).
GameRecord longRecord(GameKind kind, int32_t level) {
    GameRecord record{};
    EXPECT_TRUE(recordOfPegs(drawnGamePegs(36), 1, kind, level, true, &record));
    EXPECT_GE(record.pegCount, 30);
    return record;
}

bool shownAsRecorded(const GameRecord& record) {
    return samePosition(sceneBoard(), recordedPosition(record, turnsReplayShown()));
}

class ReplayScreenTest : public GameScreenTest {
protected:
    void enterReplay(const GameRecord& record, Window window = {640, 480}) {
        openGameWindow(window);
        ASSERT_TRUE(setupReplay(record));
        enterSetUp();
    }
    // The replay shown at shown moves, stepping by the arrows from where it is.
    void stepTo(int32_t shown) {
        for (int i = 0; i < kCellCount && turnsReplayShown() < shown; i++)
            pressKey("Right", InputCode::right);
        for (int i = 0; i < kCellCount && turnsReplayShown() > shown; i++)
            pressKey("Left", InputCode::left);
        framesUntil(sceneLanded);
        ASSERT_EQ(turnsReplayShown(), shown);
    }
};

// Forward over every move and back to the start, by the arrow keys and the menu's items in
// turn, each shown board the record's position as the rules replay it; Home, End and their
// items show the ends at once.
TEST_F(ReplayScreenTest, StepsForwardAndBackShowTheRecordedPositions) {
    const GameRecord record = longRecord(GameKind::onePlayer, 0);
    enterReplay(record);
    EXPECT_TRUE(sceneBoardEmpty());
    for (int32_t shown = 1; shown <= record.pegCount; shown++) {
        if (shown % 2 == 1) {
            pressKey("Right", InputCode::right);
        } else {
            clickItem(screen().inGame, nextMoveItem);
        }
        framesUntil(sceneLanded);
        ASSERT_EQ(turnsReplayShown(), shown);
        ASSERT_TRUE(shownAsRecorded(record)) << "move " << shown;
    }
    const OpenLine* won = nullptr;
    EXPECT_GT(sceneWonLines(&won), 0) << "the winning line is marked";
    for (int32_t shown = record.pegCount - 1; shown >= 0; shown--) {
        if (shown % 2 == 1) {
            pressKey("Left", InputCode::left);
        } else {
            clickItem(screen().inGame, previousMoveItem);
        }
        ASSERT_EQ(turnsReplayShown(), shown);
        ASSERT_TRUE(shownAsRecorded(record)) << "move " << shown;
    }
    const struct {
        const char* name;
        bool byKey;
        bool toEnd;
    } jumps[] = {{"End", true, true},
                 {"Home", true, false},
                 {"the end's item", false, true},
                 {"the start's item", false, false}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.name);
        if (jump.byKey) {
            pressKey(jump.toEnd ? "End" : "Home", jump.toEnd ? InputCode::end : InputCode::home);
        } else {
            clickItem(screen().inGame, jump.toEnd ? toEndItem : toStartItem);
        }
        EXPECT_TRUE(sceneLanded()) << "nothing falls";
        EXPECT_EQ(turnsReplayShown(), jump.toEnd ? record.pegCount : 0);
        EXPECT_TRUE(shownAsRecorded(record));
    }
}

// Clicks on every peg, Return and Space drop nothing at the start, on the way and at the end;
// the mouse still turns the marker's hover lines and the threat view on.
TEST_F(ReplayScreenTest, NothingDropsInAReplay) {
    const GameRecord record = longRecord(GameKind::twoPlayers, -1);
    enterReplay(record);
    appSettings.showthreats = 1;
    for (int32_t shown : {0, 12, record.pegCount}) {
        SCOPED_TRACE(shown);
        stepTo(shown);
        for (int32_t peg = 0; peg < kPegCount; peg += 3) {
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(pegPixel(peg, &x, &y));
            clickAt(x, y);
            EXPECT_EQ(hoveredPeg(), peg) << "the pointer still picks";
        }
        pressKey("Return", InputCode::activate);
        pressKey("space", InputCode::activate);
        for (int i = 0; i < 20; i++) frame(false);
        EXPECT_EQ(turnsReplayShown(), shown);
        EXPECT_TRUE(shownAsRecorded(record));
    }
    appSettings.showthreats = 0;
    const std::vector<GameRecord> games = recordedGames(dataHomeFileForWriting(kRecordsFile));
    EXPECT_TRUE(games.empty()) << "a replay is no game";
}

// "Play from here" in a game against the computer on its move and on the person's, and between
// two people: the side to move plays next, the computer at once, under the game's own menu;
// the game is recorded with the replayed moves first and replays to the board it ended on.
TEST_F(ReplayScreenTest, PlayFromHereGoesOnAsAGameAndIsRecordedWhole) {
    struct Case {
        const char* name;
        GameKind kind;
        int32_t shown;
        int32_t toMove;
    } cases[] = {{"the computer's move", GameKind::onePlayer, 31, 2},
                 {"the person's move", GameKind::onePlayer, 30, 1},
                 {"two people", GameKind::twoPlayers, 25, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(dataHomeFileForWriting(kRecordsFile).c_str());
        const GameRecord record = longRecord(c.kind, c.kind == GameKind::onePlayer ? 0 : -1);
        enterReplay(record);
        stepTo(c.shown);
        clickItem(screen().inGame, playFromHereItem);
        ASSERT_FALSE(turnsReplay());
        for (int i = 0; i < 3; i++) frame();
        const MenuItem* hint = menuItemAt(screen().inGame, hintItem);
        ASSERT_NE(hint, nullptr);
        EXPECT_STREQ(hint->text, getText("hint")) << "the game's own menu";
        if (c.kind == GameKind::onePlayer) {
            ASSERT_NE(screen().caption, nullptr);
            EXPECT_EQ(menuItemCount(screen().caption), 1) << "the level's caption";
        }
        for (int32_t turn = 0; turn < 3 && !turnsGameOver(); turn++) {
            framesUntil(readyForPerson, 20000);
            if (turnsGameOver()) break;
            if (turn == 0 && c.toMove == 2 && c.kind == GameKind::onePlayer) {
                EXPECT_EQ(sceneMoveCount(), c.shown + 1) << "the computer played first";
            }
            dropOn(greedyPeg(sceneBoard(), turnsCurrentPlayer(), turn));
        }
        framesUntil(readyForPerson, 20000);
        framesUntil(sceneLanded);
        const BoardState played = sceneBoard();
        EXPECT_EQ(ownerOfMove(played, c.shown), c.toMove) << "the first new sphere's side";
        gameScreenLeave();  // records the game, ended or abandoned
        closeGameWindow();
        const std::vector<GameRecord> games = recordedGames(dataHomeFileForWriting(kRecordsFile));
        ASSERT_EQ(games.size(), 1u);
        const GameRecord& made = games[0];
        EXPECT_EQ(made.kind, record.kind);
        EXPECT_EQ(made.level, record.level);
        EXPECT_EQ(made.firstPlayer, record.firstPlayer);
        ASSERT_GT(made.pegCount, c.shown);
        for (int32_t i = 0; i < c.shown; i++) EXPECT_EQ(made.pegs[i], record.pegs[i]) << i;
        BoardState replayed;
        ASSERT_TRUE(replayGameRecord(made, &replayed));
        EXPECT_TRUE(samePosition(replayed, played));
        EXPECT_FALSE(gameScreenTakeReplayReturn()) << "the game was left, not the replay";
    }
    openGameWindow({640, 480});  // for TearDown
}

// Escape and the item leave the replay at once, asking nothing, for the page it came from.
TEST_F(ReplayScreenTest, LeavingTheReplayAsksNothingAndGoesBackWhereItCameFrom) {
    for (bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the item");
        enterReplay(longRecord(GameKind::onePlayer, 2));
        stepTo(5);
        if (byEscape) {
            pressKey("Escape", InputCode::escape);
        } else {
            clickItem(screen().inGame, leaveReplayItem);
        }
        EXPECT_EQ(lastScreen, ScreenId::mainMenu);
        EXPECT_EQ(screen().current, screen().inGame) << "no question";
        EXPECT_TRUE(gameScreenTakeReplayReturn());
        EXPECT_FALSE(gameScreenTakeReplayReturn()) << "taken once";
        gameScreenLeave();
        closeGameWindow();
    }
    openGameWindow({640, 480});  // for TearDown
}

// In every language, at both window sizes, the replay's items lie inside the window and the
// banner's longest texts stay clear of the menu beside it.
TEST_F(ReplayScreenTest, TheReplaysMenuAndBannerFitInEveryLanguage) {
    GameRecord record = longRecord(GameKind::onePlayer, 4);
    record.pegCount = 44;  // two digits on both sides of "of"
    record.outcome = GameOutcome::abandoned;
    for (const Window window : {Window{640, 480}, Window{1024, 768}}) {
        for (const char* language : {"english", "francais", "deutsch"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(window.width));
            ASSERT_TRUE(textTableLoad(language));
            enterReplay(record, window);
            const Menu* menu = screen().inGame;
            for (int32_t i = 0; i < menuItemCount(menu); i++) {
                const MenuItem* item = menuItemAt(menu, i);
                EXPECT_GE(item->x, 0);
                EXPECT_LE(item->x + item->width, window.width);
                EXPECT_LE(item->y + item->height, window.height);
            }
            BitmapFont* font = loadFont(appSettings.fontFile);
            ASSERT_NE(font, nullptr);
            setTextStyle({textFont(font)});
            for (const GameOutcome outcome : {GameOutcome::player2Wins, GameOutcome::abandoned}) {
                GameRecord shown = record;
                shown.outcome = outcome;
                for (int32_t move : {0, 43, 44}) {
                    const std::string text = replayBannerText(shown, move);
                    EXPECT_LT(window.width / 40 + measureText(text.c_str()), menu->left) << text;
                }
            }
            releaseFont(font);
            gameScreenLeave();
            closeGameWindow();
        }
    }
    ASSERT_TRUE(textTableLoad("english"));
    openGameWindow({640, 480});  // for TearDown
}

// The replay's banner put together from each language's pieces.
TEST(ReplayBannerText, ReadsAsASentenceInEveryLanguage) {
    startRun();
    GameRecord record{};
    record.pegCount = 31;
    record.firstPlayer = 1;
    const struct {
        const char* language;
        GameKind kind;
        GameOutcome outcome;
        int32_t shown;
        const char* sentence;  // ISO-8859-1, as the language file holds it
    } cases[] = {
        {"english", GameKind::twoPlayers, GameOutcome::draw, 12, "Move 12 of 31 - player 2"},
        {"english", GameKind::onePlayer, GameOutcome::player2Wins, 31,
         "The computer won - 31 moves"},
        {"francais", GameKind::onePlayer, GameOutcome::draw, 0,
         "D\xe9"
         "but - 31 coups"},
        {"francais", GameKind::onePlayer, GameOutcome::draw, 7, "Coup 7 sur 31 - vous"},
        {"deutsch", GameKind::onePlayer, GameOutcome::abandoned, 12,
         "Zug 12 von 31 - der Computer"},
        {"deutsch", GameKind::twoPlayers, GameOutcome::player1Wins, 31,
         "Spieler 1 hat gewonnen - 31 Z\xfcge"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(textTableLoad(c.language));
        record.kind = c.kind;
        record.outcome = c.outcome;
        EXPECT_EQ(replayBannerText(record, c.shown), c.sentence) << c.language;
    }
    ASSERT_TRUE(textTableLoad("english"));
}

// Player 1 lays three spheres on the front row, player 2 answers beside them (a blunder), player
// 1 looks away (a blunder: the row was there to complete on peg 3) and player 2 completes its own.
GameRecord blunderRecord() {
    GameRecord record{};
    EXPECT_TRUE(recordOfPegs({0, 4, 1, 5, 2, 6, 8, 7}, 1, GameKind::onePlayer, kMasterLevel, false,
                             &record));
    return record;
}

bool shownMoveJudged() { return turnsReplayVerdict(turnsReplayShown() - 1, nullptr); }

// A replayed blunder in a real window, in every language at both sizes: its verdict under the
// banner and the master's move as a ghost in a dashed ring on the cell it would have filled;
// the end's tally once every verdict is in. Every line under the banner, the longest verdict
// and a tally of two-digit counts among them, stays clear of the menu beside it. The pictures
// go to the test artifacts.
TEST_F(ReplayScreenTest, AReplayedBlunderShowsItsVerdictAndTheMastersMove) {
    turnsSetVerdictLimits(VerdictLimits{0, 20000});
    const GameRecord record = blunderRecord();
    for (const Window window : {Window{640, 480}, Window{1024, 768}}) {
        for (const char* language : {"english", "francais", "deutsch"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(window.width));
            ASSERT_TRUE(textTableLoad(language));
            enterReplay(record, window);
            stepTo(7);
            framesUntil(shownMoveJudged, 20000);
            MoveAnalysis blunder{};
            ASSERT_TRUE(turnsReplayVerdict(6, &blunder));
            EXPECT_EQ(blunder.verdict, MoveVerdict::blunder);
            EXPECT_EQ(sceneAdviceCell(), 3) << "the free peg of the row, on the ground";
            EXPECT_NE(sceneAdviceGhost(), nullptr);
            EXPECT_NE(sceneAdviceRing(), nullptr);
            for (int i = 0; i < 10; i++) frame();
            writeShot(ORBALON_ARTIFACT_DIR, std::string("replay_blunder_") + language);
            pressKey("End", InputCode::end);
            framesUntil(turnsReplayVerdictsDone, 20000);
            EXPECT_EQ(sceneAdviceCell(), -1) << "the winning move was the best";
            for (int i = 0; i < 10; i++) frame();
            writeShot(ORBALON_ARTIFACT_DIR, std::string("replay_tally_") + language);

            BitmapFont* font = loadFont(appSettings.fontFile);
            ASSERT_NE(font, nullptr);
            setTextStyle({textFont(font)});
            std::vector<std::string> lines = {moveVerdictText(nullptr)};
            for (const MoveVerdict verdict :
                 {MoveVerdict::best, MoveVerdict::good, MoveVerdict::inaccurate,
                  MoveVerdict::mistake, MoveVerdict::blunder}) {
                MoveAnalysis analysis{};
                analysis.verdict = verdict;
                analysis.exact = true;
                lines.push_back(moveVerdictText(&analysis));
            }
            for (const GameKind kind : {GameKind::onePlayer, GameKind::twoPlayers}) {
                GameRecord tallied = record;
                tallied.kind = kind;
                const std::string tally =
                    verdictTallyText(tallied, VerdictTally{{12, 13}, {14, 15}});
                lines.push_back(tally.substr(0, tally.find('\n')));
                lines.push_back(tally.substr(tally.find('\n') + 1));
            }
            for (const std::string& line : lines)
                EXPECT_LT(window.width / 40 + measureText(line.c_str()), screen().inGame->left)
                    << line;
            releaseFont(font);
            gameScreenLeave();
            closeGameWindow();
        }
    }
    turnsSetVerdictLimits(VerdictLimits{});
    ASSERT_TRUE(textTableLoad("english"));
    openGameWindow({640, 480});  // for TearDown
}

// The verdicts' lines read as sentences in every language.
TEST(ReplayVerdictText, ReadsAsASentenceInEveryLanguage) {
    startRun();
    GameRecord record{};
    MoveAnalysis mistake{};
    mistake.verdict = MoveVerdict::mistake;
    mistake.exact = true;
    const struct {
        const char* language;
        GameKind kind;
        const char* verdict;  // ISO-8859-1, as the language file holds it
        const char* tally;
    } cases[] = {
        {"english", GameKind::onePlayer, "A mistake (exact)",
         "You - mistakes: 1, blunders: 2\nThe computer - mistakes: 0, blunders: 3"},
        {"francais", GameKind::twoPlayers, "Une erreur (calcul exact)",
         "Joueur 1 - erreurs : 1, gaffes : 2\nJoueur 2 - erreurs : 0, gaffes : 3"},
        {"deutsch", GameKind::onePlayer, "Ein Fehler (exakt)",
         "Sie - Fehler: 1, Patzer: 2\nDer Computer - Fehler: 0, Patzer: 3"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(textTableLoad(c.language));
        record.kind = c.kind;
        EXPECT_EQ(moveVerdictText(&mistake), c.verdict) << c.language;
        EXPECT_EQ(verdictTallyText(record, VerdictTally{{1, 0}, {2, 3}}), c.tally) << c.language;
    }
    ASSERT_TRUE(textTableLoad("english"));
}

TEST_F(ReplayScreenTest, Screenshots) {
    if (!std::getenv("GAME_SCREEN_SHOTS")) GTEST_SKIP() << "set GAME_SCREEN_SHOTS to a folder";
    const GameRecord record = longRecord(GameKind::onePlayer, 3);
    for (const Window window : {Window{640, 480}, Window{1024, 768}}) {
        for (const char* language : {"english", "francais", "deutsch"}) {
            ASSERT_TRUE(textTableLoad(language));
            enterReplay(record, window);
            stepTo(12);
            for (int i = 0; i < 10; i++) frame();
            saveShot((std::string("replay_move_") + language).c_str());
            pressKey("End", InputCode::end);
            for (int i = 0; i < 10; i++) frame();
            saveShot((std::string("replay_end_") + language).c_str());
            gameScreenLeave();
            closeGameWindow();
        }
    }
    ASSERT_TRUE(textTableLoad("english"));
    openGameWindow({640, 480});  // for TearDown
}

}  // namespace
