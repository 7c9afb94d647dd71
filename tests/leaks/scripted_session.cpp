#include "tests/leaks/scripted_session.h"

#include <cstdlib>
#include <string>

#include "game/board_scene.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"

namespace {

SessionSpot centreOf(MainMenuPage page, int32_t index) {
    const MenuItem* item = menuItemAt(mainMenuPageMenu(page), index);
    if (!item) return {};
    return {item->x + item->width / 2, item->y + item->height / 2};
}

class Player {
public:
    Player(PlayedGame& game, const SessionPace& pace) : game(game), pace(pace) {}

    void wait(double seconds) { pause(seconds * pace.patience); }

    void press(const char* key) {
        const std::string k = key;
        const std::string hold = std::to_string(pace.hold);
        [[maybe_unused]] int ignored = std::system(
            ("xdotool keydown " + k + " sleep " + hold + " keyup " + k + " >/dev/null 2>&1")
                .c_str());
        wait(0.6);
    }

    // The pointer rests over the item for a few frames first: the menu lights the item under
    // the pointer in one frame and takes the press in a later one.
    void click(const SessionSpot& at) {
        game.movePointer(at.x, at.y);
        wait(0.3);
        game.pressButton();
        pause(pace.hold);
        game.releaseButton();
        wait(0.6);
    }

    // Puts the pointer over nothing: the keys follow it on a display without a window manager.
    void pointerAside() { game.movePointer(4, 4); }

private:
    PlayedGame& game;
    const SessionPace& pace;
};

}  // namespace

bool learnSessionSpots(SessionSpots* spots) {
    if (!openMenuTestWindow(640, 480)) return false;
    bool ok = mainMenuEnter();
    if (ok) {
        spots->oneplayer = centreOf(MainMenuPage::main, 0);
        spots->twoplayers = centreOf(MainMenuPage::main, 1);
        spots->atThisComputer = centreOf(MainMenuPage::twoPlayers, 1);
        spots->options = centreOf(MainMenuPage::main, 2);
        spots->credits = centreOf(MainMenuPage::main, 4);
        spots->changeSkin = centreOf(MainMenuPage::options, 2);
        spots->secondSkin = centreOf(MainMenuPage::skin, 2);
        mainMenuLeave();
        findPegSpots(640, 480, spots->pegs);
    }
    closeMenuTestWindow();
    return ok && spots->pegs[0].x > 0 && spots->pegs[3].x > 0 && spots->pegs[15].x > 0;
}

std::string playScriptedSession(PlayedGame& game, const SessionSpots& spots,
                                const SessionPace& pace) {
    Player player(game, pace);
    if (!game.waitUntilLit(0, 200, 640, 80, 30 * pace.patience)) return "no intro";
    player.wait(1.0);
    player.pointerAside();
    player.press("Escape");
    if (!game.waitUntilLit(0, 0, 640, 100, 30 * pace.patience)) return "no menu after the intro";
    player.wait(1.5);  // the fade-in

    // Every page of the menu: the levels and the credits, each left with Escape.
    for (const SessionSpot& page : {spots.oneplayer, spots.credits}) {
        if (!pace.wholeGame) break;
        player.click(page);
        player.wait(1.5);
        player.pointerAside();
        player.press("Escape");
        player.wait(0.5);
    }
    // The options, their skin page, a skin chosen there, and back to the main page.
    player.click(spots.options);
    player.click(spots.changeSkin);
    player.click(spots.secondSkin);
    player.wait(1.5);
    game.screenshot("session_second_skin");
    player.pointerAside();
    player.press("Escape");
    player.press("Escape");
    player.wait(0.5);
    if (!game.running()) return "the game ended in the menu";

    // A game for two: player 1 fills the row of pegs 0 to 3 while player 2 plays the far
    // row. Each sphere is dropped once the one before has landed and stopped bouncing. The
    // short session drops one sphere and leaves.
    player.click(spots.twoplayers);
    player.wait(0.5);
    player.click(spots.atThisComputer);
    player.wait(2.5);
    for (int peg : {0, 15, 1, 14, 2, 13, 3}) {
        player.click(spots.pegs[peg]);
        player.wait(4.0);
        if (!pace.wholeGame) break;
    }
    player.wait(2.0);  // the celebration: halos, sparkles, the banner
    game.screenshot("session_won_game");
    // Escape asks whether to leave the game; "no" is selected, "yes" just above it.
    player.pointerAside();
    player.press("Escape");
    player.press("Up");
    player.press("Return");
    player.wait(2.5);
    if (!game.running()) return "the game ended on the game screen";

    game.screenshot("session_before_quit");
    player.pointerAside();
    player.press("Escape");  // quits from the main page
    int status = game.waitForExit(20 * pace.patience);
    // A press lost on a slow frame leaves the game running: closing the window quits it
    // the same way, through the whole shutdown.
    if (status < 0) {
        game.closeWindow();
        status = game.waitForExit(20 * pace.patience);
    }
    if (status != 0) return "the game did not quit cleanly (status " + std::to_string(status) + ")";
    return "";
}
