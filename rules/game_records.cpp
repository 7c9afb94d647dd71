/*
 * Reads, writes, validates and tallies the one-line game records. A line is split on spaces into
 * seven fields and parsed into a GameRecord. The record is then replayed on a BoardState, and only
 * moves that lead to the stated outcome are accepted; formatting runs the same check before it
 * produces a line. Appends use one O_APPEND write per line and add a line end first when the
 * file's last byte is not one. Reading streams the file in chunks through a LineReader, which
 * hands each complete line to a visitor and counts the ones refused; the tally code folds visited
 * games into per-kind counters and streaks.
 */
#include "rules/game_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The largest hint count isPlausible accepts; it is also the most that four digits can spell, so a
// parsed hints field never exceeds it.
constexpr int32_t kMostHints = 9999;
// splitRecordFields stops at this capacity, so a line with eight or more fields yields 8 and fails
// parseGameRecord's test for exactly 7.
constexpr int32_t kMaxFields = 8;  // seven fields, plus one to catch extras
// Bytes asked of each pread in readRecordLines; it sizes the stack buffer, not the longest line.
constexpr size_t kReadChunk = 4096;

using Field = RecordField;

// Compares the whole field, so a prefix or a longer word does not match: "1p" matches neither "1"
// nor "1px".
bool fieldIs(const Field& field, const char* word) {
    return field.length == std::strlen(word) && std::memcmp(field.text, word, field.length) == 0;
}

