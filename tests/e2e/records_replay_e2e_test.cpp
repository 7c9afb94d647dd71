// A recorded game replayed as a person replays it, in the built game under Xvfb: the Records
// page and its list of games opened by mouse or by keyboard, a game of more than 30 moves chosen
// on the list's second page, stepped forward by the arrow and the "Next move" item and back by
// the arrow and the "Previous move" item, its start and end shown by Home and End, each board
// read from the window's pixels and compared with the record replayed by the rules; then "Play
// from here", one drop and the game quit, whose new record holds the replayed moves, the drop
// and the right side to move. The pages and the replay are kept as screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/game_screen_parts.h"
#include "rules/game_records.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/game/game_test_support.h"
#include "tests/main_menu/menu_window.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"

namespace {

struct Spot {
    int x = 0, y = 0;
};

using Case = PersonAndWindow;

// The main page's "Records", the records page's "Games played", the list's "Next page" and the
// items of the replay and of the game that follows it, by position.
constexpr int32_t kRecordsItem = 6;
constexpr int32_t kGamesListItem = 9;
constexpr int32_t kNextPageItem = 1 + kRecordedGamesPerPage;
constexpr int32_t kNextMoveItem = 1;
constexpr int32_t kPreviousMoveItem = 2;
constexpr int32_t kPlayFromHereItem = 5;
constexpr int32_t kQuitGameItem = 6;
// The games newer than the long one: it is the second game of the list's second page.
constexpr int32_t kLongGamePlace = kRecordedGamesPerPage + 1;
// The level the long game was played at: quick answers after "Play from here".
constexpr int32_t kLongGameLevel = 2;
// The steps taken back from the end before playing on, one more where the person would not be
// the next to move.
constexpr int32_t kStepsBack = 4;
// A sphere's fall or flight on a busy machine's slow frames.
constexpr double kBoardSeconds = 20.0;

// The short games recorded after the long one, oldest first.
const char* const kNewerGames =
    "2026-12-01T09:00:05 1p 0 1 aebfcgd win1 2\n"
    "2026-12-01T09:01:05 1p 0 1 aebfcgmh win2 0\n"
    "damaged line\n"
    "2026-12-01T09:02:05 1p 0 1 aebfcgd win1 0\n"
    "2026-12-01T09:03:05 1p 5 1 ab quit 0\n"
    "2026-12-01T09:04:05 2p - 1 aebfcgd win1 0\n"
    "2026-12-01T09:05:05 2p - 2 aebfcgd win2 3\n"
    "2026-12-01T09:06:05 1p 3 2 eafbgcmd win1 0\n"
    "2026-12-01T09:07:05 1p 4 2 aebfcgd win2 0\n"
    "2026-12-01T09:08:05 2p - 1 ab quit 0\n";

BoardState afterDrop(BoardState board, int32_t player, int32_t peg) {
    dropSphere(&board, player, peg % 4, peg / 4, nullptr);
    return board;
}

// The drawn game's moves from 30 on, until the side to move can complete a line: that move ends
// the game, a win of more than 30 moves against the computer that the person began.
bool longGame(GameRecord* record) {
    BoardState board;
    clearBoard(&board);
    int32_t player = 1;
    for (int32_t move = 0; kDrawnGame[move] != '\0'; move++) {
        if (move >= 30) {
            for (int32_t peg = 0; peg < kPegCount; peg++) {
                if (isPegFull(&board, peg % 4, peg / 4)) continue;
                const BoardState won = afterDrop(board, player, peg);
                if (findWins(&won) == 0) continue;
                if (!recordFromBoard(&won, GameKind::onePlayer, kLongGameLevel, 1, 0, record))
                    return false;
                std::strcpy(record->date, "2026-11-30T20:15:00");
                return true;
            }
        }
        board = afterDrop(board, player, hexPeg(kDrawnGame[move]));
        player = 3 - player;
    }
    return false;
}

std::string recordLine(const GameRecord& record) {
    char line[kRecordLineCapacity + 2];
    return formatGameRecord(record, line, sizeof line) ? line : "";
}

BoardState recordedPosition(const GameRecord& record, int32_t shown) {
    BoardState board;
    clearBoard(&board);
    replayGameRecordTo(record, shown, &board);
    return board;
}

// ---- reading the board from the window ----

// Where each cell's sphere shows at the game's camera, and whether it can be read there: the box
// at its middle meets no other cell's sphere, in front or behind.
struct CellView {
    PixelBox box;
    Vec2 centre;
    float radius;
    bool readable;
};
struct BoardView {
    CellView cells[kCellCount];
    int readable = 0;
};

BoardCell cellAt(int32_t index) { return {index % 4, (index / 4) % 4, index / 16}; }

BoardView boardView(int32_t width, int32_t height) {
    Mat4 camera;
    sceneCameraMatrix(&camera, sceneElevation(), sceneAzimuth());
    // The camera's right in board units, as long as a sphere's radius.
    const float radius = 0.5f * (restingHeight(1) - restingHeight(0));
    const Vec3 right{camera.m[0] * radius, camera.m[4] * radius, camera.m[8] * radius};
    Vec2 centres[kCellCount];
    float radii[kCellCount];
    for (int32_t cell = 0; cell < kCellCount; cell++) {
        const Vec3 at = cellCentre(cellAt(cell));
        const Vec3 side{at.x + right.x, at.y + right.y, at.z + right.z};
        Vec2 edge{};
        projectBoardPoint(&at, width, height, sceneElevation(), sceneAzimuth(), &centres[cell]);
        projectBoardPoint(&side, width, height, sceneElevation(), sceneAzimuth(), &edge);
        radii[cell] = std::hypot(edge.x - centres[cell].x, edge.y - centres[cell].y);
    }
    BoardView view;
    for (int32_t cell = 0; cell < kCellCount; cell++) {
        // A box half the sphere across, clear of its rim.
        const int half = std::max(1, int(radii[cell] * 0.35f));
        view.cells[cell].box = {int(centres[cell].x) - half, int(centres[cell].y) - half, 2 * half,
                                2 * half};
        view.cells[cell].centre = centres[cell];
        view.cells[cell].radius = radii[cell];
        bool clear = true;
        for (int32_t other = 0; other < kCellCount && clear; other++) {
            if (other == cell) continue;
            const float apart =
                std::hypot(centres[other].x - centres[cell].x, centres[other].y - centres[cell].y);
            clear = apart > radii[other] + 1.5f * float(half);
        }
        view.cells[cell].readable = clear;
        if (clear) view.readable++;
    }
    return view;
}

// What the window shows on one cell: its empty look (taken on the empty board), or a sphere of
// either player, whichever the box's colour is nearest.
struct Looks {
    AverageColour empty[kCellCount];
    AverageColour players[2];
};

int32_t shownOwner(const Looks& looks, int32_t cell, const AverageColour& seen) {
    int32_t owner = 0;
    int best = colourDistance(seen, looks.empty[cell]);
    for (int32_t player = 1; player <= 2; player++) {
        const int distance = colourDistance(seen, looks.players[player - 1]);
        if (distance < best) {
            best = distance;
            owner = player;
        }
    }
    return owner;
}

int32_t ownerOf(const BoardState& board, int32_t cell) {
    const BoardCell at = cellAt(cell);
    return board.occupancy[at.x][at.y][at.h];
}

bool onBoard(const BoardCell& c) {
    return c.x >= 0 && c.x < kBoardSize && c.y >= 0 && c.y < kBoardSize && c.h >= 0 &&
           c.h < kBoardSize;
}

int32_t cellIndex(const BoardCell& c) { return c.x + 4 * c.y + 16 * c.h; }

// The cells at the ends of each line the newest sphere completed: the won line's rod runs
// between them, in front of the empty cells it passes.
std::vector<std::pair<int32_t, int32_t>> wonLineEnds(const BoardState& board) {
    std::vector<std::pair<int32_t, int32_t>> ends;
    const uint16_t wins = findWins(&board);
    BoardCell last{};
    int32_t owner = 0;
    if (!lastMove(&board, &last, &owner)) return ends;
    for (int32_t d = 0; d < kDirectionCount; d++) {
        if (!(wins & (1u << d))) continue;
        const BoardDirection& step = kBoardDirections[d];
        BoardCell from = last, to = last;
        while (onBoard({from.x - step.dx, from.y - step.dy, from.h - step.dh}))
            from = {from.x - step.dx, from.y - step.dy, from.h - step.dh};
        while (onBoard({to.x + step.dx, to.y + step.dy, to.h + step.dh}))
            to = {to.x + step.dx, to.y + step.dy, to.h + step.dh};
        ends.push_back({cellIndex(from), cellIndex(to)});
    }
    return ends;
}

// Whether a won line's rod, which reaches a little beyond its end spheres, crosses the cell.
bool underARod(const BoardView& view, const std::vector<std::pair<int32_t, int32_t>>& rods,
               int32_t cell) {
    const CellView& v = view.cells[cell];
    for (const auto& [from, to] : rods) {
        const Vec2 a = view.cells[from].centre, b = view.cells[to].centre;
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = std::max(dx * dx + dy * dy, 1.0f);
        const float t =
            std::clamp(((v.centre.x - a.x) * dx + (v.centre.y - a.y) * dy) / length2, -0.3f, 1.3f);
        const float apart = std::hypot(a.x + t * dx - v.centre.x, a.y + t * dy - v.centre.y);
        if (apart < v.radius + float(v.box.width)) return true;
    }
    return false;
}

// Whether the cell is where the peg's next sphere would rest: where the replay may show the
// ghost of a better move than the one recorded.
bool nextOnItsPeg(const BoardState& board, int32_t cell) {
    const BoardCell at = cellAt(cell);
    return board.occupancy[at.x][at.y][at.h] == 0 &&
           (at.h == 0 || board.occupancy[at.x][at.y][at.h - 1] != 0);
}

// The readable cells whose shown owner differs from the board's, as "cell:shown/wanted"; an
// empty cell behind a won line's rod, or where a better move's ghost may show, is not read.
std::string differences(const BoardView& view, const Looks& looks, const WindowPicture& picture,
                        const BoardState& board) {
    std::string found;
    const std::vector<std::pair<int32_t, int32_t>> rods = wonLineEnds(board);
    for (int32_t cell = 0; cell < kCellCount; cell++) {
        const CellView& v = view.cells[cell];
        if (!v.readable) continue;
        if (ownerOf(board, cell) == 0 && (underARod(view, rods, cell) || nextOnItsPeg(board, cell)))
            continue;
        const int32_t shown =
            shownOwner(looks, cell, picture.mean(v.box.x, v.box.y, v.box.width, v.box.height));
        if (shown != ownerOf(board, cell))
            found += " " + std::to_string(cell) + ":" + std::to_string(shown) + "/" +
                     std::to_string(ownerOf(board, cell));
    }
    return found;
}

// A middle value of each channel, which a few glowing or sparkling spheres do not move.
AverageColour middleColour(std::vector<AverageColour> colours) {
    AverageColour middle;
    if (colours.empty()) return middle;
    const auto channel = [&](int AverageColour::*c) {
        std::nth_element(
            colours.begin(), colours.begin() + colours.size() / 2, colours.end(),
            [&](const AverageColour& a, const AverageColour& b) { return a.*c < b.*c; });
        return colours[colours.size() / 2].*c;
    };
    middle.r = channel(&AverageColour::r);
    middle.g = channel(&AverageColour::g);
    middle.b = channel(&AverageColour::b);
    return middle;
}

// ---- the spots the test clicks ----

struct Spots {
    Spot records, gamesList, nextPage, longGame;  // the main menu's pages
    Spot nextMove, previousMove, playFromHere;    // the replay's items
    Spot quitGame;                                // the game's item after "Play from here"
    Spot pegs[16];
};

Spot centreOf(const MenuItem* item) {
    return item ? Spot{item->x + item->width / 2, item->y + item->height / 2} : Spot{};
}

Spot itemSpot(MainMenuPage page, int32_t index) {
    return centreOf(menuItemAt(mainMenuPageMenu(page), index));
}

// The player's click on the item, as the menu hands it on.
Spot inGameSpot(int32_t index) { return centreOf(menuItemAt(gameScreenState().inGame, index)); }

// Learnt from the game's own layouts in a window of the case's size reading the same records.
Spots learnSpots(const Case& c, const std::string& dataDirectory, const GameRecord& record) {
    Spots spots;
    if (!openMenuTestWindow(c.width, c.height)) return spots;
    {
        WorkingDirectory inside(dataDirectory);
        if (mainMenuEnter()) {
            spots.records = itemSpot(MainMenuPage::main, kRecordsItem);
            spots.gamesList = itemSpot(MainMenuPage::records, kGamesListItem);
            EXPECT_TRUE(activateMenuItem(MainMenuPage::main, kRecordsItem));
            EXPECT_TRUE(activateMenuItem(MainMenuPage::records, kGamesListItem));
            spots.nextPage = itemSpot(MainMenuPage::recordedGames, kNextPageItem);
            EXPECT_TRUE(activateMenuItem(MainMenuPage::recordedGames, kNextPageItem));
            spots.longGame =
                itemSpot(MainMenuPage::recordedGames, 1 + kLongGamePlace % kRecordedGamesPerPage);
            mainMenuLeave();
        }
        if (initMeshList()) {
            if (setupReplay(record) && gameScreenEnter()) {
                spots.nextMove = inGameSpot(kNextMoveItem);
                spots.previousMove = inGameSpot(kPreviousMoveItem);
                spots.playFromHere = inGameSpot(kPlayFromHereItem);
                gameScreenLeave();
            }
            setupGame(1, 2);
            if (gameScreenEnter()) {
                spots.quitGame = inGameSpot(kQuitGameItem);
                gameScreenLeave();
            }
            releaseAllMeshes();
        }
    }
    findPegSpots(c.width, c.height, spots.pegs);
    closeMenuTestWindow();
    return spots;
}

class RecordsReplay : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(longGame(&record));
        ASSERT_GT(record.pegCount, 30);
        game.directory().writeData(kRecordsFile, recordLine(record) + kNewerGames);
        spots = learnSpots(GetParam(), game.directory().dataPath(""), record);
        ASSERT_GT(spots.longGame.x, 0) << "no second page of games";
        ASSERT_GT(spots.playFromHere.x, 0) << "no replay";
        ASSERT_GT(spots.quitGame.x, 0) << "no game after the replay";
        view = boardView(GetParam().width, GetParam().height);
        ASSERT_GE(view.readable, kCellCount / 2) << "too few cells can be seen alone";
    }

    void shoot(const std::string& what) {
        game.screenshot(std::string("e2e_records_") + what + "_" + GetParam().name);
    }
    void pointerAway() { game.movePointer(4, GetParam().height - 4); }
    void clickAt(const Spot& spot) {
        game.click(spot.x, spot.y);
        pointerAway();
    }

    void startAtTheMenu() {
        const Case& c = GetParam();
        game.directory().writeData("settings.cfg",
                                   settingsText({"windowWidth = " + std::to_string(c.width),
                                                 "windowHeight = " + std::to_string(c.height)}));
        game.directory().writeData(
            "pimbo.prefs", std::string("autohelp = 100\nshowthreats = 0\n") + c.preferences);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitUntilLit(0, 0, c.width, c.height, 10)) << "no intro";
        pointerAway();
        game.key("Escape");
        ASSERT_TRUE(game.waitUntilLit(0, 0, c.width, c.height / 4, 10)) << "no menu";
        pause(1.5);  // the fade-in
    }

    void keys(const char* name, int times) {
        for (int i = 0; i < times; i++) game.key(name);
    }

    // Records, Games played, the second page, the long game: by clicks, or by the arrows and
    // Return from the item each page selects first.
    void chooseTheLongGame() {
        if (GetParam().byMouse) {
            clickAt(spots.records);
            shoot("page");
            clickAt(spots.gamesList);
            shoot("games_page1");
            clickAt(spots.nextPage);
            shoot("games_page2");
            clickAt(spots.longGame);
        } else {
            keys("Down", kRecordsItem);
            game.key("Return");
            shoot("page");
            keys("Down", kGamesListItem - 1);
            game.key("Return");
            shoot("games_page1");
            keys("Down", kNextPageItem - 1);
            game.key("Return");
            shoot("games_page2");
            keys("Down", kLongGamePlace % kRecordedGamesPerPage);
            game.key("Return");
        }
        pause(2.0);  // out of the menu and into the game
    }

    // Waits until every readable cell shows what the record's first `shown` moves put there.
    void expectShown(int32_t shown, const std::string& how) {
        const BoardState board = recordedPosition(record, shown);
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoardSeconds);
        std::string wrong = "no window";
        WindowPicture picture;
        while (std::chrono::steady_clock::now() < end && game.running()) {
            if (game.picture(&picture)) wrong = differences(view, looks, picture, board);
            if (wrong.empty()) return;
            pause(0.2);
        }
        ADD_FAILURE() << "after " << how << " the window does not show move " << shown
                      << "; cell:shown/recorded" << wrong;
    }

    // The empty board's look of every cell, and each player's sphere as most of the full
    // board's readable spheres show it.
    void learnLooks() {
        WindowPicture picture;
        ASSERT_TRUE(game.picture(&picture));
        for (int32_t cell = 0; cell < kCellCount; cell++) {
            const PixelBox& b = view.cells[cell].box;
            looks.empty[cell] = picture.mean(b.x, b.y, b.width, b.height);
        }
        game.key("End");
        pause(2.0);
        ASSERT_TRUE(game.picture(&picture));
        shoot("replay_end");
        const BoardState end = recordedPosition(record, record.pegCount);
        std::vector<AverageColour> seen[2];
        for (int32_t cell = 0; cell < kCellCount; cell++) {
            const int32_t owner = ownerOf(end, cell);
            const PixelBox& b = view.cells[cell].box;
            if (owner != 0 && view.cells[cell].readable)
                seen[owner - 1].push_back(picture.mean(b.x, b.y, b.width, b.height));
        }
        for (int32_t player = 0; player < 2; player++) {
            ASSERT_GE(seen[player].size(), 5u) << "player " << player + 1;
            looks.players[player] = middleColour(seen[player]);
        }
        ASSERT_GE(colourDistance(looks.players[0], looks.players[1]), 60)
            << "the two players' spheres look alike";
    }

    PlayedGame game;
    GameRecord record{};
    Spots spots;
    BoardView view;
    Looks looks;
};

