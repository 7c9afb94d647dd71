/*
 * Stands in for the board scene with a real BoardState, changed only through the rules' dropSphere
 * and takeBackMove, and counters in FakeScene for tests to inspect. A drop sets framesToLand to
 * fallFrames and each sceneUpdate counts it down, so sceneLanded turns true fallFrames updates
 * after the drop. Take-backs, clearing and placing a position land at once. The person's click
 * waits in clickPeg until the next update consumes it.
 */
#include "tests/game_screen/fake_scene.h"

#include "game/board_scene.h"
#include "rules/board.h"

namespace {

FakeScene scene;
BoardState board;
int32_t framesToLand = 0;  // 0: the newest sphere is down

}  // namespace

FakeScene& fakeScene() { return scene; }

void fakeSceneReset() {
    scene = FakeScene{};
    clearBoard(&board);
    framesToLand = 0;
}

void fakeSceneLandAll() {
    // Updating as player 0 lets no pending click drop, and the cap of 100 ends the loop even if
    // landing never comes.
    for (int i = 0; i < 100 && !sceneLanded(); i++) sceneUpdate(0);
}

bool sceneUpdate(int32_t player, bool allowPointer) {
    scene.updates++;
    scene.lastPlayer = player;
    scene.lastAllowPointer = allowPointer;
    if (framesToLand > 0) framesToLand--;
    const int32_t peg = scene.clickPeg;
    scene.clickPeg = -1;
    // The click is consumed before these checks, so a click refused here is lost rather than kept
    // for a later update.
    if (peg < 0 || player == 0 || !allowPointer || scene.locked) return false;
    return sceneDrop(player, peg & 3, peg >> 2);
}

bool sceneDrop(int32_t player, int32_t x, int32_t y) {
    if (!dropSphere(&board, player, x, y, nullptr)) return false;
    framesToLand = scene.fallFrames;
    return true;
}

bool sceneTakeBack() {
    if (!takeBackMove(&board, nullptr)) return false;
    scene.takeBacks++;
    framesToLand = 0;
    return true;
}

void sceneClearAll() {
    scene.clearAlls++;
    // Takes moves back one at a time until the board is empty.
    while (takeBackMove(&board, nullptr)) {}
    framesToLand = 0;
}

bool scenePlaceAtRest(const BoardState* position) {
    board = *position;
    framesToLand = 0;
    return true;
}

void sceneShowLastMove() { scene.shownMoves++; }

bool sceneFindWins(bool highlight) {
    const bool won = findWins(&board) != 0;
    // A halo is counted only when a line is won and highlighting was asked for.
    if (won && highlight) scene.halos++;
    return won;
}

bool sceneLanded() { return framesToLand == 0; }
void sceneLockInput(bool locked) { scene.locked = locked; }
const BoardState& sceneBoard() { return board; }
int32_t sceneMoveCount() { return board.moveCount; }
bool sceneBoardFull() { return isBoardFull(&board); }
bool sceneBoardEmpty() { return board.moveCount == 0; }

bool sceneDropForComputer(void*, int32_t player, int32_t x, int32_t y) {
    return sceneDrop(player, x, y);
}

void scenePulseMarker(int32_t peg, float seconds) {
    // A negative peg or a duration of zero or less clears both the peg and the seconds.
    scene.pulsePeg = peg >= 0 && seconds > 0.0f ? peg : -1;
    scene.pulseSeconds = scene.pulsePeg >= 0 ? seconds : 0.0f;
}

void sceneShowAdvice(int32_t cell, int32_t player) {
    // An out-of-range cell or a player other than 1 or 2 clears the advice instead of storing it.
    const bool valid = cell >= 0 && cell < kCellCount && (player == 1 || player == 2);
    scene.adviceCell = valid ? cell : -1;
    scene.advicePlayer = valid ? player : 0;
}
