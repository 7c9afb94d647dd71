/*
 * Keeps the rules of a 4 x 4 x 4 game of dropping spheres on pegs, and the computer's view of a
 * position. The BoardState functions change and test the game record: each peg fills from the
 * bottom, and history holds pegs only, so heights are found again by scanning. The search board
 * lives in the one module state, gBoard. prepareSearchBoard builds the 76-line table once, copies
 * a board and scores every line; playCell and undoCell then change one cell at a time, pushing and
 * popping old line scores on a stack, and evaluatePosition sums the scores. Line scores depend on
 * chance from the module's own generator, so the order of calls fixes the results.
 */
#include "rules/board.h"

namespace {

constexpr int32_t kEmpty = 0;
constexpr int32_t kDecidedScore = 10000;

// Levels 0 and 1 are the classic opponents. Level 2 notices more and values a lone sphere, so
// it prefers cells on many lines (corners and the inner cube); levels 3 and 4 miss nothing and
// weigh lone spheres, pairs and threes 12 : 30 : 100, the best mix found in tournaments.
constexpr LevelParams kLevelParams[kLevelCount] = {
    {{0, 10, 40, 10000}, {{0.0f, 0.0f}, {0.5f, 0.05f}, {0.95f, 0.05f}, {0.66f, 0.15f}}},
    {{0, 10, 30, 10000}, {{0.0f, 0.0f}, {0.8f, 0.25f}, {0.9f, 0.5f}, {1.0f, 0.8f}}},
    {{6, 20, 60, 10000}, {{0.6f, 0.4f}, {1.0f, 0.6f}, {1.0f, 0.85f}, {1.0f, 1.0f}}},
    {{12, 30, 100, 10000}, {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}},
    {{12, 30, 100, 10000}, {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}},
};
// At level 0 the computer is half-blind to its own lines, whatever their length.
constexpr NoticeChance kLevelZeroOwnLines = {0.5f, 0.01f};
// The computer's own lines at depth 1 are scaled by this single-precision constant.
constexpr float kShallowOwnLineFactor = 0.9f;

// The module's only state, shared by every function here: the one search board, whether its line
// table exists, the level and depth from setScoringLevel, and the generator state, which starts at
// 1.
struct BoardModule {
    SearchBoard search;
    bool lineTableBuilt = false;
    int32_t level = 0;
    int32_t depth = 1;
    uint32_t randomState = 1;
};
BoardModule gBoard;

bool isOnBoard(int32_t x, int32_t y, int32_t h) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize && h >= 0 && h < kBoardSize;
}

// Cell (1, 2, 3) is 48 + 8 + 1 = 57. Heights 0..3 take indices 0..15, 16..31 and so on, so cells
// 48..63 form the top layer.
int32_t cellIndex(int32_t x, int32_t y, int32_t h) { return 16 * h + 4 * y + x; }

bool isPlayer(int32_t player) { return player == 1 || player == 2; }

// The peg index x + 4y equals its cell's index in layer 0, so 48 + peg is that peg's top cell.
bool isTopCellEmpty(const SearchBoard& search, int32_t peg) {
    return search.cells[48 + peg] == kEmpty;
}

// Walks the seven positions along direction d through (x, y, h), marks those on the board and
// reports how many there are and the lowest cell index among them.
int32_t walkThroughCell(const BoardDirection& d, int32_t x, int32_t y, int32_t h, bool* marked,
                        int32_t* lowest) {
    // Positions t = -3..3 cover every run of four along d that contains the cell. On a board of
    // side 4 at most four of them are on the board, and exactly four only when the cell lies on a
    // full line.
    int32_t inside = 0;
    *lowest = kCellCount;
    for (int32_t t = -3; t <= 3; ++t) {
        const int32_t px = x + t * d.dx, py = y + t * d.dy, ph = h + t * d.dh;
        if (!isOnBoard(px, py, ph)) continue;
        const int32_t c = cellIndex(px, py, ph);
        marked[c] = true;
        if (c < *lowest) *lowest = c;
        ++inside;
    }
    return inside;
}

int32_t appendLinesOfDirection(const BoardDirection& d, WinLine* lines, int32_t lineCount) {
    bool marked[kCellCount] = {};
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y)
            for (int32_t h = 0; h < kBoardSize; ++h) {
                // Every on-board cell of a walked run is marked, full line or not. Each line is
                // therefore emitted once, and short diagonals are not walked again.
                if (marked[cellIndex(x, y, h)]) continue;
                int32_t lowest = 0;
                if (walkThroughCell(d, x, y, h, marked, &lowest) != 4) continue;
                // Taking the lowest cell as first with the absolute step lists the line in rising
                // index order: for d = (1, -1, 0) the step is 1 - 4 = -3, so cells 12, 9, 6, 3 are
                // stored as first 3, step 3.
                const int32_t step = d.dx + 4 * d.dy + 16 * d.dh;
                // The lines array holds kLineCount entries, which the 13 directions fill exactly.
                WinLine& line = lines[lineCount++];
                line = WinLine{};
                line.first = lowest;
                line.step = step < 0 ? -step : step;
                // Counts the moving axes, less one for a flat line: (1, 0, 0) gives 1 + 0 - 1 = 0,
                // (0, 0, 1) gives 0, (1, 1, 0) and (1, 0, 1) give 1, and (1, 1, 1) gives 2.
                line.weight = static_cast<float>((d.dx != 0) + (d.dy != 0) - (d.dh == 0));
            }
    return lineCount;
}

