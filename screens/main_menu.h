// The main menu: the skin's background, the bobbing title logo, the skin's decoration, the
// version label and fourteen menu pages on the right (main, credits, level, options, skin, the
// puzzle tiers, a tier's puzzles, the records, one kind of game's figures, the recorded
// games, and the two-player pages: hosting, joining and connecting to a network game). From here the player starts a game against the computer
// or for two, plays a puzzle, changes the look, the volumes and full screen, opens the web
// site, reads the credits or quits. Every page is built by mainMenuEnter and released by
// mainMenuLeave; the logo's angle survives visits.
#pragma once
#include <cstdint>

#include "shell/frame_loop.h"

struct Menu;

// puzzleTiers lists the tiers and the puzzle of the day; puzzles one tier's puzzles, a page at
// a time. records sums up the person's games against each level and the two-player games;
// recordFigures shows one of those in full; recordedGames lists the games, newest first, a
// page at a time.
enum class MainMenuPage : int32_t {
    main = 0,
    credits,
    level,
    options,
    skin,
    puzzleTiers,
    puzzles,
    records,
    recordFigures,
    recordedGames,
    twoPlayers,  // at this computer, or hosting or joining a network game
    host,        // a hosted game waits for the other player
    join,        // the games found on the local network and the typed address
    connecting   // joining: the connection is under way
};
constexpr int32_t mainMenuPageCount = 14;
// Puzzles listed on one page of a tier, and recorded games on one page of the list.
constexpr int32_t kPuzzlesPerPage = 8;
constexpr int32_t kRecordedGamesPerPage = 8;

bool mainMenuEnter();
ScreenId mainMenuUpdate();
void mainMenuDraw();
void mainMenuLeave();
// Lays every page out again for the window's new size and font (the window was resized).
void mainMenuRelayout();

// Puts the main menu into the frame loop's table.
void registerMainMenuScreen();

// What the screen shows, for the tests: the page shown, one page's menu (null outside a
// visit), the logo's angle in degrees and the decoration alive (0 flowers, 1 snow, -1 none).
MainMenuPage mainMenuCurrentPage();
Menu* mainMenuPageMenu(MainMenuPage page);
float mainMenuLogoAngle();
int32_t mainMenuDecoration();

// Where the title logo and the version label land in a window of width x height, in window
// pixels (y downwards): the title's bounds over every bobbing position, and the label's
// anchor (bottom left) and text height.
struct ScreenRect {
    int32_t left, top, right, bottom;
};
struct TitleLogoSizes {
    int32_t part1Width, part1Height;  // the logo pictures; each shadow has its logo's size
    int32_t part2Width, part2Height;
};
ScreenRect titleLogoBounds(const TitleLogoSizes& sizes, int32_t width, int32_t height);
ScreenRect versionLabelBounds(int32_t textWidth, int32_t textHeight, int32_t width, int32_t height);
