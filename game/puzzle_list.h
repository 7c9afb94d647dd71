// The puzzles the person may play: the list read from "puzzles.txt" in the data directory, the
// solved marks of "puzzles_solved.txt" in the data home (one line added for each puzzle solved
// the first time), the puzzle chosen for the game screen, and the wish to come back to the
// puzzles page from it. Main thread only; lives for the whole run.
#pragma once
#include <cstdint>

#include "rules/puzzles.h"

// Reads both files again (each visit of the puzzles pages); the status of the puzzle list.
PuzzleFileStatus puzzleListLoad();
PuzzleFileStatus puzzleListStatus();
int32_t puzzleListCount();
const Puzzle* puzzleListAt(int32_t index);  // null outside the list
bool puzzleListSolved(int32_t index);
// One tier's puzzles in list order: the index in the list of its n-th (from 0), -1 outside.
int32_t puzzleListTierCount(int32_t tier);
int32_t puzzleListOfTier(int32_t tier, int32_t n);
int32_t puzzleListTierSolved(int32_t tier);
// The place of a list index within its tier (from 0), -1 outside the list.
int32_t puzzleListPlaceInTier(int32_t index);
// The puzzle after index in list order, the first after the last; -1 without puzzles.
int32_t puzzleListNext(int32_t index);
// Marks the puzzle solved and, the first time, adds its line to the solved file; a line that
// cannot be written is reported and costs only itself.
void puzzleListMarkSolved(int32_t index, int32_t tries, int32_t hints);

// The main menu opens on the puzzles page after a puzzle asked for it; asking again clears it.
void puzzleListAskForPage(bool wanted);
bool puzzleListPageWanted();