void indexLinesByCell(SearchBoard& search) {
    // Counts are reset so a rebuild does not append to the old index. A corner lies on the most
    // lines, seven, and each cell's list holds line indices in rising order.
    for (int32_t c = 0; c < kCellCount; ++c) search.cellLineCount[c] = 0;
    for (int32_t i = 0; i < kLineCount; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t c = search.lines[i].first + k * search.lines[i].step;
            search.cellLines[c][search.cellLineCount[c]++] = i;
        }
}

double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// How hard a line of this obliqueness is to see on the current board: 0 easy .. 1 hard. The
// board gets harder as it fills, and easier as pegs close; higher levels see more.
double lineDifficulty(const SearchBoard& search, float weight) {
    // Openness runs from 0.5 with one open peg to 1 with all sixteen. Example: 32 spheres, 16 open
    // pegs, a space diagonal at level 2 give e = 0.5 x 1 / 0.75 = 0.667, x = 0.667 + 0.333 x 2 / 3
    // = 0.889, r = 0.1, and a result of (0.889 - 0.1) / 0.9 = 0.877.
    const double fullness = search.filled / 64.0;
    const double openness = 0.5 + 0.5 * (search.openPegs - 1) / 15.0;
    const double e = fullness * openness / 0.75;
    const double x = clampUnit(e + (1.0 - e) * weight / 3.0);
    const double r = 0.05 * gBoard.level;
    if (x < r) return 0.0;
    return clampUnit((x - r) / (1.0 - r));
}

NoticeChance noticeChance(int32_t owner, int32_t n) {
    // Level 0 uses one fixed chance for the computer's own lines, whatever their length. n must be
    // 1..4, which scoreLine ensures.
    if (gBoard.level == 0 && owner == gBoard.search.computerPlayer) return kLevelZeroOwnLines;
    return kLevelParams[gBoard.level].notice[n - 1];
}

bool noticesLine(const WinLine& line, int32_t owner, int32_t n) {
    const NoticeChance chance = noticeChance(owner, n);
    const double t = lineDifficulty(gBoard.search, line.weight);
    const double p = chance.easy + t * (static_cast<double>(chance.hard) - chance.easy);
    // d is an integer 0..100, so a chance p accepts d up to 100p: p = 0.5 accepts 0..50. Any draw
    // below 328 gives d = 0, so even p = 0 notices a line about once in a hundred.
    const int32_t d = (100 * gameRandom()) / 32767;
    return d <= 100.0 * p;
}

int32_t ownedLineScore(int32_t owner, int32_t n) {
    const int32_t score = kLevelParams[gBoard.level].score[n - 1];
    if (owner != gBoard.search.computerPlayer) return -score;
    // The float constant widened to double lies just under 0.9, so truncation drops a point: 30
    // becomes 26, 10 becomes 8 and 10000 becomes 8999.
    if (gBoard.depth == 1)
        return static_cast<int32_t>(static_cast<double>(kShallowOwnLineFactor) * score);
    return score;
}

void countLine(SearchBoard& search, WinLine& line) {
    // Counts are rebuilt from the cells; only owners 1 and 2 are counted.
    line.count[0] = line.count[1] = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t owner = search.cells[line.first + k * line.step];
        if (isPlayer(owner)) ++line.count[owner - 1];
    }
}

void countOccupancy(SearchBoard& search) {
    search.filled = 0;
    // Recounted from scratch here; playCell and undoCell then keep both counts in step, one cell
    // at a time.
    for (int32_t c = 0; c < kCellCount; ++c) search.filled += search.cells[c] != kEmpty;
    search.openPegs = 0;
    for (int32_t p = 0; p < kPegCount; ++p) search.openPegs += isTopCellEmpty(search, p);
}

}  // namespace

void clearBoard(BoardState* board) {
    // A null board is ignored; otherwise value-initialising zeroes every cell, the history and
    // moveCount.
    if (!board) return;
    *board = BoardState{};
}

