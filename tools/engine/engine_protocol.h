#pragma once
// The engine's line protocol and tournaments: one command a line in, one answer out, with
// the game's own board rules and computerMove behind them. Parsing is kept apart from running
// so the fuzzer and the tests drive both without a process. A session is a plain value.
#include <cstddef>
#include <cstdint>

#include "foundation/text_line.h"
#include "rules/board.h"

// Longest line accepted, in bytes, without its line end.
inline constexpr size_t kEngineLineCapacity = 256;
// Room an answer needs, NUL included. Most answers are one line; solve answers a line for the
// position and one for each legal peg, analyse a line for each move of a game and one for the
// counts, separated by line ends (none after the last).
inline constexpr size_t kEngineAnswerCapacity = 8192;
// The exact solver's time for solve when the command gives none, in milliseconds.
inline constexpr uint32_t kEngineSolveDefaultMs = 10000;
inline constexpr uint32_t kEngineSolveLongestMs = 600000;
// The master's positions for the verdict on each move when analyse gives no limit: the same
// verdicts on every machine, about a tenth of a second a move.
inline constexpr uint32_t kEngineAnalyseDefaultPositions = 150000;

enum class EngineCommandKind {
    level,
    seed,
    position,
    play,
    go,
    result,
    quit,
    record,
    solve,
    analyse
};

struct EngineCommand {
    EngineCommandKind kind;
    uint32_t number;           // level, seed, or solve's and analyse's milliseconds
    uint32_t positions;        // analyse: the master's positions a move, 0 when number holds
    int32_t pegs[kCellCount];  // position, record, analyse: pegs in the order played; play: one
    int32_t pegCount;
    int32_t firstPlayer;  // record, analyse: the player who began (1 or 2)
};

// Parses one line (without its line end; a trailing carriage return is allowed). On failure
// returns false and points reason at a short static text.
bool parseEngineCommand(const char* line, size_t length, EngineCommand* command,
                        const char** reason);

struct EngineSession {
    BoardState board;
    int32_t level;
    int32_t winner;  // 0 while nobody has completed a line
};

void resetEngineSession(EngineSession* session);
// Runs one parsed command and writes its answer line (no line end) into answer, which holds
// kEngineAnswerCapacity bytes. False when the session asked to end.
bool runEngineCommand(EngineSession* session, const EngineCommand& command, char* answer);
// Parses and runs one line: an unparsable line gets "error <reason>" and the session goes on.
bool answerEngineLine(EngineSession* session, const char* line, size_t length, char* answer);

// Replays a game from the empty board: pegs in the order played, player 1 first. On a full
// peg or a move after a completed line returns false with a reason and leaves board alone.
bool replayGame(const int32_t* pegs, int32_t count, BoardState* board, int32_t* winner,
                const char** reason);
// The same from hex digits ("0".."f"), as the position command takes them.
bool replayGameText(const char* moves, BoardState* board, int32_t* winner);

// The player whose turn it is: the one who began (the owner of the first sphere, player 1 on an
// empty board) when an even number of spheres is down, the other one otherwise.
int32_t playerToMove(const BoardState& board);

// The peg the computer at level chooses for the side to move, exactly as in the game (level 5,
// the master, with the thinking time set below); false when the game is over or the worker
// could not be started.
bool chooseComputerPeg(const BoardState* board, int32_t level, int32_t* peg);
// The master's thinking time per move in milliseconds (100 unless set); false below 1.
bool setEngineMasterBudget(int32_t milliseconds);
// Makes the master visit at most this many positions a move instead of watching the clock, so
// that a tournament comes out the same on a busy machine; 0 returns to the clock.
void setEngineMasterPositions(int64_t positions);

// A well-mixed number from value, for the seeds and random openings of games that the tools
// play: drawn apart from the game's own generator, which the classic levels use.
uint32_t mixedNumber(uint32_t value);
// A random peg with room, drawn from the game's number and the number of spheres down.
int32_t seededRandomPeg(const BoardState& board, int32_t game);

struct MatchScore {
    int32_t winsA;
    int32_t winsB;
    int32_t draws;
};
// Plays games between levels a and b, a beginning the even-numbered games, with gameRandom
// seeded once; false for bad levels or when a move could not be computed.
bool playMatch(int32_t levelA, int32_t levelB, int32_t games, uint32_t seed, MatchScore* score);
