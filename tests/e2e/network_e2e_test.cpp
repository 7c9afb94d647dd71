// Network play as two people play it: two games on one display, side by side, inside a network
// namespace of their own. One hosts, the other joins by the address typed in; a whole
// game is played by clicks to a win, with one undo declined and one accepted; the joining game
// is killed mid-game and started again, and the game goes on from the same position; a new
// game follows, and leaving it tells the other side. Both records files end with the same game.
// And a hosted game shows in the join list of a second game on the same machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/network_session.h"
#include "rules/game_records.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Spot {
    int x = 0, y = 0;
};
Spot pegs[16];
PixelBox rings[16];  // where each peg's ring shows once the board takes a drop on it
// How long a drop may take to be allowed: the sphere before must reach this board and land,
// on a busy machine's slow frames.
constexpr double kReadySeconds = 40.0;

// The two windows' places on the display.
constexpr int kHostLeft = 0, kGuestLeft = 640;

void startInTheMenu(PlayedGame& game, int left, const std::string& prefs) {
    game.directory().writeData("pimbo.prefs", prefs);
    ASSERT_TRUE(game.start());
    game.moveWindow(left, 0);
    ASSERT_TRUE(game.waitUntilLit(0, 200, kWidth, 80, 20)) << "no intro";
    game.movePointer(4, 4);
    game.key("Escape");
    ASSERT_TRUE(game.waitUntilLit(0, 0, kWidth, 100, 20)) << "no menu";
    pause(1.0);
}

// Main menu -> Two players -> Host a network game.
void host(PlayedGame& game) {
    for (const char* key : {"Down", "Return", "Down", "Return"}) game.key(key);
}

// Main menu -> Two players -> Join a network game, the host's address typed into the field,
// then Return on the field: the next item after the game found on the local network, which
// comes first once heard.
void joinByTypedAddress(PlayedGame& game) {
    for (const char* key : {"Down", "Return", "Down", "Down", "Return"}) game.key(key);
    game.type("127.0.0.1");
    pause(3.0);
    game.key("Down");
    game.key("Return");
}

// The in-game menu by keys: Tab gives it the keys on its first item (Show last move); "Undo
// move" is two down, "New game" three.
void chooseInGame(PlayedGame& game, int down) {
    game.key("Tab");
    for (int i = 0; i < down; ++i) game.key("Down");
    game.key("Return");
    game.key("Tab");
}

// Drops on peg as soon as the board takes it: the ring round the peg's foot shows under the
// pointer only on the local player's turn, once every sphere before has landed here.
void drop(PlayedGame& game, int peg) {
    const PixelBox& ring = rings[peg];
    game.movePointer(4, kHeight - 4);
    // The look without the ring, once it holds still: a screen fading in is no ring.
    AverageColour without = game.shownColour(ring.x, ring.y, ring.width, ring.height);
    for (int look = 0; look < 60; look++) {
        pause(0.5);
        const AverageColour now = game.shownColour(ring.x, ring.y, ring.width, ring.height);
        const bool still = colourDistance(without, now) < 4;
        without = now;
        if (still) break;
    }
    game.movePointer(pegs[peg].x, pegs[peg].y);
    ASSERT_TRUE(game.waitUntilShows(
        ring.x, ring.y, ring.width, ring.height,
        [&](const AverageColour& now) { return colourDistance(without, now) >= kPegRingChange; },
        kReadySeconds))
        << "the board never took a drop on peg " << peg;
    game.click(pegs[peg].x, pegs[peg].y);
    game.movePointer(4, kHeight - 4);
}

std::vector<std::string> fieldsOf(const std::vector<std::string>& record) {
    // Date and the local player differ between the two machines; the rest is the game.
    std::vector<std::string> game = record;
    if (game.size() == 7) game.erase(game.begin() + 2), game.erase(game.begin());
    return game;
}

class NetworkEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(openMenuTestWindow(kWidth, kHeight));
        findPegSpots(kWidth, kHeight, pegs);
        for (int32_t peg = 0; peg < 16; peg++) rings[peg] = pegRingBox(peg, kWidth, kHeight);
        closeMenuTestWindow();
        ASSERT_GT(pegs[0].x, 0);
        ASSERT_GT(pegs[15].x, 0);
    }
};