int32_t topHeight(const BoardState* board, int32_t x, int32_t y) {
    if (!board || !isOnBoard(x, y, 0)) return 0;
    // Counts up from the bottom to the first empty cell, which is the height only because pegs
    // have no gaps.
    int32_t h = 0;
    while (h < kBoardSize && board->occupancy[x][y][h] != kEmpty) ++h;
    return h;
}

bool isPegFull(const BoardState* board, int32_t x, int32_t y) {
    if (!board || !isOnBoard(x, y, 0)) return true;
    return board->occupancy[x][y][kBoardSize - 1] != kEmpty;
}

bool dropSphere(BoardState* board, int32_t player, int32_t x, int32_t y, BoardCell* filled) {
    // All checks come first, so a refusal changes nothing, and a null board fails through
    // isPegFull. Only the peg goes into history; takeBackMove finds the height again.
    if (!isPlayer(player) || isPegFull(board, x, y) || board->moveCount >= kCellCount) return false;
    const int32_t h = topHeight(board, x, y);
    board->history[board->moveCount++] = PegPosition{x, y};
    board->occupancy[x][y][h] = player;
    if (filled) *filled = BoardCell{x, y, h};
    return true;
}

bool takeBackMove(BoardState* board, BoardCell* emptied) {
    if (!board || board->moveCount <= 0) return false;
    const PegPosition peg = board->history[--board->moveCount];
    // Scans down to the highest occupied cell. On an empty peg, which a consistent board never
    // lists in history, the scan stops at 0.
    int32_t h = kBoardSize - 1;
    while (h > 0 && board->occupancy[peg.x][peg.y][h] == kEmpty) --h;
    board->occupancy[peg.x][peg.y][h] = kEmpty;
    if (emptied) *emptied = BoardCell{peg.x, peg.y, h};
    return true;
}

bool lastMove(const BoardState* board, BoardCell* cell, int32_t* owner) {
    if (!board || board->moveCount <= 0) return false;
    const PegPosition peg = board->history[board->moveCount - 1];
    // The newest sphere is the top of the last peg played; h < 0 only if that peg is empty.
    const int32_t h = topHeight(board, peg.x, peg.y) - 1;
    if (h < 0) return false;
    if (cell) *cell = BoardCell{peg.x, peg.y, h};
    if (owner) *owner = board->occupancy[peg.x][peg.y][h];
    return true;
}

uint16_t findWins(const BoardState* board) {
    BoardCell cell{};
    int32_t owner = 0;
    if (!lastMove(board, &cell, &owner)) return 0;
    uint16_t wins = 0;
    for (int32_t d = 0; d < kDirectionCount; ++d) {
        const BoardDirection& dir = kBoardDirections[d];
        // n starts at 1 for the newest sphere. A line along d through the cell has at most four
        // on-board positions, so n reaches 4 only when all of them belong to the owner. For
        // example, from (1, 1, 0) along (1, 0, 0) the walk reaches x = 0 and x = 2, 3.
        int32_t n = 1;
        for (int32_t sign = -1; sign <= 1; sign += 2)
            for (int32_t k = 1; k <= 3; ++k) {
                const int32_t x = cell.x + k * sign * dir.dx, y = cell.y + k * sign * dir.dy,
                              h = cell.h + k * sign * dir.dh;
                if (!isOnBoard(x, y, h)) break;
                n += board->occupancy[x][y][h] == owner;
            }
        // Thirteen directions fit in 16 bits; several bits are set when one sphere completes
        // several lines.
        if (n == 4) wins |= static_cast<uint16_t>(1u << d);
    }
    return wins;
}

bool isBoardFull(const BoardState* board) { return board && board->moveCount >= kCellCount; }

bool isBoardConsistent(const BoardState* board) {
    if (!board) return false;
    int32_t spheres = 0;
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y) {
            // A peg is sound when exactly its lowest topHeight cells are occupied, and the sphere
            // total must equal moveCount; the history itself is not checked.
            const int32_t height = topHeight(board, x, y);
            for (int32_t h = 0; h < kBoardSize; ++h)
                if ((board->occupancy[x][y][h] != 0) != (h < height)) return false;
            spheres += height;
        }
    return spheres == board->moveCount;
}

const LevelParams* levelParams(int32_t level) {
    if (level < 0 || level >= kLevelCount) return nullptr;
    return &kLevelParams[level];
}

bool setScoringLevel(int32_t level, int32_t depth) {
    // Depth has no upper limit here; scoring treats only depth 1 differently.
    if (level < 0 || level >= kLevelCount || depth < 1) return false;
    gBoard.level = level;
    gBoard.depth = depth;
    return true;
}

int32_t gameRandom() {
    // A linear congruential step modulo 2^32 whose bits 16..30 give the draw. Every call advances
    // the state, so results depend on how many draws each function takes.
    gBoard.randomState = gBoard.randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((gBoard.randomState >> 16) & 0x7FFF);
}