int32_t splitFields(const char* line, size_t length, Field* fields) {
    return splitRecordFields(line, length, fields, kMaxFields);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, at most four of them.
bool parseSmallNumber(const Field& field, int32_t* value) {
    // The four-digit cap keeps result at most 9999, so the loop cannot overflow; on any failure
    // *value is left untouched.
    if (field.length == 0 || field.length > 4) return false;
    int32_t result = 0;
    for (size_t i = 0; i < field.length; ++i) {
        if (!isDigit(field.text[i])) return false;
        result = result * 10 + (field.text[i] - '0');
    }
    *value = result;
    return true;
}

// YYYY-MM-DDTHH:MM:SS with digits where digits belong.
bool isWellFormedDate(const char* text, size_t length) {
    // Each '0' in the pattern accepts any digit; the dashes, the 'T' and the colons must appear
    // literally.
    constexpr const char* kPattern = "0000-00-00T00:00:00";
    if (length != kRecordDateLength) return false;
    for (size_t i = 0; i < kRecordDateLength; ++i) {
        const bool wantDigit = kPattern[i] == '0';
        if (wantDigit ? !isDigit(text[i]) : text[i] != kPattern[i]) return false;
    }
    return true;
}

// The copy is NUL-terminated at kRecordDateLength, so date needs kRecordDateLength + 1 bytes.
bool parseDate(const Field& field, char* date) {
    if (!isWellFormedDate(field.text, field.length)) return false;
    std::memcpy(date, field.text, kRecordDateLength);
    date[kRecordDateLength] = '\0';
    return true;
}

// In a network record the level holds the local player, so it must be one of the two player
// numbers.
bool isNetworkSide(int32_t player) { return player == 1 || player == 2; }

// A network level must be the local player; a two-player level must be "-" and is stored as -1.
// Any kind other than "net" or "2p" is accepted only as "1p", with a level below
// kRecordedLevelCount. kind is set before the level is checked, so a failed parse can leave a
// partial record, which the caller discards.
bool parseKindAndLevel(const Field& kind, const Field& level, GameRecord* record) {
    if (fieldIs(kind, "net")) {
        record->kind = GameKind::network;
        return parseSmallNumber(level, &record->level) && isNetworkSide(record->level);
    }
    if (fieldIs(kind, "2p")) {
        record->kind = GameKind::twoPlayers;
        record->level = -1;
        return fieldIs(level, "-");
    }
    record->kind = GameKind::onePlayer;
    return fieldIs(kind, "1p") && parseSmallNumber(level, &record->level) &&
           record->level < kRecordedLevelCount;
}

// Letter 'a' is peg 0 through 'p', peg 15, and "-" means no moves. The length check keeps pegCount
// within the pegs array before any letter is stored.
bool parsePegLetters(const Field& field, GameRecord* record) {
    record->pegCount = 0;
    if (fieldIs(field, "-")) return true;
    if (field.length > static_cast<size_t>(kCellCount)) return false;
    for (size_t i = 0; i < field.length; ++i) {
        const char c = field.text[i];
        if (c < 'a' || c > 'p') return false;
        record->pegs[record->pegCount++] = c - 'a';
    }
    return true;
}

struct OutcomeName {
    GameOutcome outcome;
    const char* name;
};
// Shared by outcomeName and parseOutcome, so writing and reading use the same words.
constexpr OutcomeName kOutcomeNames[] = {
    {GameOutcome::player1Wins, "win1"},
    {GameOutcome::player2Wins, "win2"},
    {GameOutcome::draw, "draw"},
    {GameOutcome::abandoned, "quit"},
};

const char* outcomeName(GameOutcome outcome) {
    for (const OutcomeName& entry : kOutcomeNames)
        if (entry.outcome == outcome) return entry.name;
    return nullptr;
}

const char* kindName(GameKind kind) {
    switch (kind) {
        case GameKind::onePlayer: return "1p";
        case GameKind::twoPlayers: return "2p";
        case GameKind::network: break;
    }
    return "net";
}

bool parseOutcome(const Field& field, GameOutcome* outcome) {
    for (const OutcomeName& entry : kOutcomeNames)
        if (fieldIs(field, entry.name)) {
            *outcome = entry.outcome;
            return true;
        }
    return false;
}

// Replays the pegs, the first player's colour first; false on a full peg or a sphere after a
// completed line. winner is the player who completed a line, or 0.
bool replayPegs(const GameRecord& record, BoardState* board, int32_t* winner) {
    clearBoard(board);
    *winner = 0;
    int32_t player = record.firstPlayer;
    for (int32_t i = 0; i < record.pegCount; ++i) {
        const int32_t peg = record.pegs[i];
        // The range test comes before dropSphere, so a peg outside 0..kPegCount - 1 never reaches
        // it.
        if (*winner != 0 || peg < 0 || peg >= kPegCount) return false;
        // A peg splits into x = peg & 3 and y = peg >> 2: peg 6 ('g') is x 2, y 1. This is the
        // inverse of x + 4 * y in recordFromBoard.
        if (!dropSphere(board, player, peg & 3, peg >> 2, nullptr)) return false;
        if (findWins(board) != 0) *winner = player;
        // 3 - player swaps 1 and 2.
        player = 3 - player;
    }
    return true;
}

// Without a completed line, only a full board is a draw; a board with a free cell is an abandoned
// game.
GameOutcome outcomeOfBoard(const BoardState& board, int32_t winner) {
    if (winner == 1) return GameOutcome::player1Wins;
    if (winner == 2) return GameOutcome::player2Wins;
    return isBoardFull(&board) ? GameOutcome::draw : GameOutcome::abandoned;
}

// These range checks need no replay, and the level rule for each kind matches parseKindAndLevel,
// so a record built in memory is held to what a parsed line could hold.
bool isPlausible(const GameRecord& record) {
    if (record.firstPlayer != 1 && record.firstPlayer != 2) return false;
    if (record.hints < 0 || record.hints > kMostHints) return false;
    if (record.pegCount < 0 || record.pegCount > kCellCount) return false;
    if (record.kind == GameKind::twoPlayers) return record.level == -1;
    if (record.kind == GameKind::network) return isNetworkSide(record.level);
    return record.level >= 0 && record.level < kRecordedLevelCount;
}

// A record is valid when its fields are in range and its moves lead to its outcome.
bool isValidRecord(const GameRecord& record) {
    // strnlen stops at the array's end, so a date without a NUL measures as too long instead of
    // being read past.
    if (!isPlausible(record) ||
        !isWellFormedDate(record.date, strnlen(record.date, sizeof record.date)))
        return false;
    BoardState board;
    int32_t winner = 0;
    // The outcome is recomputed from the replay, so a record that claims a win its moves never
    // reach is invalid.
    return replayPegs(record, &board, &winner) && outcomeOfBoard(board, winner) == record.outcome;
}

bool writeWhole(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        // write may store fewer bytes than asked, and the loop resumes after them. A call
        // interrupted by a signal is retried; any other error, or a write of zero bytes, gives up.
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// True when the file is empty or its last byte ends a line.
bool endsWithLineEnd(int fd) {
    struct stat info;
    // When fstat fails, the file counts as not ending in a line end, so the caller adds one.
    if (fstat(fd, &info) != 0) return false;
    if (info.st_size == 0) return true;
    char last = 0;
    // pread reads the last byte at an explicit offset without moving the file position.
    return pread(fd, &last, 1, info.st_size - 1) == 1 && last == '\n';
}

// Splits a stream of bytes into lines; a line longer than the capacity is dropped whole.
struct LineReader {
    // Holds at most kRecordLineCapacity bytes; further bytes of the same line are dropped, and
    // overlong is set instead.
    char line[kRecordLineCapacity];
    size_t length = 0;
    bool overlong = false;
    // Lines refused by visit or dropped as overlong; empty lines are not counted.
    int32_t skipped = 0;
};

void finishLine(LineReader& reader, RecordLineVisit visit, void* context) {
    // An overlong line is never shown to visit. An empty line that visit refuses is not counted,
    // so blank lines cost nothing. In every case the reader is reset for the next line.
    const bool good = !reader.overlong && visit(reader.line, reader.length, context);
    if (!good && (reader.overlong || reader.length > 0)) ++reader.skipped;
    reader.length = 0;
    reader.overlong = false;
}

// Works byte by byte, so a line may span chunks: the partial line stays in reader between calls
// and is finished only at its '\n'.
void feedBytes(LineReader& reader, const char* bytes, size_t count, RecordLineVisit visit,
               void* context) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            finishLine(reader, visit, context);
        } else if (reader.length < kRecordLineCapacity) {
            reader.line[reader.length++] = bytes[i];
        } else {
            reader.overlong = true;
        }
    }
}

