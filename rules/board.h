#pragma once
// The board and its rules: the 4 x 4 x 4 record of a game (BoardState) with drops, take-backs
// and the win test, and the computer's working board (SearchBoard) with the 76-line table,
// incremental line counts and the chance-driven line scores. Plain data, no drawing, no thread.
// The line table and the one SearchBoard live in this module for the whole run.
#include <cstdint>

// Peg index x + 4*y; cell index 16*h + 4*y + x. Players are 1 and 2, 0 marks an empty cell.
inline constexpr int32_t kBoardSize = 4;
inline constexpr int32_t kPegCount = 16;
inline constexpr int32_t kCellCount = 64;
inline constexpr int32_t kLineCount = 76;
inline constexpr int32_t kDirectionCount = 13;
inline constexpr int32_t kMaxLinesPerCell = 7;
inline constexpr int32_t kLevelCount = 5;

struct BoardDirection {
    int32_t dx, dy, dh;
};
// The 13 directions of a line, in the order shared by the line table and findWins.
inline constexpr BoardDirection kBoardDirections[kDirectionCount] = {
    {1, 0, 0}, {0, 1, 0},  {0, 0, 1}, {1, 0, 1},  {1, 0, -1}, {1, 1, 0},  {1, -1, 0},
    {0, 1, 1}, {0, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}};

struct BoardCell {
    int32_t x, y, h;
};

struct PegPosition {
    int32_t x, y;
};

// The game in progress. Invariants: every peg is filled from height 0 without gaps, moveCount
// spheres stand on the board, and history[moveCount - 1] is the peg of the newest sphere.
struct BoardState {
    int32_t occupancy[kBoardSize][kBoardSize][kBoardSize];  // [x][y][h]
    PegPosition history[kCellCount];
    int32_t moveCount;
};

void clearBoard(BoardState* board);
// Spheres on peg (x, y), which is also the height the next one lands at; 0 off the board.
int32_t topHeight(const BoardState* board, int32_t x, int32_t y);
// True when the peg holds four spheres, or (x, y) is off the board.
bool isPegFull(const BoardState* board, int32_t x, int32_t y);
// Drops player's sphere on peg (x, y); false (nothing changes) when the peg is full or off
// the board or the player is not 1 or 2. filled may be null.
bool dropSphere(BoardState* board, int32_t player, int32_t x, int32_t y, BoardCell* filled);
// Removes the newest sphere; false on an empty board. emptied may be null.
bool takeBackMove(BoardState* board, BoardCell* emptied);
// The newest sphere and its owner; false on an empty board.
bool lastMove(const BoardState* board, BoardCell* cell, int32_t* owner);
// Lines the newest sphere completed, one bit per direction (bit d for kBoardDirections[d]);
// 0 when it completed none or the board is empty.
uint16_t findWins(const BoardState* board);
// True when all 64 cells are filled.
bool isBoardFull(const BoardState* board);
// True when every peg is filled from the bottom without gaps and the board holds as many
// spheres as moves: what every change through dropSphere and takeBackMove keeps.
bool isBoardConsistent(const BoardState* board);

// One of the 76 lines: cells first + k * step for k = 0..3, weight 0 (along an axis), 1 (plane
// diagonal) or 2 (space diagonal), sphere counts of players 1 and 2, score seen by the computer.
struct WinLine {
    int32_t first;
    int32_t step;
    float weight;
    int32_t count[2];
    int32_t score;
};

inline constexpr int32_t kSavedScoreCapacity = kCellCount * kMaxLinesPerCell;

struct SearchBoard {
    int32_t cells[kCellCount];
    WinLine lines[kLineCount];
    int32_t cellLineCount[kCellCount];
    int32_t cellLines[kCellCount][kMaxLinesPerCell];
    int32_t computerPlayer;
    int32_t savedScores[kSavedScoreCapacity];
    int32_t savedTop;
    // Kept in step by playCell/undoCell: occupied cells, and pegs whose top cell is empty.
    int32_t filled;
    int32_t openPegs;
};

// The computer's line scores for lines owned by one player with n = 1..4 spheres, and the
// chance of noticing such a line, given at difficulty 0 (easy) and difficulty 1 (hard).
struct NoticeChance {
    float easy;
    float hard;
};
struct LevelParams {
    int32_t score[4];
    NoticeChance notice[4];
};

// The row used at a level 0..4; null outside.
const LevelParams* levelParams(int32_t level);
// Level (0..4) and search depth (plies, >= 1) that scoreLine uses; set by the opponent.
// Values out of range are refused.
bool setScoringLevel(int32_t level, int32_t depth);

// The game's random generator: one draw 0..32767; the state starts at 1.
int32_t gameRandom();
void setGameRandomState(uint32_t state);
uint32_t gameRandomState();

// The one SearchBoard, read-only for callers; its changes go through the operations below.
const SearchBoard* searchBoard();
// Fills the line table and the cell-to-lines index; harmless to call again.
void buildLineTable();
// Copies the board for computerPlayer (1 or 2), recounts and scores every line, and empties the
// saved-score stack. Builds the line table first when needed. False for a bad player.
bool prepareSearchBoard(const BoardState* board, int32_t computerPlayer);
// Occupies an empty cell and rescores its lines; false (nothing changes) for an occupied or
// out-of-range cell or a bad player.
bool playCell(int32_t cell, int32_t player);
// Empties the most recently played cell and restores its lines exactly; false when the cell
// is empty or out of range. Cells must be undone in the reverse order they were played.
bool undoCell(int32_t cell);
// Recomputes one line's score; draws one gameRandom number exactly when one player owns it.
void scoreLine(int32_t line);
// Value of the position for the player to move; +-10000 marks a decided position.
int32_t evaluatePosition(int32_t playerToMove);
