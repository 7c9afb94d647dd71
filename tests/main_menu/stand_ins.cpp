/*
 * Records the calls the menu makes into the game, the puzzle list and the decorations in the
 * shared standIns, so tests check counts and arguments instead of running them. Tests reset it and
 * set flowersFail, snowFail or replayLeft to steer what these calls return.
 */
#include "tests/main_menu/stand_ins.h"

#include "game/game_screen.h"
#include "game/puzzle_list.h"
#include "rules/game_records.h"
#include "ui/decorations.h"

StandInCalls standIns;

// One setups counter is shared by game, puzzle, replay and network setups, so a test sees how many
// setups of any kind happened.
void setupGame(int32_t firstPlayer, int32_t computerPlayer) {
    standIns.setups++;
    standIns.firstPlayer = firstPlayer;
    standIns.computerPlayer = computerPlayer;
}

bool setupPuzzle(int32_t index) {
    // An index the puzzle list has no entry for is refused without counting a setup.
    if (!puzzleListAt(index)) return false;
    standIns.setups++;
    standIns.puzzle = index;
    return true;
}

bool setupReplay(const GameRecord& record) {
    char line[kRecordLineCapacity + 2];
    // The record is kept as its formatted line; a record that formats to nothing is refused
    // uncounted.
    if (formatGameRecord(record, line, sizeof line) == 0) return false;
    standIns.setups++;
    standIns.replayed = line;
    return true;
}

bool gameScreenTakeReplayReturn() {
    // Reading the flag clears it, so a second call returns false.
    const bool left = standIns.replayLeft;
    standIns.replayLeft = false;
    return left;
}

void setLevelCaption(const char* text) {
    standIns.captionSet = true;
    standIns.caption = text ? text : "";
}

bool flowersCreate() {
    standIns.flowersCreated++;
    standIns.flowersAlive = !standIns.flowersFail;
    return standIns.flowersAlive;
}
void flowersDestroy() {
    // Counts only a destroy after a successful create, so a failed create or a second destroy is
    // not counted.
    if (standIns.flowersAlive) standIns.flowersDestroyed++;
    standIns.flowersAlive = false;
}
void arrangeMenuFlowers() { standIns.flowersArranged++; }
void flowersUpdate() { standIns.flowersUpdated++; }
void flowersDraw() { standIns.flowersDrawn++; }

bool snowCreate() {
    standIns.snowCreated++;
    standIns.snowAlive = !standIns.snowFail;
    return standIns.snowAlive;
}
void snowDestroy() {
    if (standIns.snowAlive) standIns.snowDestroyed++;
    standIns.snowAlive = false;
}
void snowUpdate() { standIns.snowUpdated++; }
void snowDraw() { standIns.snowDrawn++; }

void setupNetworkGame(int32_t localPlayer) {
    standIns.setups++;
    standIns.networkPlayer = localPlayer;
}