// Adapts a GameRecord visitor to the RecordLineVisit signature; readGameRecords passes it as the
// line visitor's context.
struct GameVisit {
    void (*visit)(const GameRecord&, void*);
    void* context;
};

// A line that fails to parse or replay returns false, which finishLine counts as skipped; only
// valid records reach the visitor.
bool visitGameLine(const char* line, size_t length, void* context) {
    GameRecord record;
    if (!parseGameRecord(line, length, &record)) return false;
    const GameVisit* games = static_cast<const GameVisit*>(context);
    games->visit(record, games->context);
    return true;
}

// The spheres player 1 dropped: every other one, from the first if player 1 began.
int32_t personsSpheres(const GameRecord& record) {
    // With 5 pegs, player 1 dropped 3 when player 1 began ((5 + 1) / 2) and 2 otherwise; a one-peg
    // game begun by player 2 gives 0.
    return record.firstPlayer == 1 ? (record.pegCount + 1) / 2 : record.pegCount / 2;
}

// Returns a slot inside tally. For a one-player game the level indexes levels directly, so the
// caller must first check that it is within 0..kRecordedLevelCount - 1.
LevelTally& tallyOfKind(const GameRecord& record, RecordTally* tally) {
    switch (record.kind) {
        case GameKind::twoPlayers: return tally->twoPlayers;
        case GameKind::network: return tally->network;
        case GameKind::onePlayer: break;
    }
    return tally->levels[record.level];
}

void tallyVisit(const GameRecord& record, void* context) {
    tallyGameRecord(record, static_cast<RecordTally*>(context));
}

}  // namespace

// The year is taken modulo 10000 to keep four digits, and the wide buffer holds any field values;
// only the first kRecordDateLength characters are copied out.
void formatRecordDate(std::time_t when, char* date) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d",
                  (local.tm_year + 1900) % 10000, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    std::memcpy(date, text, kRecordDateLength);
    date[kRecordDateLength] = '\0';
}

bool recordFromBoard(const BoardState* board, GameKind kind, int32_t level, int32_t hints,
                     std::time_t when, GameRecord* record) {
    // moveCount is bounded before history is indexed or copied into pegs.
    if (!board || !record || board->moveCount < 0 || board->moveCount > kCellCount) return false;
    GameRecord made{};
    formatRecordDate(when, made.date);
    made.kind = kind;
    made.level = kind == GameKind::twoPlayers ? -1 : level;  // the local player over the network
    made.hints = hints;
    made.firstPlayer = 1;
    if (board->moveCount > 0) {
        const PegPosition first = board->history[0];
        // The first player is the owner stored at index 0 of the first move's peg.
        made.firstPlayer = board->occupancy[first.x][first.y][0];
    }
    made.pegCount = board->moveCount;
    for (int32_t i = 0; i < board->moveCount; ++i)
        made.pegs[i] = board->history[i].x + 4 * board->history[i].y;
    BoardState replayed;
    int32_t winner = 0;
    // The record is replayed rather than trusted, and its outcome comes from that replay, not from
    // board; record is written only on success.
    if (!isPlausible(made) || !replayPegs(made, &replayed, &winner)) return false;
    made.outcome = outcomeOfBoard(replayed, winner);
    *record = made;
    return true;
}

