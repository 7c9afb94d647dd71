// Frame-by-frame driving of the turn logic on the stand-in scene, shared by the turn tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/game_records.h"

// One frame with the pointer free and no menu activation; true when a sphere dropped.
bool playFrame(bool menuTookInput = false, bool pointerFree = true);
// Runs frames until the newest sphere has landed and the turn has ended (at most 200).
void settle();
// A simple person's move on board: a peg that wins for person, else one that blocks the
// other side's win, else the first peg with room counted from a start that turn moves on.
int32_t greedyPeg(const BoardState& board, int32_t person, int32_t turn);
// The owner of the sphere at position i of the board's history (0 for none).
int32_t ownerOfMove(const BoardState& board, int32_t i);
// The good lines of a records file in order; *skipped (may be null) counts the damaged ones.
std::vector<GameRecord> recordedGames(const std::string& path, int32_t* skipped = nullptr);

// The record of a game played on the given pegs from firstPlayer on, then (when finishWithWin)
// on greedy pegs of both sides until a line or a full board; its outcome is what the board
// shows. False when a peg is full or the record cannot be made.
bool recordOfPegs(const std::vector<int32_t>& pegs, int32_t firstPlayer, GameKind kind,
                  int32_t level, bool finishWithWin, GameRecord* record);
// The pegs of the drawn game of the game tests (rules/board), the first count of them.
std::vector<int32_t> drawnGamePegs(int32_t count);
// The position after the first shown moves of record, as the rules replay them.
BoardState recordedPosition(const GameRecord& record, int32_t shown);
// The same spheres, put there by the same moves; a take-back leaves its move's old entry in the
// history behind the count, which this ignores.
bool samePosition(const BoardState& a, const BoardState& b);
