/*
 * Loads puzzles, each a list of move letters, the side to play and how many of its drops it has to
 * win in, and keeps each only if replaying it gives a position still open. It picks one a day,
 * judges the player's drops and gives hints with the exact solver, bounded to the plies the puzzle
 * still allows, and keeps a log of solved puzzles. Puzzle lines and solved lines share the record
 * module's field splitting, line reading and appending. A puzzle is matched to the log by its move
 * letters plus its side, not by its place in the file.
 */
#include "rules/puzzles.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "rules/exact_solver.h"
#include "rules/game_records.h"

namespace {

constexpr int32_t kMostCount = 9999;  // tries and hints kept on disk
constexpr int32_t kMaxFields = 5;     // four fields, plus one to catch extras
constexpr int32_t kEpochDay = 10957;  // 2000-01-01 in days since 1970-01-01

using Field = RecordField;

int32_t splitFields(const char* line, size_t length, Field* fields) {
    return splitRecordFields(line, length, fields, kMaxFields);
}

// Decimal digits only, at most four of them.
bool parseSmallNumber(const Field& field, int32_t* value) {
    // Four digits at most keeps the value at or below 9999, so the sum cannot overflow and stays
    // within the cap written to disk.
    if (field.length == 0 || field.length > 4) return false;
    int32_t result = 0;
    for (size_t i = 0; i < field.length; ++i) {
        if (field.text[i] < '0' || field.text[i] > '9') return false;
        result = result * 10 + (field.text[i] - '0');
    }
    *value = result;
    return true;
}

size_t withoutLineEnd(const char* line, size_t length) {
    // Strips a trailing carriage return, so lines with CRLF endings parse like LF ones.
    return length > 0 && line[length - 1] == '\r' ? length - 1 : length;
}

bool parseMoveLetters(const Field& field, Puzzle* puzzle) {
    // A list longer than the board has cells cannot be replayed; an empty field passes here with
    // pegCount 0.
    if (field.length > size_t(kCellCount)) return false;
    for (size_t i = 0; i < field.length; ++i) {
        const char c = field.text[i];
        // Letters map to pegs in order, 'a' to peg 0 through 'p' to peg 15.
        if (c < 'a' || c > 'p') return false;
        puzzle->pegs[i] = c - 'a';
    }
    puzzle->pegCount = int32_t(field.length);
    return true;
}

// Replays the moves; false when a peg overflows or a line is complete before the end.
bool replay(const Puzzle& puzzle, BoardState* board) {
    clearBoard(board);
    // Chosen so that puzzle.side is the one to move after the last listed peg.
    int32_t player = puzzleFirstPlayer(puzzle);
    for (int32_t i = 0; i < puzzle.pegCount; ++i) {
        const int32_t peg = puzzle.pegs[i];
        // A refused drop, such as one on a full peg, rejects the puzzle.
        if (!dropSphere(board, player, peg % kBoardSize, peg / kBoardSize, nullptr)) return false;
        // A line completed before the list ends means the game was already over, so there is
        // nothing to solve.
        if (findWins(board) != 0) return false;
        player = 3 - player;
    }
    // A full board leaves no drop to make.
    return !isBoardFull(board);
}

int32_t daysFromCivil(int32_t year, int32_t month, int32_t day) {
    // Howard Hinnant's days_from_civil: days since 1970-01-01 in the proleptic Gregorian calendar.
    year -= month <= 2;
    const int32_t era = (year >= 0 ? year : year - 399) / 400;
    const int32_t yearOfEra = year - era * 400;
    const int32_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

SolverLimits limitsWithin(int32_t plies) {
    SolverLimits limits;
    limits.maxPositions = kPuzzleSolverPositions;
    // The solver looks only as far as the puzzle still allows, so a win found beyond that does not
    // count.
    limits.horizonPlies = plies;
    return limits;
}

std::string solvedKey(const char* moves, int32_t side) {
    // For example, moves "abc" and side 2 give the key "abc 2".
    return std::string(moves) + ' ' + char('0' + side);
}

struct SolvedScan {
    const std::unordered_map<std::string, int32_t>* index;
    std::vector<bool>* solved;
};

bool visitSolvedLine(const char* line, size_t length, void* context) {
    PuzzleSolved solved;
    if (!parsePuzzleSolved(line, length, &solved)) return false;
    const SolvedScan* scan = static_cast<const SolvedScan*>(context);
    const auto found = scan->index->find(solvedKey(solved.moves, solved.side));
    // With duplicate keys, emplace kept the first index, so only that puzzle is marked.
    if (found != scan->index->end()) (*scan->solved)[size_t(found->second)] = true;
    return true;
}

}  // namespace

bool parsePuzzleLine(const char* line, size_t length, Puzzle* puzzle) {
    if (!line || !puzzle) return false;
    length = withoutLineEnd(line, length);
    // Blank lines and lines starting with ';' are rejected here; readPuzzleFile uses the same test
    // so that they are not counted as skipped.
    if (length == 0 || line[0] == ';') return false;
    Field fields[kMaxFields];
    // Any field count but three, extra fields included, rejects the line.
    if (splitFields(line, length, fields) != 3) return false;
    Puzzle read{};
    if (!parseMoveLetters(fields[0], &read)) return false;
    if (!parseSmallNumber(fields[1], &read.side) || (read.side != 1 && read.side != 2))
        return false;
    if (!parseSmallNumber(fields[2], &read.moves) || read.moves < kPuzzleMinMoves ||
        read.moves > kPuzzleMaxMoves)
        return false;
    BoardState board;
    if (!replay(read, &board)) return false;
    *puzzle = read;
    return true;
}

PuzzleFileStatus readPuzzleFile(const char* path, std::vector<Puzzle>* puzzles,
                                int32_t* skippedLines) {
    if (skippedLines) *skippedLines = 0;
    puzzles->clear();
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return PuzzleFileStatus::missing;
    char line[kRecordLineCapacity + 2];
    int32_t skipped = 0;
    bool overlong = false;
    while (std::fgets(line, sizeof line, file)) {
        size_t length = std::strlen(line);
        const bool ended = length > 0 && line[length - 1] == '\n';
        if (ended) --length;
        // The rest of a line longer than the buffer is part of the same damaged line.
        if (overlong) {
            overlong = !ended;
            continue;
        }
        // A chunk with no newline that is not the file's end is the front of an overlong line. It
        // counts once as skipped, and every chunk after it is discarded until the one holding its
        // newline. A last line without a newline is still parsed.
        if (!ended && !std::feof(file)) {
            overlong = true;
            ++skipped;
            continue;
        }
        Puzzle puzzle;
        if (parsePuzzleLine(line, length, &puzzle)) {
            // Puzzles beyond kPuzzleCapacity are dropped without being counted as skipped.
            if (int32_t(puzzles->size()) < kPuzzleCapacity) puzzles->push_back(puzzle);
        } else if (withoutLineEnd(line, length) > 0 && line[0] != ';') {
            ++skipped;
        }
    }
    std::fclose(file);
    if (skippedLines) *skippedLines = skipped;
    return puzzles->empty() ? PuzzleFileStatus::empty : PuzzleFileStatus::read;
}

int32_t puzzleTier(const Puzzle& puzzle) {
    // Moves of 2 or fewer give tier 0, exactly 3 gives tier 1, and more gives tier 2.
    return puzzle.moves <= 2 ? 0 : puzzle.moves == 3 ? 1 : 2;
}

std::vector<int32_t> puzzlesOfTier(const std::vector<Puzzle>& puzzles, int32_t tier) {
    std::vector<int32_t> indexes;
    for (size_t i = 0; i < puzzles.size(); ++i)
        if (puzzleTier(puzzles[i]) == tier) indexes.push_back(int32_t(i));
    return indexes;
}

int32_t puzzleOfTheDay(int32_t count, int32_t year, int32_t month, int32_t day) {
    if (count <= 0) return -1;
    const int32_t days = daysFromCivil(year, month, day) - kEpochDay;
    // C++ % keeps the dividend's sign, so a day before the epoch gives a negative remainder: days
    // -3 with count 5 gives -3, shifted to 2.
    const int32_t index = days % count;
    return index < 0 ? index + count : index;
}

int32_t puzzleOfTheDayAt(int32_t count, std::time_t when) {
    std::tm local{};
    // When the local time cannot be computed, the first puzzle is chosen.
    if (!localtime_r(&when, &local)) return count > 0 ? 0 : -1;
    return puzzleOfTheDay(count, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int32_t puzzleFirstPlayer(const Puzzle& puzzle) {
    // For example, side 1 with 3 listed pegs starts with player 2; the pegs go 2, 1, 2 and leave
    // side 1 to move.
    return puzzle.pegCount % 2 == 0 ? puzzle.side : 3 - puzzle.side;
}

bool puzzlePosition(const Puzzle& puzzle, BoardState* board) {
    return board && replay(puzzle, board);
}

void puzzleMoveLetters(const Puzzle& puzzle, char* letters) {
    for (int32_t i = 0; i < puzzle.pegCount; ++i) letters[i] = char('a' + puzzle.pegs[i]);
    letters[puzzle.pegCount] = '\0';
}

PuzzleDrop judgePuzzleDrop(const BoardState* board, int32_t side, int32_t movesLeft) {
    if (findWins(board) != 0) return PuzzleDrop::solved;
    // This is called after the side's drop. When that drop was its last allowed, or the board
    // filled without a line, the puzzle has slipped.
    if (movesLeft <= 1 || isBoardFull(board)) return PuzzleDrop::slipped;
    SolvedPosition defender{};
    // The defender moves next. 2*(movesLeft-1) plies cover its reply and the side's remaining
    // drops; movesLeft 2 gives 2 plies. A solve that fails within its position cap counts as
    // slipped.
    if (!solvePosition(board, 3 - side, limitsWithin(2 * (movesLeft - 1)), nullptr, &defender,
                       nullptr))
        return PuzzleDrop::slipped;
    return defender.value == SolvedValue::loss ? PuzzleDrop::kept : PuzzleDrop::slipped;
}

int32_t puzzleDefence(const BoardState* board, int32_t side, int32_t movesLeft) {
    SolvedMove moves[kPegCount];
    // Uses the same horizon as judgePuzzleDrop and picks the defender's best reply among its
    // solved moves; a failed solve counts as zero moves.
    const int32_t count =
        solveEveryMove(board, 3 - side, limitsWithin(2 * (movesLeft - 1)), nullptr, moves, nullptr);
    return bestSolvedMove(moves, count < 0 ? 0 : count);
}

int32_t puzzleHintPeg(const BoardState* board, int32_t side, int32_t movesLeft) {
    if (movesLeft < 1) return -1;
    SolvedMove moves[kPegCount];
    const int32_t count =
        solveEveryMove(board, side, limitsWithin(2 * movesLeft - 1), nullptr, moves, nullptr);
    const int32_t best = bestSolvedMove(moves, count < 0 ? 0 : count);  // a peg
    // A hint is given only for a win proven within the horizon; otherwise the result is -1.
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].peg == best && moves[i].result.value == SolvedValue::win) return best;
    return -1;
}

size_t formatPuzzleSolved(const PuzzleSolved& solved, char* line, size_t capacity) {
    if (!line || (solved.side != 1 && solved.side != 2)) return 0;
    if (solved.tries < 0 || solved.tries > kMostCount || solved.hints < 0 ||
        solved.hints > kMostCount || solved.moves[0] == '\0')
        return 0;
    const int written = std::snprintf(line, capacity, "%s %d %d %d\n", solved.moves,
                                      int(solved.side), int(solved.tries), int(solved.hints));
    // snprintf returns the length it wanted, so a value at or above capacity means the line was
    // cut and nothing is returned.
    if (written <= 0 || size_t(written) >= capacity) return 0;
    return size_t(written);
}

bool parsePuzzleSolved(const char* line, size_t length, PuzzleSolved* solved) {
    if (!line || !solved) return false;
    length = withoutLineEnd(line, length);
    Field fields[kMaxFields];
    if (splitFields(line, length, fields) != 4) return false;
    Puzzle moves{};
    // Unlike a puzzle line, a solved line needs at least one move, since formatPuzzleSolved
    // refuses an empty list.
    if (fields[0].length == 0 || !parseMoveLetters(fields[0], &moves)) return false;
    PuzzleSolved read{};
    if (!parseSmallNumber(fields[1], &read.side) || (read.side != 1 && read.side != 2))
        return false;
    if (!parseSmallNumber(fields[2], &read.tries) || !parseSmallNumber(fields[3], &read.hints))
        return false;
    puzzleMoveLetters(moves, read.moves);
    *solved = read;
    return true;
}

bool appendPuzzleSolved(const char* path, const Puzzle& puzzle, int32_t tries, int32_t hints) {
    PuzzleSolved solved{};
    puzzleMoveLetters(puzzle, solved.moves);
    solved.side = puzzle.side;
    // Clamping keeps the counts within the bound that formatPuzzleSolved accepts.
    solved.tries = tries < kMostCount ? tries : kMostCount;
    solved.hints = hints < kMostCount ? hints : kMostCount;
    char line[kRecordLineCapacity + 2];
    const size_t length = formatPuzzleSolved(solved, line, sizeof line);
    return length > 0 && appendRecordLine(path, line, length);
}

bool readPuzzlesSolved(const char* path, const std::vector<Puzzle>& puzzles,
                       std::vector<bool>* solved, int32_t* skippedLines) {
    // Every puzzle starts unsolved; log lines for puzzles not in the list change no flag.
    solved->assign(puzzles.size(), false);
    std::unordered_map<std::string, int32_t> index;
    char letters[kCellCount + 1];
    for (size_t i = 0; i < puzzles.size(); ++i) {
        puzzleMoveLetters(puzzles[i], letters);
        index.emplace(solvedKey(letters, puzzles[i].side), int32_t(i));
    }
    SolvedScan scan{&index, solved};
    return readRecordLines(path, visitSolvedLine, &scan, skippedLines);
}