size_t formatGameRecord(const GameRecord& record, char* line, size_t capacity) {
    // The record is checked in full first, so an invalid record never reaches a file.
    if (!line || !isValidRecord(record)) return 0;
    char moves[kCellCount + 1];
    for (int32_t i = 0; i < record.pegCount; ++i)
        moves[i] = static_cast<char>('a' + record.pegs[i]);
    moves[record.pegCount] = '\0';
    char level[8] = "-";
    // Two-player games keep the "-" placeholder; other kinds write their level number.
    if (record.kind != GameKind::twoPlayers) std::snprintf(level, sizeof level, "%d", record.level);
    const int written =
        std::snprintf(line, capacity, "%s %s %s %d %s %s %d\n", record.date, kindName(record.kind),
                      level, record.firstPlayer, record.pegCount > 0 ? moves : "-",
                      outcomeName(record.outcome), record.hints);
    // snprintf returns the length it needed, so a value reaching capacity means the line was cut
    // short, and 0 is returned instead.
    if (written <= 0 || static_cast<size_t>(written) >= capacity) return 0;
    return static_cast<size_t>(written);
}

bool parseGameRecord(const char* line, size_t length, GameRecord* record) {
    if (!line || !record) return false;
    // Only one trailing '\r' is removed, so lines written with CRLF endings still parse.
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length > kRecordLineCapacity) return false;
    Field fields[kMaxFields];
    if (splitFields(line, length, fields) != 7) return false;
    GameRecord parsed{};
    int32_t first = 0;
    // The && chain stops at the first field that fails; even a well-formed record is then replayed
    // by isValidRecord before record is written.
    const bool wellFormed =
        parseDate(fields[0], parsed.date) && parseKindAndLevel(fields[1], fields[2], &parsed) &&
        parseSmallNumber(fields[3], &first) && parsePegLetters(fields[4], &parsed) &&
        parseOutcome(fields[5], &parsed.outcome) && parseSmallNumber(fields[6], &parsed.hints);
    parsed.firstPlayer = first;
    if (!wellFormed || !isValidRecord(parsed)) return false;
    *record = parsed;
    return true;
}

bool replayGameRecord(const GameRecord& record, BoardState* board) {
    // Only isPlausible is checked, not the outcome, so a record shortened by replayGameRecordTo
    // still replays; board is overwritten only after the replay succeeds.
    if (!board || !isPlausible(record)) return false;
    BoardState replayed;
    int32_t winner = 0;
    if (!replayPegs(record, &replayed, &winner)) return false;
    *board = replayed;
    return true;
}

bool replayGameRecordTo(const GameRecord& record, int32_t moves, BoardState* board) {
    // A count above pegCount is refused, and a count of 0 gives the empty board.
    if (moves < 0 || moves > record.pegCount) return false;
    GameRecord opening = record;
    // Shortening a copy leaves the caller's record intact.
    opening.pegCount = moves;
    return replayGameRecord(opening, board);
}

bool appendGameRecord(const char* path, const GameRecord& record) {
    // Room for kRecordLineCapacity characters, the '\n' and snprintf's NUL.
    char line[kRecordLineCapacity + 2];
    const size_t length = formatGameRecord(record, line, sizeof line);
    return length > 0 && appendRecordLine(path, line, length);
}

bool appendRecordLine(const char* path, const char* line, size_t length) {
    // One spare byte in front for a line end after a damaged last line.
    char buffer[kRecordLineCapacity + 3];
    // The line must end in '\n' and may be kRecordLineCapacity + 1 bytes with it. Copied to buffer
    // + 1, it leaves buffer[0] free.
    if (!path || !line || length == 0 || length > kRecordLineCapacity + 1 ||
        line[length - 1] != '\n')
        return false;
    std::memcpy(buffer + 1, line, length);
    // O_APPEND has each write placed at the file's current end, so the line lands after anything
    // appended meanwhile.
    const int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char* start = buffer + 1;
    size_t total = length;
    // Stepping start back one byte puts the extra '\n' in the spare slot, so both go out in the
    // same write.
    if (!endsWithLineEnd(fd)) {
        *--start = '\n';
        ++total;
    }
    const bool written = writeWhole(fd, start, total);
    // close runs even after a failed write, and a failed close also fails the append.
    return close(fd) == 0 && written;
}

bool readGameRecords(const char* path, void (*visit)(const GameRecord& record, void* context),
                     void* context, int32_t* skippedLines) {
    if (skippedLines) *skippedLines = 0;
    if (!visit) return false;
    GameVisit games{visit, context};
    return readRecordLines(path, visitGameLine, &games, skippedLines);
}

