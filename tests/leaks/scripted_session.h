// One scripted session of the built game, played through xdotool as a person would: the
// intro, the menu and each of its pages, a game for two played until player 1 wins, a skin
// change, and quitting from the menu. The leak test runs it under valgrind; the memory
// benchmark runs it for the game's peak resident memory.
#pragma once
#include <string>

#include "tests/e2e/played_game.h"

struct SessionSpot {
    int x = 0, y = 0;
};

// Where the session clicks in a 640 x 480 window, learnt from the menu's own layout and the
// board's picking with the same data and texts as the game's.
struct SessionSpots {
    SessionSpot oneplayer, twoplayers, options, credits;
    SessionSpot atThisComputer;  // the two players' page
    SessionSpot changeSkin, secondSkin;
    SessionSpot pegs[16];
};

// Opens a menu test window of its own for the learning, and closes it again.
bool learnSessionSpots(SessionSpots* spots);

struct SessionPace {
    double hold = 0.4;      // seconds a key or button stays down: longer than one frame
    double patience = 1;    // factor on every wait, for slow runs (valgrind)
    bool wholeGame = true;  // false: only the skin change and one sphere of a game begun and left
};

// Plays the session on a game started by the caller (its window open) and waits for the
// game's end; "" when every step happened, else what went wrong. Screenshots of the won game
// and of the changed skin go to the artifacts for a person to look at.
std::string playScriptedSession(PlayedGame& game, const SessionSpots& spots,
                                const SessionPace& pace);