TEST_P(RecordsReplay, StepsShowTheRecordedBoardAndPlayFromHereGoesOnFromIt) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAtTheMenu());
    ASSERT_NO_FATAL_FAILURE(chooseTheLongGame());
    shoot("replay_start");

    // The start is the empty board; End shows the whole game at once, Home the empty board.
    ASSERT_NO_FATAL_FAILURE(learnLooks());
    expectShown(record.pegCount, "End");
    game.key("Home");
    expectShown(0, "Home");

    // Forward over every move, by the arrow, and with the mouse every other move by the item.
    // The board is read after every step, before the next: on a busy machine two presses
    // within one of the game's slow frames would count as one.
    for (int32_t shown = 1; shown <= record.pegCount; shown++) {
        const bool byItem = c.byMouse && shown % 2 == 0;
        if (byItem) {
            clickAt(spots.nextMove);
        } else {
            game.key("Right");
        }
        expectShown(shown, byItem ? "Next move" : "Right");
        if (shown == record.pegCount / 2) shoot("replay_middle");
    }
    game.key("Right");
    expectShown(record.pegCount, "Right at the end");
    shoot("replay_won");

    if (!c.byMouse) {
        // Escape leaves for the list's page, the game still selected: Return replays it again.
        game.key("Escape");
        pause(2.0);
        shoot("games_after_replay");
        game.key("Return");
        pause(2.0);
        expectShown(0, "choosing the game again");
        game.key("End");
        expectShown(record.pegCount, "End in the game chosen again");
    }

    // Back a few moves, to a move of the person's (who began) to play, by the arrow and with
    // the mouse once by the item.
    const int32_t from = (record.pegCount - kStepsBack) / 2 * 2;
    for (int32_t shown = record.pegCount - 1; shown >= from; shown--) {
        const bool byItem = c.byMouse && shown == record.pegCount - 2;
        if (byItem) {
            clickAt(spots.previousMove);
        } else {
            game.key("Left");
        }
        expectShown(shown, byItem ? "Previous move" : "Left");
    }
    // Play from here, by its item or from the replay's first item by the keys; the person drops
    // on the first peg that does not end the game, then quits.
    if (c.byMouse) {
        clickAt(spots.playFromHere);
    } else {
        game.key("Tab");
        keys("Down", kPlayFromHereItem - kNextMoveItem);
        game.key("Return");
    }
    pause(1.0);
    const BoardState position = recordedPosition(record, from);
    const auto endsTheGame = [&](int32_t peg) {
        const BoardState after = afterDrop(position, 1, peg);
        return findWins(&after) != 0;
    };
    int32_t drop = 0;
    while (drop < kPegCount && (isPegFull(&position, drop % 4, drop / 4) || endsTheGame(drop)))
        drop++;
    ASSERT_LT(drop, kPegCount);
    clickAt(spots.pegs[drop]);
    pause(2.0);
    shoot("played_on");
    if (c.byMouse) {
        clickAt(spots.quitGame);
    } else {
        game.key("Escape");
    }
    game.key("Up");
    game.key("Return");  // "yes"
    pause(2.0);
    game.closeWindow();
    ASSERT_EQ(game.waitForExit(10), 0);

    // The new record: the replayed moves, then the drop in the person's colour.
    const std::vector<std::string> fields = lastRecord(game.directory().readData(kRecordsFile));
    ASSERT_EQ(fields.size(), 7u) << "no game recorded after the replay";
    const std::string line = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " +
                             fields[4] + " " + fields[5] + " " + fields[6];
    GameRecord played{};
    ASSERT_TRUE(parseGameRecord(line.c_str(), line.size(), &played)) << line;
    EXPECT_EQ(played.kind, GameKind::onePlayer) << line;
    EXPECT_EQ(played.level, kLongGameLevel) << line;
    ASSERT_GT(played.pegCount, from) << line;
    const BoardState replayed = recordedPosition(played, from + 1);
    const BoardState expected = afterDrop(position, 1, drop);
    EXPECT_EQ(std::memcmp(replayed.occupancy, expected.occupancy, sizeof expected.occupancy), 0)
        << line;
}

INSTANTIATE_TEST_SUITE_P(
    PeopleAndWindows, RecordsReplay,
    ::testing::Values(Case{"mouse_640x480_english", 640, 480, "", true},
                      Case{"keyboard_1024x768_deutsch", 1024, 768, "forcelang = deutsch\n", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
