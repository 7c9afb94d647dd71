// A puzzle played as a person plays it, in the built game under Xvfb: the Puzzles page opened
// from the main menu by mouse or by keyboard, a tier's page, a 2-move puzzle's position, a drop
// that lets the win slip taken back, the winning drops against the defence,
// and the solve kept in puzzles_solved.txt with its one try, never in the records; then back to
// the puzzles. Screenshots of the pages and of the puzzle in play are kept for people to look
// at, at two window sizes and in two languages.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "game/game_screen_parts.h"
#include "game/puzzle_list.h"
#include "rules/puzzles.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "tests/e2e/peg_spots.h"
#include "tests/e2e/played_game.h"
#include "tests/main_menu/menu_window.h"
#include "tests/puzzles/sample_puzzles.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"

namespace {

struct Spot {
    int x = 0, y = 0;
};

using Case = PersonAndWindow;

// Where the items the test clicks land, learnt from the game's own layouts in a window of the
// case's size reading the same puzzle file, and where each peg picks.
struct Spots {
    Spot puzzles;        // the main page's item
    Spot firstTier;      // "2 moves" on the tiers page
    Spot firstPuzzle;    // the tier's first puzzle
    Spot backToPuzzles;  // the in-game menu's item in a puzzle
    Spot pegs[16];
};

constexpr int32_t kPuzzlesItem = 5;
constexpr int32_t kFirstTierItem = 2;  // after the heading and the puzzle of the day
constexpr int32_t kFirstPuzzleItem = 1;
constexpr int32_t kBackToPuzzlesItem = 6;  // a puzzle has no "Redo move"
// A sphere's fall, a take-back's flight and the defence's answer, on a busy machine's slow
// frames.
constexpr double kBoardSeconds = 30.0;

Spot centreOf(const MenuItem* item) {
    return item ? Spot{item->x + item->width / 2, item->y + item->height / 2} : Spot{};
}

Spot itemSpot(MainMenuPage page, int32_t index) {
    return centreOf(menuItemAt(mainMenuPageMenu(page), index));
}

Spots learnSpots(const Case& c, const std::string& dataDirectory) {
    Spots spots;
    if (!openMenuTestWindow(c.width, c.height)) return spots;
    {
        WorkingDirectory inside(dataDirectory);  // the puzzle file the game reads
        if (mainMenuEnter()) {
            spots.puzzles = itemSpot(MainMenuPage::main, kPuzzlesItem);
            spots.firstTier = itemSpot(MainMenuPage::puzzleTiers, kFirstTierItem);
            spots.firstPuzzle = itemSpot(MainMenuPage::puzzles, kFirstPuzzleItem);
            mainMenuLeave();
        }
        if (initMeshList()) {
            setupPuzzle(puzzleListOfTier(0, 0));
            if (gameScreenEnter()) {
                spots.backToPuzzles =
                    centreOf(menuItemAt(gameScreenState().inGame, kBackToPuzzlesItem));
                gameScreenLeave();
            }
            releaseAllMeshes();
        }
    }
    findPegSpots(c.width, c.height, spots.pegs);
    closeMenuTestWindow();
    return spots;
}

int32_t landingLevel(const BoardState& board, int32_t peg) {
    int32_t level = 0;
    while (level < kBoardSize && board.occupancy[peg % 4][peg / 4][level] != 0) level++;
    return level;
}

BoardState afterDrop(BoardState board, int32_t player, int32_t peg) {
    dropSphere(&board, player, peg % 4, peg / 4, nullptr);
    return board;
}

// The person's drops: one that lets the win slip (the lowest such peg), then the fastest win
// against the longest defence, as the game judges them.
struct Plan {
    int32_t slip = -1;
    int32_t wins[2] = {-1, -1};
};

Plan planOf(const Puzzle& puzzle) {
    Plan plan;
    BoardState position;
    if (!puzzlePosition(puzzle, &position)) return plan;
    for (int32_t peg = 0; peg < kPegCount && plan.slip < 0; peg++) {
        if (landingLevel(position, peg) >= kBoardSize) continue;
        const BoardState tried = afterDrop(position, puzzle.side, peg);
        if (judgePuzzleDrop(&tried, puzzle.side, 2) == PuzzleDrop::slipped) {
            plan.slip = peg;
        }
    }
    plan.wins[0] = puzzleHintPeg(&position, puzzle.side, 2);
    const BoardState kept = afterDrop(position, puzzle.side, plan.wins[0]);
    const BoardState answered =
        afterDrop(kept, 3 - puzzle.side, puzzleDefence(&kept, puzzle.side, 2));
    plan.wins[1] = puzzleHintPeg(&answered, puzzle.side, 1);
    return plan;
}

class PuzzlePlay : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        game.directory().writeData(kPuzzlesFile, kSamplePuzzles);
        std::vector<Puzzle> puzzles;
        ASSERT_EQ(
            readPuzzleFile(game.directory().dataPath(kPuzzlesFile).c_str(), &puzzles, nullptr),
            PuzzleFileStatus::read);
        puzzle = puzzles[size_t(puzzlesOfTier(puzzles, 0).front())];
        plan = planOf(puzzle);
        ASSERT_GE(plan.slip, 0);
        ASSERT_GE(plan.wins[1], 0);
        spots = learnSpots(GetParam(), game.directory().dataPath(""));
        ASSERT_GT(spots.firstPuzzle.x, 0) << "no puzzles page";
        ASSERT_GT(spots.backToPuzzles.x, 0) << "no in-game menu in a puzzle";
    }

    void shoot(const std::string& what) {
        game.screenshot(std::string("e2e_puzzle_") + what + "_" + GetParam().name);
    }
    void pointerAway() { game.movePointer(4, GetParam().height - 4); }

    // Drops on the peg as soon as the board takes a drop there: its ring shows.
    void dropOn(int32_t peg) {
        const PixelBox ring = pegRingBox(peg, GetParam().width, GetParam().height);
        pointerAway();
        const AverageColour without = game.shownColour(ring.x, ring.y, ring.width, ring.height);
        game.movePointer(spots.pegs[peg].x, spots.pegs[peg].y);
        ASSERT_TRUE(game.waitUntilShows(
            ring.x, ring.y, ring.width, ring.height,
            [&](const AverageColour& now) {
                return colourDistance(without, now) >= kPegRingChange;
            },
            kBoardSeconds))
            << "the board takes no drop on " << peg;
        game.click(spots.pegs[peg].x, spots.pegs[peg].y);
        pointerAway();
    }

    std::string waitForData(const std::string& name) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kBoardSeconds);
        std::string text;
        while (text.empty() && std::chrono::steady_clock::now() < end && game.running()) {
            text = game.directory().readData(name);
            if (text.empty()) pause(0.2);
        }
        return text;
    }

    void openTheFirstPuzzle() {
        if (GetParam().byMouse) {
            game.click(spots.puzzles.x, spots.puzzles.y);
            shoot("tiers");
            game.click(spots.firstTier.x, spots.firstTier.y);
            shoot("tier");
            game.click(spots.firstPuzzle.x, spots.firstPuzzle.y);
            return;
        }
        for (int i = 0; i < kPuzzlesItem; i++) game.key("Down");
        game.key("Return");
        shoot("tiers");
        game.key("Down");  // from the puzzle of the day to "2 moves"
        game.key("Return");
        shoot("tier");
        game.key("Return");  // the tier's first puzzle, selected
    }

    PlayedGame game;
    Puzzle puzzle{};
    Plan plan;
    Spots spots;
};

