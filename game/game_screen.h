// The game screen: one person against the computer, or two people at one machine, on the
// board scene. It decides whose turn it is, asks the computer for its moves, recognises and
// celebrates the end of a game, shows the status banner, the in-game menu with its
// confirmations and the first-time help, and draws the skin's background behind the board.
// Lives from gameScreenEnter to gameScreenLeave; the main menu sets up the kind of game first.
#pragma once
#include <cstdint>

#include "shell/frame_loop.h"

// computerPlayer 0 sets up a game for two people, 2 a game against the computer; the first
// game of the visit is begun by player 1 (the person against the computer).
void setupGame(int32_t firstPlayer, int32_t computerPlayer);
// A game between two machines, once the network session (game/network_session.h) is connected
// and its match is on: localPlayer 1 hosted, 2 joined.
void setupNetworkGame(int32_t localPlayer);
// A puzzle of the puzzle list (game/puzzle_list.h) in place of a game: the person plays its
// side against the longest defence, under no caption. False (nothing
// changes) outside the list.
bool setupPuzzle(int32_t index);
// A recorded game (rules/game_records.h) shown move by move in place of a game, its board
// empty at first; "Play from here" makes the shown position a game of the record's kind, at
// the record's level against the computer. Sets the computer's level. False (nothing
// changes) when the record does not replay.
struct GameRecord;
bool setupReplay(const GameRecord& record);
// True once after a replay was left by its own item or Escape (not after "Play from here"):
// the main menu then opens on the page the replay was chosen from. Taking it clears it.
bool gameScreenTakeReplayReturn();
// The localized level name shown above the board in a game against the computer (copied);
// null for none.
void setLevelCaption(const char* text);

bool gameScreenEnter();
ScreenId gameScreenUpdate();
void gameScreenDraw();
void gameScreenLeave();
// Places the menus again for the window's new size and font (the window was resized).
void gameScreenRelayout();
// The program ends without a display: the game in progress is recorded as abandoned and any
// search stopped, touching no window. Nothing happens outside a visit or a second time.
void gameScreenAbandon();

// Puts the game screen into the frame loop's table.
void registerGameScreen();
