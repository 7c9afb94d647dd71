/*
 * Helpers that drive the turn logic frame by frame and build boards and game records for the turn
 * tests. playFrame and settle step turnsFrame, the latter until sceneLanded. greedyPeg plays a
 * simple side, and recordOfPegs uses it with dropSphere to finish a game before recordFromBoard
 * turns the board into a record. recordedPosition replays a record onto a cleared board, and
 * samePosition compares two boards move by move. A peg number holds x in its low two bits and y
 * above them, so peg 6 is x 2, y 1.
 */
#include "tests/game_screen/turns_test_support.h"

#include <cstring>
#include <initializer_list>

#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "tests/game/game_test_support.h"

bool playFrame(bool menuTookInput, bool pointerFree) {
    return turnsFrame(menuTookInput, pointerFree);
}

void settle() {
    // The cap of 200 frames keeps a scene that never lands from hanging the test; the frame after
    // the loop runs once the sphere has landed.
    for (int i = 0; i < 200 && !sceneLanded(); i++) playFrame();
    playFrame();
}

int32_t ownerOfMove(const BoardState& board, int32_t i) {
    if (i < 0 || i >= board.moveCount) return 0;
    const PegPosition peg = board.history[i];
    // The sphere sits at the height given by the earlier spheres on the same peg.
    int32_t h = 0;
    for (int32_t k = 0; k < i; k++) {
        if (board.history[k].x == peg.x && board.history[k].y == peg.y) h++;
    }
    // h counts the earlier spheres on this peg, so the third sphere dropped on a peg is read at
    // level 2.
    return board.occupancy[peg.x][peg.y][h];
}

int32_t greedyPeg(const BoardState& board, int32_t person, int32_t turn) {
    // 3 - person is the other side (1 and 2 swap), so a peg that wins for it is where person
    // blocks; each trial is a copy, leaving board untouched.
    for (int32_t player : {person, 3 - person}) {
        for (int32_t peg = 0; peg < kPegCount; peg++) {
            BoardState trial = board;
            if (dropSphere(&trial, player, peg & 3, peg >> 2, nullptr) && findWins(&trial)) {
                return peg;
            }
        }
    }
    for (int32_t k = 0; k < kPegCount; k++) {
        // With no win or block, the search starts 7 pegs further on each turn and wraps; -1 comes
        // only when every peg is full.
        const int32_t peg = (turn * 7 + k) % kPegCount;
        if (!isPegFull(&board, peg & 3, peg >> 2)) return peg;
    }
    return -1;
}

std::vector<GameRecord> recordedGames(const std::string& path, int32_t* skipped) {
    std::vector<GameRecord> games;
    readGameRecords(
        path.c_str(),
        [](const GameRecord& record, void* context) {
            static_cast<std::vector<GameRecord>*>(context)->push_back(record);
        },
        &games, skipped);
    return games;
}

bool recordOfPegs(const std::vector<int32_t>& pegs, int32_t firstPlayer, GameKind kind,
                  int32_t level, bool finishWithWin, GameRecord* record) {
    BoardState board;
    clearBoard(&board);
    int32_t player = firstPlayer;
    for (int32_t peg : pegs) {
        if (!dropSphere(&board, player, peg & 3, peg >> 2, nullptr)) return false;
        player = 3 - player;
    }
    // Greedy moves alternate until a line appears or the board fills; a peg greedyPeg cannot give
    // fails the whole record.
    for (int32_t turn = 0; finishWithWin && !findWins(&board) && !isBoardFull(&board); turn++) {
        const int32_t peg = greedyPeg(board, player, turn);
        if (peg < 0 || !dropSphere(&board, player, peg & 3, peg >> 2, nullptr)) return false;
        player = 3 - player;
    }
    return recordFromBoard(&board, kind, level, 0, 0, record);
}

std::vector<int32_t> drawnGamePegs(int32_t count) {
    std::vector<int32_t> pegs;
    for (int32_t i = 0; i < count && kDrawnGame[i] != '\0'; i++)
        pegs.push_back(hexPeg(kDrawnGame[i]));
    return pegs;
}

BoardState recordedPosition(const GameRecord& record, int32_t shown) {
    BoardState board;
    clearBoard(&board);
    replayGameRecordTo(record, shown, &board);
    return board;
}

bool samePosition(const BoardState& a, const BoardState& b) {
    if (a.moveCount != b.moveCount ||
        std::memcmp(a.occupancy, b.occupancy, sizeof a.occupancy) != 0)
        return false;
    for (int32_t i = 0; i < a.moveCount; i++)
        if (a.history[i].x != b.history[i].x || a.history[i].y != b.history[i].y) return false;
    return true;
}