bool readRecordLines(const char* path, RecordLineVisit visit, void* context,
                     int32_t* skippedLines) {
    if (skippedLines) *skippedLines = 0;
    if (!path || !visit) return false;
    // Without blocking: a FIFO in the file's place must not hold up the menu.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // A directory or device may open here too; only a regular file is read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    // Only the newest games of a file past the limit. The line the cut runs through is no
    // damage; reading from one byte earlier keeps a line that begins right at the cut.
    off_t start = 0;
    size_t left = kRecordsReadLimit;  // the file may grow while it is read
    const bool cut = info.st_size > static_cast<off_t>(kRecordsReadLimit);
    if (cut) {
        // For a file of limit + 10 bytes, reading starts at offset 9 and takes limit + 1 bytes,
        // the byte before the cut included.
        start = info.st_size - static_cast<off_t>(kRecordsReadLimit) - 1;
        left = kRecordsReadLimit + 1;
    }
    LineReader reader;
    bool skipCutLine = cut;
    char chunk[kReadChunk];
    bool failed = false;
    while (left > 0) {
        // Each pread asks for at most one chunk and never more than left, so bytes appended after
        // fstat are not read.
        const ssize_t got = pread(fd, chunk, std::min(sizeof chunk, left), start);
        if (got < 0 && errno == EINTR) continue;
        // An error ends the loop and fails the call; a zero return is the end of the file.
        if (got < 0) failed = true;
        if (got <= 0) break;
        const char* bytes = chunk;
        size_t count = static_cast<size_t>(got);
        start += got;
        left -= count;
        // Everything up to and including the first '\n' after start is dropped; when a chunk holds
        // none, the next chunk is scanned too.
        if (skipCutLine) {
            const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
            if (!end) continue;
            skipCutLine = false;
            count -= static_cast<size_t>(end + 1 - bytes);
            bytes = end + 1;
        }
        feedBytes(reader, bytes, count, visit, context);
    }
    close(fd);
    // After a read error skippedLines stays at the 0 set on entry, though visit may already have
    // seen some lines.
    if (failed) return false;
    // A last line without its line end was cut short while being written.
    if (!skipCutLine && (reader.length > 0 || reader.overlong)) ++reader.skipped;
    if (skippedLines) *skippedLines = reader.skipped;
    return true;
}

bool tallyGameRecords(const char* path, RecordTally* tally) {
    if (!tally) return false;
    *tally = RecordTally{};
    return readGameRecords(path, tallyVisit, tally, &tally->skippedLines);
}

void tallyGameRecord(const GameRecord& record, RecordTally* tally) {
    if (!tally) return;
    if (record.kind == GameKind::onePlayer) {
        // An out-of-range level is ignored rather than used to index levels.
        if (record.level < 0 || record.level >= kRecordedLevelCount) return;
        if (record.outcome == GameOutcome::abandoned && personsSpheres(record) == 0) return;
    }
    // A network record whose level is not a player number is ignored.
    if (record.kind == GameKind::network && !isNetworkSide(record.level)) return;
    LevelTally& kind = tallyOfKind(record, tally);
    // Over the network the local player's wins are the tally's wins, whichever side they played.
    const bool swapped = record.kind == GameKind::network && record.level == 2;
    // A network game this machine joined (level 2) that ends win2 counts as a win, and win1 as a
    // loss; in the other kinds a win is always player1Wins.
    const GameOutcome won = swapped ? GameOutcome::player2Wins : GameOutcome::player1Wins;
    const GameOutcome lost = swapped ? GameOutcome::player1Wins : GameOutcome::player2Wins;
    ++kind.games;
    kind.hints += record.hints;
    if (record.outcome == won) ++kind.wins;
    if (record.outcome == lost) ++kind.losses;
    if (record.outcome == GameOutcome::draw) ++kind.draws;
    if (record.outcome == GameOutcome::abandoned) ++kind.abandoned;
    // Any outcome but a win resets the run: win, win, loss, win leaves currentStreak 1 and
    // longestStreak 2.
    kind.currentStreak = record.outcome == won ? kind.currentStreak + 1 : 0;
    kind.longestStreak = std::max(kind.longestStreak, kind.currentStreak);
}

bool setGameRecordsAside(const char* path) {
    if (!path) return false;
    const std::string aside = std::string(path) + ".old";
    // rename replaces an older file set aside in one step, and never leaves neither.
    return std::rename(path, aside.c_str()) == 0 || errno == ENOENT;
}

int32_t splitRecordFields(const char* line, size_t length, RecordField* fields, int32_t capacity) {
    int32_t count = 0;
    size_t i = 0;
    // Stops once capacity fields are filled, even if text remains, which lets a caller detect
    // extra fields.
    while (i < length && count < capacity) {
        while (i < length && line[i] == ' ') ++i;
        if (i == length) break;
        const size_t start = i;
        while (i < length && line[i] != ' ') ++i;
        fields[count++] = RecordField{line + start, i - start};
    }
    return count;
}