TEST_F(NetworkEndToEnd, AWholeMatchWithUndosAReturnAfterACrashAndANewGame) {
    PlayedGame hostGame, guestGame;
    hostGame.shareDisplay();
    guestGame.shareDisplay();
    const std::string prefs = "autohelp = 100\n";
    ASSERT_NO_FATAL_FAILURE(startInTheMenu(hostGame, kHostLeft, prefs));
    ASSERT_NO_FATAL_FAILURE(startInTheMenu(guestGame, kGuestLeft, prefs));
    host(hostGame);
    pause(1.0);
    hostGame.screenshot("e2e_network_host_waits");
    joinByTypedAddress(guestGame);
    hostGame.screenshot("e2e_network_host_game");
    guestGame.screenshot("e2e_network_guest_game");

    // The host plays the first colour: pegs 0, 1, 2, 3 make its row; the guest plays 4, 5, 6.
    drop(hostGame, 0);
    drop(guestGame, 4);
    drop(hostGame, 1);
    pause(2.5);  // the sphere reaches the guest's board
    // The guest asks to take back the host's sphere: declined (Return answers no), then
    // accepted (yes is one up).
    chooseInGame(guestGame, 2);
    pause(2.0);
    hostGame.screenshot("e2e_network_undo_asked");
    hostGame.key("Return");
    pause(1.5);
    chooseInGame(guestGame, 2);
    pause(2.0);
    hostGame.key("Up");
    hostGame.key("Return");
    pause(2.0);
    drop(hostGame, 1);
    drop(guestGame, 5);
    drop(hostGame, 2);
    // The guest's game is killed before its move, and started again: it joins afresh and
    // takes the host's game as it stands.
    ASSERT_NE(guestGame.directory().readData(kNetRejoinFile), "") << "nothing kept to rejoin";
    guestGame.kill();
    pause(2.0);
    hostGame.screenshot("e2e_network_host_waits_for_return");
    // Its folder again, with its records and the match's token. The waiting host is announced
    // again: it is listed first on the join page, selected, and chosen there.
    PlayedGame& back = guestGame;
    ASSERT_NO_FATAL_FAILURE(startInTheMenu(back, kGuestLeft, prefs));
    for (const char* key : {"Down", "Return", "Down", "Down", "Return"}) back.key(key);
    pause(4.0);
    back.screenshot("e2e_network_join_list_on_return");
    back.key("Return");
    back.screenshot("e2e_network_guest_back");
    drop(back, 6);
    drop(hostGame, 3);  // the host's row: a win
    pause(3.0);         // the win lands and is recorded on both machines
    hostGame.screenshot("e2e_network_host_won");
    back.screenshot("e2e_network_guest_lost");

    const std::vector<std::string> hosted = lastRecord(hostGame.directory().readData(kRecordsFile));
    const std::vector<std::string> joined = lastRecord(back.directory().readData(kRecordsFile));
    ASSERT_EQ(hosted.size(), 7u);
    ASSERT_EQ(joined.size(), 7u);
    EXPECT_EQ(hosted[1], "net");
    EXPECT_EQ(hosted[2], "1");
    EXPECT_EQ(joined[2], "2");
    EXPECT_EQ(hosted[4], "aebfcgd");
    EXPECT_EQ(hosted[5], "win1");
    EXPECT_EQ(fieldsOf(hosted), fieldsOf(joined));

    // A new game after the win needs nobody's leave; the guest begins it.
    chooseInGame(hostGame, 3);
    pause(2.0);
    drop(back, 9);
    // The host leaves: its question answered yes; the guest is told and returns to the menu.
    hostGame.key("Escape");
    hostGame.key("Up");
    hostGame.key("Return");
    pause(3.0);
    back.screenshot("e2e_network_guest_told");
    back.key("Return");
    ASSERT_TRUE(back.waitUntilLit(0, 0, kWidth, 100, 20));
    const std::vector<std::string> left = lastRecord(back.directory().readData(kRecordsFile));
    ASSERT_EQ(left.size(), 7u);
    EXPECT_EQ(left[4], "j");
    EXPECT_EQ(left[5], "quit");
    EXPECT_FALSE(back.directory().exists("Data/" + std::string(kNetRejoinFile)))
        << "a match that ended is kept to rejoin";
    hostGame.key("Escape");
    back.key("Escape");
    EXPECT_EQ(hostGame.waitForExit(10), 0);
    EXPECT_EQ(back.waitForExit(10), 0);
}

// A hosted game shows in the join list of a second game on the same machine.
TEST_F(NetworkEndToEnd, AHostedGameShowsInTheJoinList) {
    PlayedGame hostGame, guestGame;
    hostGame.shareDisplay();
    guestGame.shareDisplay();
    ASSERT_NO_FATAL_FAILURE(startInTheMenu(hostGame, kHostLeft, "autohelp = 100\n"));
    ASSERT_NO_FATAL_FAILURE(startInTheMenu(guestGame, kGuestLeft, "autohelp = 100\n"));
    for (const char* key : {"Down", "Return", "Down", "Down", "Return"}) guestGame.key(key);
    const AverageColour menuSky = hostGame.shownColour(0, 0, kWidth, 100);
    host(hostGame);
    // Within seconds the announcement lists the game first on the join page, selected:
    // choosing it begins the game on the host's screen.
    pause(4.0);
    guestGame.screenshot("e2e_network_join_list");
    guestGame.key("Return");
    EXPECT_TRUE(hostGame.waitUntilShows(
        0, 0, kWidth, 100,
        [&](const AverageColour& now) { return colourDistance(now, menuSky) > 40; }, 20))
        << "the listed game was not joined";
    hostGame.screenshot("e2e_network_joined_from_list");
    hostGame.key("Escape");
    hostGame.key("Up");
    hostGame.key("Return");
}

}  // namespace
