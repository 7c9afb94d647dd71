#pragma once
// Positions for the master level's, the solver's and the verdicts' tests, made from seeds, and
// slow but plain answers to compare them with: every peg tried on a copy of the board with the
// game's own rules.
#include <cstdint>
#include <random>
#include <vector>

#include "rules/board.h"

inline int32_t sideToMove(const BoardState& board, int32_t beginner) {
    return board.moveCount % 2 == 0 ? beginner : 3 - beginner;
}

// The board after pegs written as record letters (a = peg 0, 'a' + x + 4 * y), player 1 first.
// A letter whose peg cannot take a sphere is passed over: the board then holds fewer moves than
// there are letters.
inline BoardState boardAfterPegs(const char* pegs) {
    BoardState board{};
    clearBoard(&board);
    for (const char* letter = pegs; *letter; ++letter) {
        const int32_t peg = *letter - 'a';
        dropSphere(&board, sideToMove(board, 1), peg & 3, peg >> 2, nullptr);
    }
    return board;
}

inline bool dropsAWin(const BoardState& board, int32_t player, int32_t peg) {
    BoardState copy = board;
    return dropSphere(&copy, player, peg & 3, peg >> 2, nullptr) && findWins(&copy) != 0;
}

// Pegs where player completes a line at once, one bit a peg.
inline uint32_t winningPegs(const BoardState& board, int32_t player) {
    uint32_t pegs = 0;
    for (int32_t peg = 0; peg < kPegCount; ++peg)
        if (dropsAWin(board, player, peg)) pegs |= 1u << peg;
    return pegs;
}

// Pegs after which player wins on the next move whatever the other side answers.
inline uint32_t winInThreePegs(const BoardState& board, int32_t player) {
    uint32_t pegs = 0;
    for (int32_t peg = 0; peg < kPegCount; ++peg) {
        BoardState afterMove = board;
        if (!dropSphere(&afterMove, player, peg & 3, peg >> 2, nullptr)) continue;
        if (findWins(&afterMove) != 0 || isBoardFull(&afterMove)) continue;
        bool everyReplyLoses = true;
        for (int32_t reply = 0; reply < kPegCount && everyReplyLoses; ++reply) {
            BoardState afterReply = afterMove;
            if (!dropSphere(&afterReply, 3 - player, reply & 3, reply >> 2, nullptr)) continue;
            everyReplyLoses = findWins(&afterReply) == 0 && winningPegs(afterReply, player) != 0;
        }
        if (everyReplyLoses) pegs |= 1u << peg;
    }
    return pegs;
}

// The same spheres in the other colours.
inline BoardState exchangeColours(const BoardState& board) {
    BoardState exchanged = board;
    for (auto& column : exchanged.occupancy)
        for (auto& row : column)
            for (int32_t& cell : row)
                if (cell != 0) cell = 3 - cell;
    return exchanged;
}

// A game of random moves from a seed, beginner first, stopped after plies moves or just before
// a move would complete a line. Returns the board reached.
inline BoardState randomGame(uint32_t seed, int32_t plies, int32_t beginner) {
    std::mt19937 random(seed);
    BoardState board{};
    for (int32_t ply = 0; ply < plies && !isBoardFull(&board); ++ply) {
        const int32_t player = sideToMove(board, beginner);
        int32_t peg = static_cast<int32_t>(random() % kPegCount);
        while (isPegFull(&board, peg & 3, peg >> 2)) peg = (peg + 1) % kPegCount;
        if (dropsAWin(board, player, peg)) break;
        dropSphere(&board, player, peg & 3, peg >> 2, nullptr);
    }
    return board;
}

struct TestPosition {
    BoardState board;
    int32_t player;  // to move
};

// A seeded game that blocks the other side's wins, never drops right under them, and
// otherwise plays at random, stopped at the given number of empty cells. Nobody completes a
// line on the way, so the game is still open there; false when no such move was left.
inline bool playSeededGame(uint32_t seed, int32_t empty, TestPosition* out) {
    std::mt19937 random(seed);
    const int32_t beginner = 1 + static_cast<int32_t>(seed % 2);
    BoardState board{};
    clearBoard(&board);
    while (kCellCount - board.moveCount > empty) {
        const int32_t player = sideToMove(board, beginner);
        std::vector<int32_t> quiet, blocks;
        for (int32_t peg = 0; peg < kPegCount; ++peg) {
            BoardState next = board;
            if (!dropSphere(&next, player, peg & 3, peg >> 2, nullptr) || findWins(&next) != 0)
                continue;
            bool handsAWin = false;
            for (int32_t reply = 0; reply < kPegCount; ++reply)
                handsAWin = handsAWin || dropsAWin(next, 3 - player, reply);
            if (dropsAWin(board, 3 - player, peg)) blocks.push_back(peg);
            if (!handsAWin) quiet.push_back(peg);
        }
        const std::vector<int32_t>& choices = !blocks.empty() ? blocks : quiet;
        if (choices.empty()) return false;
        const int32_t peg = choices[random() % choices.size()];
        dropSphere(&board, player, peg & 3, peg >> 2, nullptr);
    }
    *out = TestPosition{board, sideToMove(board, beginner)};
    return true;
}