void setGameRandomState(uint32_t state) { gBoard.randomState = state; }

uint32_t gameRandomState() { return gBoard.randomState; }

const SearchBoard* searchBoard() { return &gBoard.search; }

void buildLineTable() {
    SearchBoard& search = gBoard.search;
    int32_t lineCount = 0;
    for (const BoardDirection& d : kBoardDirections)
        lineCount = appendLinesOfDirection(d, search.lines, lineCount);
    indexLinesByCell(search);
    gBoard.lineTableBuilt = true;
}

bool prepareSearchBoard(const BoardState* board, int32_t computerPlayer) {
    if (!board || !isPlayer(computerPlayer)) return false;
    if (!gBoard.lineTableBuilt) buildLineTable();
    SearchBoard& search = gBoard.search;
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y)
            for (int32_t h = 0; h < kBoardSize; ++h)
                search.cells[cellIndex(x, y, h)] = board->occupancy[x][y][h];
    search.computerPlayer = computerPlayer;
    // Scores pushed before this copy belong to another position, so the stack is emptied.
    search.savedTop = 0;
    // filled and openPegs are counted before any line is scored, because lineDifficulty reads
    // them. Each line owned by one player then takes one random draw.
    countOccupancy(search);
    for (int32_t i = 0; i < kLineCount; ++i) {
        countLine(search, search.lines[i]);
        scoreLine(i);
    }
    return true;
}

bool playCell(int32_t cell, int32_t player) {
    SearchBoard& search = gBoard.search;
    if (cell < 0 || cell >= kCellCount || !isPlayer(player) || search.cells[cell] != kEmpty)
        return false;
    const int32_t lineCount = search.cellLineCount[cell];
    // The capacity check comes before any change, so a refusal leaves everything as it was.
    if (search.savedTop + lineCount > kSavedScoreCapacity) return false;
    // The counts change before the lines are rescored, so the difficulty sees the new position; a
    // sphere in the top layer closes its peg.
    search.cells[cell] = player;
    ++search.filled;
    if (cell >= 48) --search.openPegs;
    for (int32_t k = 0; k < lineCount; ++k) {
        const int32_t i = search.cellLines[cell][k];
        // Old scores are pushed in cellLines order, which undoCell pops in reverse.
        search.savedScores[search.savedTop++] = search.lines[i].score;
        ++search.lines[i].count[player - 1];
        scoreLine(i);
    }
    return true;
}

bool undoCell(int32_t cell) {
    SearchBoard& search = gBoard.search;
    if (cell < 0 || cell >= kCellCount || search.cells[cell] == kEmpty) return false;
    const int32_t player = search.cells[cell];
    const int32_t lineCount = search.cellLineCount[cell];
    if (search.savedTop < lineCount) return false;
    for (int32_t k = lineCount - 1; k >= 0; --k) {
        WinLine& line = search.lines[search.cellLines[cell][k]];
        // Scores come back from the stack rather than from scoreLine. An undo therefore draws no
        // random number and restores exactly the scores seen before the play.
        line.score = search.savedScores[--search.savedTop];
        --line.count[player - 1];
    }
    search.cells[cell] = kEmpty;
    --search.filled;
    if (cell >= 48) ++search.openPegs;
    return true;
}

void scoreLine(int32_t line) {
    if (line < 0 || line >= kLineCount) return;
    WinLine& l = gBoard.search.lines[line];
    const int32_t c1 = l.count[0], c2 = l.count[1];
    // An empty line or one holding both colours scores 0 without a draw, as with counts {0, 0} or
    // {1, 2}. Counts {2, 0} give owner 1 with n = 2.
    if ((c1 > 0) == (c2 > 0)) {
        l.score = 0;
        return;
    }
    const int32_t owner = c1 > 0 ? 1 : 2;
    const int32_t n = c1 > 0 ? c1 : c2;
    l.score = noticesLine(l, owner, n) ? ownedLineScore(owner, n) : 0;
}

int32_t evaluatePosition(int32_t playerToMove) {
    const SearchBoard& search = gBoard.search;
    const int32_t sign = playerToMove == search.computerPlayer ? 1 : -1;
    int32_t sum = 0;
    for (const WinLine& line : search.lines) {
        // The first line at ±10000 decides at once, before the rest are summed. A line of four
        // that went unnoticed scores 0 and is summed like any other.
        if (line.score == kDecidedScore) return kDecidedScore * sign;
        if (line.score == -kDecidedScore) return -kDecidedScore * sign;
        sum += line.score;
    }
    // noise is 0..8, since 9 x 32767 >> 15 is 8. Example: sum 50 and noise 3 give 53 with the
    // computer to move, and -53 with the other player to move.
    const int32_t noise = (9 * gameRandom()) >> 15;
    return sign * (sum + noise);
}