TEST_P(PuzzlePlay, ASlipIsTakenBackAndTheWinIsKeptAsSolved) {
    const Case& c = GetParam();
    game.directory().writeData("settings.cfg",
                               settingsText({"windowWidth = " + std::to_string(c.width),
                                             "windowHeight = " + std::to_string(c.height)}));
    game.directory().writeData("pimbo.prefs", std::string("autohelp = 100\n") + c.preferences);
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitUntilLit(0, 0, c.width, c.height, 10)) << "no intro";
    pointerAway();
    game.key("Escape");
    ASSERT_TRUE(game.waitUntilLit(0, 0, c.width, c.height / 4, 10)) << "no menu";
    pause(1.5);  // the fade-in
    openTheFirstPuzzle();
    pointerAway();
    pause(3.0);  // out of the menu and into the game
    shoot("start");

    // The drop that lets the win slip is taken back with its message, counted as the one try
    // the solved line keeps; the winning drops then win from the puzzle's own position.
    ASSERT_NO_FATAL_FAILURE(dropOn(plan.slip));
    pause(2.0);
    shoot("slip");

    for (int32_t peg : plan.wins) ASSERT_NO_FATAL_FAILURE(dropOn(peg));
    char letters[kCellCount + 1];
    puzzleMoveLetters(puzzle, letters);
    EXPECT_EQ(waitForData(kPuzzlesSolvedFile),
              std::string(letters) + " " + std::to_string(puzzle.side) + " 1 0\n");
    pause(1.0);
    shoot("solved");
    EXPECT_EQ(game.directory().readData("records.txt"), "") << "a puzzle went into the records";

    game.click(spots.backToPuzzles.x, spots.backToPuzzles.y);
    pause(2.0);
    shoot("tier_solved");
    ASSERT_TRUE(game.running());
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(10), 0);
}

INSTANTIATE_TEST_SUITE_P(PeopleAndWindows, PuzzlePlay,
                         ::testing::Values(Case{"mouse_640x480_english", 640, 480, "", true},
                                           Case{"keyboard_1024x768_francais", 1024, 768,
                                                "forcelang = francais\n", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
