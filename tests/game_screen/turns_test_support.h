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
