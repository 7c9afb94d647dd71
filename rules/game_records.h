#pragma once
// The records of finished and abandoned games: one line a game in "records.txt" beside the
// player's preferences, appended when a game ends and read back for the statistics per level.
// A line reads
//     <date> <kind> <level> <first> <moves> <result> <hints>
//     2026-12-15T10:30:05 1p 5 2 fgjkab win2 0
// date: local time YYYY-MM-DDTHH:MM:SS; kind: 1p (the person, player 1, against the computer,
// player 2), 2p (two people at one machine) or net (two machines); level: 0..5 in a 1p game, -
// in a 2p game, and in a net game the player this machine played (1 hosted, 2 joined); first:
// the player (1 or 2) who began; moves: the pegs in the order played, a = peg 0 .. p = peg 15,
// or - for none; result: win1, win2, draw or quit (abandoned), by player number in every kind,
// so that both machines of a network game write the same moves and result; hints: the hints
// the person at this machine asked for.
//     2026-12-15T10:30:05 net 2 1 aebfcgd win1 1
// Appends are whole lines in one write, and reading skips every line that does not replay as
// a game, so a damaged file loses nothing but the damaged lines. Plain files, no drawing.
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "rules/board.h"

inline constexpr const char* kRecordsFile = "records.txt";
// Longest record line, without its line end; longer lines are skipped as damaged.
inline constexpr size_t kRecordLineCapacity = 200;
// Levels a one-player game may be recorded at: the classic 0..4 and the master, 5.
inline constexpr int32_t kRecordedLevelCount = 6;
inline constexpr size_t kRecordDateLength = 19;  // YYYY-MM-DDTHH:MM:SS
// The most of a records file read, from its end: tens of thousands of games, read without a
// pause the player would notice.
inline constexpr size_t kRecordsReadLimit = 2u << 20;

enum class GameKind { onePlayer, twoPlayers, network };
enum class GameOutcome { player1Wins, player2Wins, draw, abandoned };

struct GameRecord {
    char date[kRecordDateLength + 1];
    GameKind kind;
    // 0..5 in a one-player game, -1 in a two-player game, the local player (1 or 2) in a
    // network game.
    int32_t level;
    int32_t firstPlayer;  // 1 or 2
    int32_t pegs[kCellCount];
    int32_t pegCount;
    GameOutcome outcome;
    int32_t hints;  // 0..9999
};

// The record of the game on board: its moves, and the outcome the board shows (a completed
// line, a full board, otherwise abandoned). The first player is read from the first sphere
// (1 when the board is empty). False for a bad kind/level pairing or negative hints.
bool recordFromBoard(const BoardState* board, GameKind kind, int32_t level, int32_t hints,
                     std::time_t when, GameRecord* record);
// Writes when as local time into date (kRecordDateLength + 1 bytes).
void formatRecordDate(std::time_t when, char* date);

// Writes the record as one line ending in '\n' and NUL-terminated. Returns the line's length,
// or 0 when the record is not valid or does not fit capacity.
size_t formatGameRecord(const GameRecord& record, char* line, size_t capacity);
// Parses one line (without its '\n'; a trailing '\r' is allowed). False unless every field is
// well formed and the moves replay to the stated result.
bool parseGameRecord(const char* line, size_t length, GameRecord* record);
// The position after the record's moves, the first player's spheres in their colour.
bool replayGameRecord(const GameRecord& record, BoardState* board);
// The position after the record's first `moves` moves (0..pegCount), as a replay shows it.
// False (board untouched) for a bad record or count.
bool replayGameRecordTo(const GameRecord& record, int32_t moves, BoardState* board);

// Appends one line to the file at path, created when missing. When the file ends in a partly
// written line the new line starts on a line of its own. False when the record is not valid or
// the line could not be written whole.
bool appendGameRecord(const char* path, const GameRecord& record);

// Calls visit for every good line of the file in order, skipping damaged ones; reports how many
// lines were skipped. Only the last kRecordsReadLimit bytes of a longer file are read, from its
// first whole line on. False when the file cannot be opened (a missing file is a first game),
// is not a plain file (a FIFO, a device, a folder) or cannot be read to its end; visit may have
// seen some games by then.
bool readGameRecords(const char* path, void (*visit)(const GameRecord& record, void* context),
                     void* context, int32_t* skippedLines);

// The line files beside the records share their safety: a line is appended whole in one write
// (on a line of its own after a partly written last line), and reading hands each line to
// visit, which says whether it was good; damaged, overlong and cut lines are counted as
// skipped. line ends in '\n' and is at most kRecordLineCapacity + 1 bytes; the limits and
// failures are those of appendGameRecord and readGameRecords.
using RecordLineVisit = bool (*)(const char* line, size_t length, void* context);
bool appendRecordLine(const char* path, const char* line, size_t length);
bool readRecordLines(const char* path, RecordLineVisit visit, void* context, int32_t* skippedLines);
// One field of such a line: the lines' fields are parted by spaces. Splits line into at most
// capacity fields; their count (capacity when more follow, so that extras can be refused).
struct RecordField {
    const char* text;
    size_t length;
};
int32_t splitRecordFields(const char* line, size_t length, RecordField* fields, int32_t capacity);

// The results of one kind of game from player 1's side: against the computer the person is
// player 1 (wins are the person's, losses the computer's); between two people wins are player
// 1's and losses player 2's; over the network, from the side of the player at this machine
// (wins are this machine's player's, and the streaks theirs). games counts every game tallied, abandoned ones included, and
// hints the hints asked in them.
// A winning streak is a run of wins in the order the games were played: a loss, a draw or an
// abandoned game ends it. currentStreak is the run the newest games end with, longestStreak the
// longest run of all.
// A game against the computer abandoned before the person dropped a sphere (the computer's
// opening sphere alone on the board) is no game the person played: it is tallied nowhere and
// ends no streak, as a game left on an empty board is never recorded.
struct LevelTally {
    int32_t games;
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t abandoned;
    int32_t currentStreak;
    int32_t longestStreak;
    int32_t hints;
};
struct RecordTally {
    LevelTally levels[kRecordedLevelCount];  // games against the computer, by level
    LevelTally twoPlayers;
    LevelTally network;
    int32_t skippedLines;
};
// Counts the file's games into tally (cleared first), in the file's order. False when
// readGameRecords fails: the tally is then partial.
bool tallyGameRecords(const char* path, RecordTally* tally);
// Adds one game, played after those already tallied.
void tallyGameRecord(const GameRecord& record, RecordTally* tally);

// Sets the records file at path aside as path + ".old", replacing an older one, so that the
// statistics start again while no game is lost for good. True when done or when there is no
// file to set aside; false, the file left in place, when it cannot be renamed.
bool setGameRecordsAside(const char* path);
