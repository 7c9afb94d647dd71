/*
 * Parses protocol lines into an EngineCommand, runs them against an EngineSession, and offers game
 * replay, computer move choice and whole matches to the other tools. answerEngineLine passes each
 * line to parseEngineCommand, which splits it into fields, looks the first one up in kCommandNames
 * and reads the argument by kind. runEngineCommand then writes "ok" into the answer before the
 * handler for the kind overwrites it. The master's limits live in two file-level globals that
 * setEngineMasterBudget and setEngineMasterPositions write and chooseComputerPeg reads, so they
 * hold for every later search in the process.
 */
#include "tools/engine/engine_protocol.h"

#include <cstdio>
#include <cstring>

#include "foundation/text_line.h"
#include "rules/exact_solver.h"
#include "rules/game_records.h"
#include "rules/master_search.h"
#include "rules/move_verdicts.h"
#include "rules/opponent.h"

namespace {

// The level command accepts 0 up to the master's level; parseDecimal enforces this bound.
constexpr uint32_t kHighestLevel = kMasterLevel;

// Read by chooseComputerPeg on every master search; ignored while gMasterPositions is above zero.
int32_t gMasterBudgetMs = kMasterDefaultBudgetMs;
int64_t gMasterPositions = 0;      // 0: the clock limits the master
// With three fields at most, "level 3 x" still yields a third field, so the count check reports
// "unexpected argument" instead of silently dropping it.
constexpr int32_t kMaxTokens = 3;  // a command and its argument, plus one to catch extras

using Token = TextField;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A position is one field of hex digits, one peg each, so "05a" gives pegs 0, 5 and 10 with
// pegCount 3; checking the length first keeps the digits within the pegs array.
bool parsePegList(const Token& token, EngineCommand* command, const char** reason) {
    if (token.length > static_cast<size_t>(kCellCount)) {
        *reason = "too many moves";
        return false;
    }
    if (parseHexDigits(token.text, token.length, command->pegs, kCellCount, &command->pegCount))
        return true;
    *reason = "bad move digit";
    return false;
}

bool parseSinglePeg(const Token& token, EngineCommand* command, const char** reason) {
    // Only a single hex digit is a peg here, so "10" is rejected; a negative value from
    // hexDigitValue marks a non-hex character, and the range against kPegCount is checked later by
    // playPeg.
    const int32_t peg = token.length == 1 ? hexDigitValue(token.text[0]) : -1;
    if (peg < 0) {
        *reason = "bad move digit";
        return false;
    }
    command->pegs[0] = peg;
    command->pegCount = 1;
    return true;
}

// Reads the one argument of the commands that have a fixed token count; record and analyse never
// come here because parseEngineCommand parses them from the raw line first.
bool parseArgument(const Token& token, EngineCommand* command, const char** reason) {
    switch (command->kind) {
        case EngineCommandKind::level:
            if (parseDecimal(token.text, token.length, kHighestLevel, &command->number))
                return true;
            *reason = "level must be 0 to 5";
            return false;
        case EngineCommandKind::seed:
            if (parseDecimal(token.text, token.length, UINT32_MAX, &command->number)) return true;
            *reason = "seed must be 0 to 4294967295";
            return false;
        case EngineCommandKind::position: return parsePegList(token, command, reason);
        case EngineCommandKind::play: return parseSinglePeg(token, command, reason);
        case EngineCommandKind::solve:
            // parseDecimal accepts 0, so the extra test makes zero milliseconds an error for
            // solve.
            if (parseDecimal(token.text, token.length, kEngineSolveLongestMs, &command->number) &&
                command->number > 0)
                return true;
            *reason = "time must be 1 to 600000";
            return false;
        default: return false;
    }
}

// argumentOptional lets solve run without its time; takesArgument is not consulted for record and
// analyse, whose arguments span several fields.
struct CommandName {
    const char* name;
    EngineCommandKind kind;
    bool takesArgument;
    bool argumentOptional;
};
constexpr CommandName kCommandNames[] = {
    {"level", EngineCommandKind::level, true, false},
    {"seed", EngineCommandKind::seed, true, false},
    {"position", EngineCommandKind::position, true, false},
    {"play", EngineCommandKind::play, true, false},
    {"go", EngineCommandKind::go, false, false},
    {"result", EngineCommandKind::result, false, false},
    {"quit", EngineCommandKind::quit, false, false},
    {"record", EngineCommandKind::record, true, false},
    {"solve", EngineCommandKind::solve, true, true},
    {"analyse", EngineCommandKind::analyse, true, false},
};

// Linear search for an exact name match; gives null for an unknown command.
const CommandName* findCommand(const Token& token) {
    for (const CommandName& entry : kCommandNames)
        if (textFieldIs(token, entry.name)) return &entry;
    return nullptr;
}

// A completed line ends the game even while pegs still have room.
bool isGameOver(const BoardState* board, int32_t winner) {
    return winner != 0 || isBoardFull(board);
}

// Drops on peg and records a completed line; false when the peg is full or the game is over.
bool playPeg(BoardState* board, int32_t* winner, int32_t peg, const char** reason) {
    if (isGameOver(board, *winner)) {
        *reason = "game over";
        return false;
    }
    // Catches peg values from callers other than the parser, which can give up to 15 from one hex
    // digit.
    if (peg < 0 || peg >= kPegCount) {
        *reason = "bad move digit";
        return false;
    }
    const int32_t player = playerToMove(*board);
    // The peg number packs x in its low two bits and y above them: peg 6 drops at x 2, y 1, the
    // inverse of dropAndRecord's x + 4 * y.
    if (!dropSphere(board, player, peg & 3, peg >> 2, nullptr)) {
        *reason = "peg full";
        return false;
    }
    // No line existed before this drop because of the game-over check above, so any line found now
    // is the mover's.
    if (findWins(board) != 0) *winner = player;
    return true;
}

// Replaces the session's board and winner only when the whole list replays; the level is kept.
bool replayPosition(EngineSession* session, const EngineCommand& command, const char** reason) {
    return replayGame(command.pegs, command.pegCount, &session->board, &session->winner, reason);
}

// A game record's line is the rest of the command line after the token before it, spaces and
// all.
bool parseRecordArgument(const char* line, size_t length, const Token& before,
                         EngineCommand* parsed, const char** reason) {
    // The record starts right after the given field, so spaces inside the record line survive,
    // which field splitting would lose.
    const char* rest = before.text + before.length;
    size_t restLength = length - static_cast<size_t>(rest - line);
    // Leading blanks between the field and the record are dropped before parsing.
    while (restLength > 0 && isBlank(*rest)) {
        ++rest;
        --restLength;
    }
    GameRecord record;
    if (!parseGameRecord(rest, restLength, &record)) {
        *reason = "bad record";
        return false;
    }
    for (int32_t i = 0; i < record.pegCount; ++i) parsed->pegs[i] = record.pegs[i];
    parsed->pegCount = record.pegCount;
    // Kept so recordOfCommand can rebuild the game in the colours it was played in.
    parsed->firstPlayer = record.firstPlayer;
    return true;
}

// "analyse [MS | pPOSITIONS] LINE": a record line begins with its date, never with a bare
// number or a p and digits, so an optional limit in front of it cannot be mistaken for it.
bool parseAnalyseArguments(const char* line, size_t length, const Token* tokens, int32_t tokenCount,
                           EngineCommand* parsed, const char** reason) {
    // Without a limit field, analyse uses the fixed position count, so verdicts do not depend on
    // the machine's load.
    parsed->positions = kEngineAnalyseDefaultPositions;
    // Only the command word was split off, so the record is read from right after it.
    if (tokenCount < 2) return parseRecordArgument(line, length, tokens[0], parsed, reason);
    const Token& limit = tokens[1];
    // "p" alone is not a position limit; it needs at least one character after the p.
    const bool isPositions = limit.length > 1 && limit.text[0] == 'p';
    uint32_t value = 0;
    // "p200000" sets 200000 positions a move and leaves number at zero.
    if (isPositions && parseDecimal(limit.text + 1, limit.length - 1, UINT32_MAX, &value)) {
        if (value == 0) {
            *reason = "positions must be 1 to 4294967295";
            return false;
        }
        parsed->positions = value;
    } else if (parseDecimal(limit.text, limit.length, UINT32_MAX, &value)) {
        if (value == 0 || value > kEngineSolveLongestMs) {
            *reason = "time must be 1 to 600000";
            return false;
        }
        parsed->positions = 0;
        parsed->number = value;
    } else {
        return parseRecordArgument(line, length, tokens[0], parsed, reason);
    }
    // A limit was taken, so the record begins after the limit field.
    return parseRecordArgument(line, length, limit, parsed, reason);
}

// The moves of a record or analyse command as a game record (its date, kind and result do not
// matter to the engine).
GameRecord recordOfCommand(const EngineCommand& command) {
    // level -1 and the two-player kind fill fields the engine does not read from these commands.
    GameRecord record{};
    record.kind = GameKind::twoPlayers;
    record.level = -1;
    record.firstPlayer = command.firstPlayer;
    for (int32_t i = 0; i < command.pegCount; ++i) record.pegs[i] = command.pegs[i];
    record.pegCount = command.pegCount;
    return record;
}

// Sets the position to the last one of a recorded game, in the colours it was played in.
void replayRecord(EngineSession* session, const EngineCommand& command) {
    // The record command has no failure path: the session takes whatever position the replay
    // reaches and the answer stays "ok".
    const GameRecord record = recordOfCommand(command);
    replayGameRecord(record, &session->board);
    session->winner = 0;
    // A line can only have been completed by the last move, so its player, taken through lastMove,
    // is the winner; with no line the winner stays 0.
    if (session->board.moveCount > 0 && findWins(&session->board) != 0)
        lastMove(&session->board, nullptr, &session->winner);
}

const char* resultText(const EngineSession& session) {
    // The winner is checked before fullness, so a line completed in the last free cell reports a
    // win, not a draw.
    if (session.winner == 1) return "result win 1";
    if (session.winner == 2) return "result win 2";
    if (isBoardFull(&session.board)) return "result draw";
    return "result none";
}

void writeError(char* answer, const char* reason) {
    // snprintf truncates the reason to fit the answer buffer.
    std::snprintf(answer, kEngineAnswerCapacity, "error %s", reason);
}

// Only reports the peg; the session's board is unchanged, so a client must send "play" with it to
// make the move.
void answerGo(EngineSession* session, char* answer) {
    if (isGameOver(&session->board, session->winner)) return writeError(answer, "game over");
    int32_t peg = 0;
    if (!chooseComputerPeg(&session->board, session->level, &peg))
        return writeError(answer, "no move");
    // The peg is printed as one lowercase hex digit, the same form play and position take.
    std::snprintf(answer, kEngineAnswerCapacity, "bestmove %x", static_cast<unsigned>(peg));
}

const char* solvedValueText(SolvedValue value) {
    switch (value) {
        case SolvedValue::win: return "win";
        case SolvedValue::draw: return "draw";
        case SolvedValue::loss: return "loss";
        case SolvedValue::unknown: return "unknown";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

// "value V PLIES" for the side to move, then "move PEG V PLIES" for each legal peg; the value
// is that of the side's best peg. The budget covers the whole answer.
void answerSolve(const EngineSession& session, uint32_t milliseconds, char* answer) {
    if (isGameOver(&session.board, session.winner)) return writeError(answer, "game over");
    SolverLimits limits;
    limits.budgetMs = static_cast<int32_t>(milliseconds);
    SolvedMove moves[kPegCount];
    // Solves every legal peg for the side to move within one budget and returns how many entries
    // it filled.
    const int32_t count = solveEveryMove(&session.board, playerToMove(session.board), limits,
                                         nullptr, moves, nullptr);
    const int32_t bestPeg = bestSolvedMove(moves, count);
    if (count <= 0 || bestPeg < 0) return writeError(answer, "no move");
    SolvedPosition value{};
    // The position's value is the result stored for the best peg.
    for (int32_t i = 0; i < count; ++i)
        if (moves[i].peg == bestPeg) value = moves[i].result;
    int written = std::snprintf(answer, kEngineAnswerCapacity, "value %s %d",
                                solvedValueText(value.value), value.plies);
    // A negative snprintf result stops the listing.
    for (int32_t i = 0; i < count && written > 0; ++i)
        written += std::snprintf(answer + written, kEngineAnswerCapacity - size_t(written),
                                 "\nmove %x %s %d", static_cast<unsigned>(moves[i].peg),
                                 solvedValueText(moves[i].result.value), moves[i].result.plies);
}

// "win PLIES", "loss PLIES", "draw" or "score N" (the master's estimate, no proof).
int writeVerdictValue(char* text, size_t capacity, const VerdictValue& value) {
    switch (value.kind) {
        case VerdictValueKind::win: return std::snprintf(text, capacity, "win %d", value.plies);
        case VerdictValueKind::loss: return std::snprintf(text, capacity, "loss %d", value.plies);
        case VerdictValueKind::draw: return std::snprintf(text, capacity, "draw");
        // An open verdict has no proven outcome, so it falls through to the master's score.
        case VerdictValueKind::open: break;
    }
    return std::snprintf(text, capacity, "score %d", value.score);
}

// Appends to answer at *written, never past its capacity.
void appendAnswer(char* answer, int* written, const char* text) {
    // Once a truncated append has pushed written to capacity or past it, later appends are
    // skipped, so the answer ends with whatever fit.
    if (*written < 0 || size_t(*written) >= kEngineAnswerCapacity) return;
    *written +=
        std::snprintf(answer + *written, kEngineAnswerCapacity - size_t(*written), "%s", text);
}

// Peg 0 prints as 'a' and peg 15 as 'p', unlike the hex digits used by go and solve.
char pegLetter(int32_t peg) { return static_cast<char>('a' + peg); }

// "move N player P peg L verdict V exact|estimate before VALUE after VALUE best L"
void appendMoveLine(char* answer, int* written, int32_t index, const MoveAnalysis& move) {
    char before[32], after[32], text[160];
    writeVerdictValue(before, sizeof before, move.before);
    writeVerdictValue(after, sizeof after, move.after);
    // Moves are numbered from 1, and each line ends with a line end so the summary can follow
    // without one.
    std::snprintf(text, sizeof text,
                  "move %d player %d peg %c verdict %s %s before %s after %s best %c\n", index + 1,
                  move.player, pegLetter(move.peg), moveVerdictName(move.verdict),
                  move.exact ? "exact" : "estimate", before, after, pegLetter(move.bestPeg));
    appendAnswer(answer, written, text);
}

// A line a move, then "summary mistakes M1 M2 blunders B1 B2" for players 1 and 2. The
// session's position is left as it was.
void answerAnalyse(const EngineCommand& command, char* answer) {
    const GameRecord record = recordOfCommand(command);
    VerdictLimits limits;
    // A positive position count selects the position limit with no clock; otherwise number holds
    // the milliseconds and maxPositions is 0.
    limits.budgetMs = command.positions > 0 ? 0 : static_cast<int32_t>(command.number);
    limits.maxPositions = command.positions;
    MoveAnalysis moves[kCellCount];
    const int32_t count = analyseRecordedGame(record, limits, nullptr, moves);
    if (count < 0) return writeError(answer, "no analysis");
    int written = 0;
    // Clears the "ok" that runEngineCommand wrote, since lines are appended from the start.
    answer[0] = '\0';
    for (int32_t i = 0; i < count; ++i) appendMoveLine(answer, &written, i, moves[i]);
    const VerdictTally tally = tallyVerdicts(moves, count);
    char summary[80];
    std::snprintf(summary, sizeof summary, "summary mistakes %d %d blunders %d %d",
                  tally.mistakes[0], tally.mistakes[1], tally.blunders[0], tally.blunders[1]);
    appendAnswer(answer, &written, summary);
}

// board is a copy of the caller's position, so the classic level drops onto the copy; peg stays -1
// until a drop happens.
struct PegRecorder {
    BoardState board;
    int32_t peg;
};

// Callback handed to computerMove: it performs the drop on the copy and keeps the peg as x + 4 *
// y, so x 2, y 1 records peg 6.
bool dropAndRecord(void* context, int32_t player, int32_t x, int32_t y) {
    PegRecorder* recorder = static_cast<PegRecorder*>(context);
    if (!dropSphere(&recorder->board, player, x, y, nullptr)) return false;
    recorder->peg = x + 4 * y;
    return true;
}

// Plays one game; returns the winning player, or 0 for a draw, or -1 when a move failed.
int32_t playGame(const int32_t levelOfPlayer[2]) {
    BoardState board{};
    int32_t winner = 0;
    while (!isGameOver(&board, winner)) {
        int32_t peg = 0;
        const char* reason = nullptr;
        // The mover's number minus one picks the level, so index 0 plays for player 1.
        if (!chooseComputerPeg(&board, levelOfPlayer[playerToMove(board) - 1], &peg)) return -1;
        if (!playPeg(&board, &winner, peg, &reason)) return -1;
    }
    return winner;
}

}  // namespace

bool parseEngineCommand(const char* line, size_t length, EngineCommand* command,
                        const char** reason) {
    const char* ignored = nullptr;
    // A null reason is allowed; failures then write into a local.
    if (!reason) reason = &ignored;
    if (!line || !command) {
        *reason = "no line";
        return false;
    }
    // The carriage return of a CRLF line end is removed before the length limit is applied.
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length > kEngineLineCapacity) {
        *reason = "line too long";
        return false;
    }
    if (!hasOnlyAsciiText(line, length)) {
        *reason = "bad character";
        return false;
    }
    Token tokens[kMaxTokens];
    const int32_t tokenCount = splitTextFields(line, length, tokens, kMaxTokens);
    if (tokenCount == 0) {
        *reason = "empty line";
        return false;
    }
    const CommandName* entry = findCommand(tokens[0]);
    if (!entry) {
        *reason = "unknown command";
        return false;
    }
    *command = EngineCommand{};
    command->kind = entry->kind;
    if (entry->kind == EngineCommandKind::record)
        return parseRecordArgument(line, length, tokens[0], command, reason);
    if (entry->kind == EngineCommandKind::analyse)
        return parseAnalyseArguments(line, length, tokens, tokenCount, command, reason);
    // Set before the count check so a bare "solve" keeps this default.
    if (entry->kind == EngineCommandKind::solve) command->number = kEngineSolveDefaultMs;
    const int32_t expected = entry->takesArgument ? 2 : 1;
    if (entry->argumentOptional && tokenCount == 1) return true;
    // "go now" has two fields where one is expected, giving "unexpected argument"; a bare "level"
    // gives "missing argument".
    if (tokenCount != expected) {
        *reason = tokenCount < expected ? "missing argument" : "unexpected argument";
        return false;
    }
    return !entry->takesArgument || parseArgument(tokens[1], command, reason);
}

void resetEngineSession(EngineSession* session) {
    // A null session is ignored.
    if (!session) return;
    clearBoard(&session->board);
    session->level = 0;
    session->winner = 0;
}

bool runEngineCommand(EngineSession* session, const EngineCommand& command, char* answer) {
    const char* reason = nullptr;
    // Every successful command without output of its own answers "ok"; handlers overwrite it with
    // their answer or an error.
    std::snprintf(answer, kEngineAnswerCapacity, "ok");
    switch (command.kind) {
        case EngineCommandKind::level: session->level = static_cast<int32_t>(command.number); break;
        // Reseeds the game's generator, which the classic levels draw from, so later go answers
        // repeat for the same seed.
        case EngineCommandKind::seed: setGameRandomState(command.number); break;
        case EngineCommandKind::position:
            if (!replayPosition(session, command, &reason)) writeError(answer, reason);
            break;
        case EngineCommandKind::play:
            if (!playPeg(&session->board, &session->winner, command.pegs[0], &reason))
                writeError(answer, reason);
            break;
        case EngineCommandKind::go: answerGo(session, answer); break;
        case EngineCommandKind::result:
            std::snprintf(answer, kEngineAnswerCapacity, "%s", resultText(*session));
            break;
        case EngineCommandKind::record: replayRecord(session, command); break;
        case EngineCommandKind::solve: answerSolve(*session, command.number, answer); break;
        case EngineCommandKind::analyse: answerAnalyse(command, answer); break;
        // The answer stays "ok" while false tells the caller to end the session.
        case EngineCommandKind::quit: return false;
    }
    return true;
}

bool answerEngineLine(EngineSession* session, const char* line, size_t length, char* answer) {
    EngineCommand command;
    const char* reason = nullptr;
    if (!parseEngineCommand(line, length, &command, &reason)) {
        writeError(answer, reason);
        // A parse error is answered but does not end the session.
        return true;
    }
    return runEngineCommand(session, command, answer);
}

bool replayGame(const int32_t* pegs, int32_t count, BoardState* board, int32_t* winner,
                const char** reason) {
    if (!pegs || count < 0 || !board || !winner) return false;
    // Replays onto a scratch board so a failing move leaves the caller's board and winner
    // untouched.
    BoardState replayed{};
    int32_t replayedWinner = 0;
    const char* unused = nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (!playPeg(&replayed, &replayedWinner, pegs[i], reason ? reason : &unused)) return false;
    *board = replayed;
    *winner = replayedWinner;
    return true;
}

bool replayGameText(const char* moves, BoardState* board, int32_t* winner) {
    if (!moves) return false;
    EngineCommand command{};
    const char* reason = nullptr;
    Token token{moves, std::strlen(moves)};
    return parsePegList(token, &command, &reason) &&
           replayGame(command.pegs, command.pegCount, board, winner, nullptr);
}

// The first sphere of a game sits alone on its peg, so the owner at index 0 of that peg's cells is
// the beginner.
int32_t playerToMove(const BoardState& board) {
    if (board.moveCount == 0) return 1;
    const PegPosition first = board.history[0];
    const int32_t beginner = board.occupancy[first.x][first.y][0];
    // With the beginner 2 and three spheres down, the count is odd and 3 - 2 gives player 1.
    return board.moveCount % 2 == 0 ? beginner : 3 - beginner;
}

bool setEngineMasterBudget(int32_t milliseconds) {
    if (milliseconds < 1) return false;
    gMasterBudgetMs = milliseconds;
    return true;
}

void setEngineMasterPositions(int64_t positions) {
    // Zero or negative counts return the master to the clock.
    gMasterPositions = positions > 0 ? positions : 0;
}

bool chooseComputerPeg(const BoardState* board, int32_t level, int32_t* peg) {
    if (!board || !peg || isBoardFull(board) || findWins(board) != 0) return false;
    if (level == kMasterLevel) {
        MasterLimits limits;
        // A position limit turns the clock off, giving the same move on any machine.
        limits.budgetMs = gMasterPositions > 0 ? 0 : gMasterBudgetMs;
        limits.maxPositions = gMasterPositions;
        return masterChoosePeg(board, playerToMove(*board), limits, nullptr, peg, nullptr);
    }
    if (!setLevel(level)) return false;
    // The classic level drops onto this copy, not the caller's board, which stays const.
    PegRecorder recorder{*board, -1};
    const MoveTarget target{board, dropAndRecord, &recorder};
    // The first call starts the search (or plays the opening), the next one drops its result.
    for (int32_t call = 0; call < 3; ++call) {
        // Each call is told the side to move of the unchanged original board.
        const ComputerMoveStatus status = computerMove(playerToMove(*board), target);
        if (status == ComputerMoveStatus::failed) return false;
        if (status == ComputerMoveStatus::dropped) {
            *peg = recorder.peg;
            return true;
        }
        waitForThinking();
    }
    // After three calls without a drop, any search still running is cancelled so it does not carry
    // into the next one.
    cancelThinking();
    return false;
}

// Alternating xor-shifts and odd multiplications spread every input bit over the whole result, so
// neighbouring inputs give unrelated numbers.
uint32_t mixedNumber(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

int32_t seededRandomPeg(const BoardState& board, int32_t game) {
    // Game 2 with no spheres down mixes 2 * 977 + 0 + 1 = 1955; each move count gives a new draw
    // for the same game.
    uint32_t draw = mixedNumber(uint32_t(game) * 977u + uint32_t(board.moveCount) + 1u);
    // The caller must pass a board with at least one peg that has room, since a full peg just
    // leads to another draw.
    for (;;) {
        const int32_t peg = int32_t(draw % kPegCount);
        if (!isPegFull(&board, peg % kBoardSize, peg / kBoardSize)) return peg;
        draw = mixedNumber(draw + 1u);
    }
}

bool playMatch(int32_t levelA, int32_t levelB, int32_t games, uint32_t seed, MatchScore* score) {
    // A level counts if the classic table knows it or it is the master.
    const auto isLevel = [](int32_t level) { return levelParams(level) || level == kMasterLevel; };
    if (!isLevel(levelA) || !isLevel(levelB) || games < 0 || !score) return false;
    *score = MatchScore{};
    // Seeding once before the first game makes the whole match repeat for one seed when the master
    // counts positions.
    setGameRandomState(seed);
    for (int32_t game = 0; game < games; ++game) {
        const bool aBegins = game % 2 == 0;
        // In even games A is player 1; in game 1 B is player 1 and A player 2.
        const int32_t levelOfPlayer[2] = {aBegins ? levelA : levelB, aBegins ? levelB : levelA};
        const int32_t winner = playGame(levelOfPlayer);
        // One failed move abandons the match and returns false with a partly filled score.
        if (winner < 0) return false;
        if (winner == 0)
            ++score->draws;
        else if ((winner == 1) == aBegins)
            ++score->winsA;
        else
            ++score->winsB;
    }
    return true;
}
