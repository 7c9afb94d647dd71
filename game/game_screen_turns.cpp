#include "game/game_screen_turns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "foundation/runtime_random.h"
#include "foundation/text_table.h"
#include "game/board_scene.h"
#include "game/network_session.h"
#include "platform/data_home.h"
#include "rules/game_records.h"
#include "rules/move_verdicts.h"
#include "rules/opponent.h"
#include "rules/puzzles.h"
#include "ui/decorations.h"
#include "ui/status_banner.h"

namespace {

constexpr int exitWorkerFailure = 10;

enum class VerdictState : int8_t { unknown, found, unavailable };

// One sphere taken back by "Undo move", to be dropped again by "Redo move".
struct TakenDrop {
    int32_t player;
    int32_t peg;
};
// What one undo took back, the oldest sphere first.
using TakenBack = std::vector<TakenDrop>;
constexpr double winFlowerSize = 16.0;

struct Turns {
    int32_t currentPlayer = 1;
    int32_t computerPlayer = 0;
    int32_t firstPlayer = 2;
    bool gameOver = false;
    bool turnEndPending = false;
    bool hintPending = false;
    bool positionHinted = false;  // a hint was shown since the last change of the board
    int32_t hintsUsed = 0;        // in this game, one at most for each position
    // Each game goes into the records once: at its end, or when it is abandoned. A game taken
    // back after its end stays recorded as it ended first.
    std::string recordsPath;  // empty: no records
    int32_t level = 0;
    bool recorded = false;
    // One flower a game: a win taken back and won again plants no second one.
    bool flowerPlanted = false;
    // A puzzle in place of a game: the person plays its side, the computer the longest
    // defence, and a drop that lets the win slip is taken back once it lands.
    bool puzzle = false;
    Puzzle current{};
    int32_t movesLeft = 0;  // the side's own moves still allowed
    int32_t tries = 0;      // drops that let the win slip, over every restart of the visit
    bool slipPending = false;
    // A recorded game shown in place of a game: its first shown moves are on the board.
    bool replay = false;
    GameRecord record{};
    int32_t shown = 0;
    // The master's verdicts on the record's moves found in this visit, and the move whose
    // verdict the worker searches (-1 for none). The first search starts from cold tables.
    VerdictState verdictStates[kCellCount] = {};
    MoveAnalysis verdicts[kCellCount] = {};
    int32_t judging = -1;
    bool tablesWarm = false;
    VerdictLimits verdictLimits{};
    // A game between two machines: the match's game shown, and the banner's text key shown
    // last (the banner follows the match every frame, and slides only when it changes).
    bool network = false;
    int32_t localPlayer = 1;
    int32_t netGame = 0;
    const char* netStatus = nullptr;
    // What the undos of this game took back, the latest undo last; a new drop clears it.
    std::vector<TakenBack> redo;
    // Live for the whole run, not per visit.
    BrightnessTransition brightness = {0.0f, 0.0f, 1.0f, 0.0f};
    HelpProgress help = helpAtStart;
};

Turns turns;

bool againstComputer() { return turns.computerPlayer != 0; }
bool computersTurn() { return againstComputer() && turns.currentPlayer == turns.computerPlayer; }
int32_t personAgainstComputer() { return 3 - turns.computerPlayer; }

void showStatus(const char* key) { statusBannerSetText(getText(key)); }

void showPuzzleTask() {
    statusBannerSetText(puzzleTaskText(turns.current.side, turns.movesLeft).c_str());
}

void showResult() {
    statusBannerSetWave(true);
    if (!sceneFindWins(false)) {
        brightnessStart(&turns.brightness, brightnessLost);
        showStatus("draw");
        return;
    }
    if (turns.puzzle) {
        brightnessStart(&turns.brightness, brightnessWon);
        showStatus("puzzlesolved");
    } else if (turns.network) {
        const bool won = turns.currentPlayer == turns.localPlayer;
        brightnessStart(&turns.brightness, won ? brightnessWon : brightnessLost);
        showStatus(won ? "youwon" : "netotherwon");
    } else if (!againstComputer()) {
        brightnessStart(&turns.brightness, brightnessWon);
        showStatus(turns.currentPlayer == 1 ? "player1won" : "player2won");
    } else if (computersTurn()) {
        brightnessStart(&turns.brightness, brightnessLost);
        showStatus("iwon");
    } else {
        brightnessStart(&turns.brightness, brightnessWon);
        if (turns.hintsUsed > 0) {
            statusBannerSetText(wonWithHintsText(turns.hintsUsed).c_str());
        } else {
            showStatus("youwon");
        }
    }
}

void showReplayVerdict();

// The replay's banner follows every step at once: a slide would lag behind the keys.
void showReplayStatus() {
    statusBannerSetWave(false);
    statusBannerShowText(replayBannerText(turns.record, turns.shown).c_str());
    showReplayVerdict();
}

// Whose turn it is or how the game ended, in the banner.
void updateStatus() {
    statusBannerSetWave(false);
    if (turns.replay) {
        showReplayStatus();
    } else if (turns.gameOver) {
        showResult();
    } else if (turns.puzzle) {
        showPuzzleTask();
    } else if (computersTurn()) {
        showStatus("thinking");
    } else if (againstComputer()) {
        showStatus("yourturn");
    } else {
        showStatus(turns.currentPlayer == 1 ? "player1turn" : "player2turn");
    }
}

void addWinFlower() {
    if (turns.flowerPlanted) return;
    turns.flowerPlanted = true;
    // Two separate statements: r1 is drawn before r2.
    const int32_t r1 = random15();
    const int32_t r2 = random15();
    const FlowerSpot spot = winFlowerSpot(r1, r2);
    flowerAdd({flowerX(spot.x), flowerY(spot.y), flowerSize(winFlowerSize),
               flowerColour(turns.currentPlayer == 1 ? winFlowerLight : winFlowerDark),
               flowerPingPong(false)});
}

// The person's drop let the puzzle's win slip: it flies away once it has landed.
void takeBackSlip() {
    turns.slipPending = false;
    turns.turnEndPending = false;
    sceneTakeBack();
    showStatus("puzzleslip");
    playSound(soundLost);
}

// The turn's sphere has touched down (or the computer may start thinking): show the new state
// and, when the game ended, celebrate it.
void endTurn() {
    if (turns.slipPending) {
        takeBackSlip();
        return;
    }
    updateStatus();
    const bool won = sceneFindWins(true);  // marks the winning spheres
    if (won) {
        fadeInMusic(musicGame);
        const bool lost =
            computersTurn() || (turns.network && turns.currentPlayer != turns.localPlayer);
        playSound(lost ? soundLost : soundWon);
        addWinFlower();
    } else if (sceneBoardFull()) {
        playSound(soundNewGame);
    }
    turns.turnEndPending = false;
}

// The puzzle's defence answers at once, on the main thread: no search of the computer runs.
bool defenceDrops() {
    const int32_t peg = puzzleDefence(&sceneBoard(), turns.current.side, turns.movesLeft + 1);
    return peg >= 0 && sceneDrop(turns.currentPlayer, peg % kBoardSize, peg / kBoardSize);
}

bool computerDrops() {
    const MoveTarget target = {&sceneBoard(), sceneDropForComputer, nullptr};
    const ComputerMoveStatus status = computerMove(turns.currentPlayer, target);
    // A search that cannot start leaves the game without an opponent: the program ends.
    if (status == ComputerMoveStatus::failed) std::exit(exitWorkerFailure);
    return status == ComputerMoveStatus::dropped;
}

// The board's game as the records file's next line. A record that cannot be written costs only
// itself, never the game; the player is told, as the statistics miss it.
void recordGame() {
    if (turns.replay || turns.recorded || turns.recordsPath.empty() || sceneBoardEmpty()) return;
    turns.recorded = true;
    GameKind kind = againstComputer() ? GameKind::onePlayer : GameKind::twoPlayers;
    int32_t level = againstComputer() ? turns.level : -1;
    if (turns.network) {
        kind = GameKind::network;
        level = turns.localPlayer;
    }
    GameRecord record{};
    if (recordFromBoard(&sceneBoard(), kind, level, turns.hintsUsed, std::time(nullptr), &record) &&
        !appendGameRecord(turns.recordsPath.c_str(), record))
        reportNotWritten("Could not add the game to the records in", turns.recordsPath, nullptr);
}

// No verdict arrives after this, and the worker is free.
void abandonVerdicts() {
    if (turns.judging >= 0) cancelThinking();
    turns.judging = -1;
}

// A hint searched or shown for the position before a change is no longer good advice.
void abandonHint() {
    if (turns.hintPending) cancelThinking();
    turns.hintPending = false;
    turns.positionHinted = false;
    scenePulseMarker(-1, 0.0f);
}

// Shows a hint once its search has ended.
void collectHint() {
    if (!turns.hintPending) return;
    int32_t peg = -1;
    const HintStatus status = pollHint(&peg);
    if (status == HintStatus::thinking) return;
    turns.hintPending = false;
    if (status != HintStatus::found) return;
    scenePulseMarker(peg, hintPulseSeconds);
    // Asking again for the same position shows the same advice: it is one hint.
    if (!turns.positionHinted) turns.hintsUsed++;
    turns.positionHinted = true;
}

// The person's drop in a puzzle: kept, the defence moves next; let slip, it is taken back.
bool judgePersonsDrop() {
    const PuzzleDrop verdict = judgePuzzleDrop(&sceneBoard(), turns.current.side, turns.movesLeft);
    if (verdict == PuzzleDrop::slipped) {
        turns.tries++;
        turns.slipPending = true;
        turns.turnEndPending = true;
        return false;
    }
    if (verdict == PuzzleDrop::kept) turns.movesLeft--;
    return true;
}

// A drop of whoever's turn it is, or one put back by redo: the game goes on or ends.
void settleDrop() {
    abandonHint();
    helpDropped(&turns.help);
    if (turns.puzzle && !computersTurn() && !judgePersonsDrop()) return;
    if (sceneFindWins(false) || sceneBoardFull()) {
        recordGame();
        turns.gameOver = true;
        sceneLockInput(true);
    } else {
        turns.currentPlayer = 3 - turns.currentPlayer;
    }
    turns.turnEndPending = true;
}

// A new sphere makes another game of what was taken back: nothing is left to redo.
void afterDrop() {
    turns.redo.clear();
    settleDrop();
}

int32_t newestOwner() {
    BoardCell cell{};
    int32_t owner = 0;
    return lastMove(&sceneBoard(), &cell, &owner) ? owner : 0;
}

bool personHasSphere(int32_t person) {
    const BoardState& board = sceneBoard();
    for (const auto& peg : board.occupancy) {
        for (const auto& stack : peg) {
            for (int32_t owner : stack) {
                if (owner == person) return true;
            }
        }
    }
    return false;
}

// Takes back down to and including the newest sphere of player; that player moves next. What
// was taken back may be redone.
void takeBackThrough(int32_t player) {
    TakenBack taken;
    while (!sceneBoardEmpty()) {
        BoardCell cell{};
        int32_t owner = 0;
        lastMove(&sceneBoard(), &cell, &owner);
        if (!sceneTakeBack()) break;
        taken.insert(taken.begin(), TakenDrop{owner, cell.x + kBoardSize * cell.y});
        if (owner == player) break;
    }
    if (!taken.empty()) turns.redo.push_back(taken);
    turns.currentPlayer = player;
}

// The fastest winning peg, found at once; counted once for a position, as any hint.
bool showPuzzleHint() {
    const int32_t peg = puzzleHintPeg(&sceneBoard(), turns.current.side, turns.movesLeft);
    if (peg < 0) return false;
    scenePulseMarker(peg, hintPulseSeconds);
    if (!turns.positionHinted) turns.hintsUsed++;
    turns.positionHinted = true;
    return true;
}

}  // namespace

void brightnessStart(BrightnessTransition* transition, float target) {
    transition->start = transition->level;
    transition->target = target;
    transition->phase = 0.0f;
}

void brightnessAdvance(BrightnessTransition* transition, float seconds) {
    if (transition->phase >= 1.0f) return;
    transition->phase = std::fmin(transition->phase + seconds, 1.0f);
    const float middle = (transition->start + transition->target) / 2.0f;
    const float half = (transition->target - transition->start) / 2.0f;
    transition->level =
        middle + half * std::cos((1.0f + transition->phase) * std::numbers::pi_v<float>);
}

int32_t helpStageKeys(int32_t stage, const char* keys[helpMaxKeysPerStage]) {
    switch (stage) {
        case 0:
            keys[0] = "helptext1";
            keys[1] = "helptext2";
            return 2;
        case 1: keys[0] = "helptext3"; return 1;
        case 8: keys[0] = "helptext4"; return 1;
        case lastHelpStage: keys[0] = "helptext5"; return 1;
        default: return 0;
    }
}

// A preference past the last stage keeps the tips off.
static_assert(kAutohelpOff == lastHelpStage + 1);

int32_t helpAdvance(HelpProgress* help, float seconds, int32_t* autohelp,
                    const char* keys[helpMaxKeysPerStage]) {
    if (help->stage > lastHelpStage || help->timer < 0.0f) return 0;
    help->timer += seconds;
    if (help->timer <= helpPauseSeconds) return 0;
    int32_t count = 0;
    if (help->stage >= *autohelp) {
        count = helpStageKeys(help->stage, keys);
        *autohelp = help->stage + 1;
    }
    help->stage++;
    help->timer = -1.0f;
    return count;
}

void helpDropped(HelpProgress* help) { help->timer = 0.0f; }

FlowerSpot winFlowerSpot(int32_t r1, int32_t r2) { return {16.0 + r2 / 53, 465.0 + r1 / 3276}; }

void turnsSetup(int32_t firstPlayer, int32_t computerPlayer) {
    // newGame hands the first move to the other player, so the visit's first game begins
    // with firstPlayer.
    turns.firstPlayer = 3 - firstPlayer;
    turns.computerPlayer = computerPlayer;
    turns.currentPlayer = firstPlayer;
    turns.gameOver = false;
    turns.turnEndPending = false;
    turns.recordsPath.clear();
    turns.recorded = false;
    turns.flowerPlanted = false;
    turns.hintPending = false;
    turns.positionHinted = false;
    turns.hintsUsed = 0;
    turns.puzzle = false;
    turns.tries = 0;
    turns.slipPending = false;
    turns.replay = false;
    turns.shown = 0;
    turns.redo.clear();
    turns.network = false;
    abandonVerdicts();
    std::fill(std::begin(turns.verdictStates), std::end(turns.verdictStates),
              VerdictState::unknown);
    turns.tablesWarm = false;
}

void turnsSetupPuzzle(const Puzzle& puzzle) {
    turnsSetup(puzzle.side, 3 - puzzle.side);
    turns.puzzle = true;
    turns.current = puzzle;
}

void turnsKeepRecords(const char* path, int32_t level) {
    turns.recordsPath = path ? path : "";
    turns.level = level;
}

void turnsSetupNetwork(int32_t localPlayer) {
    turnsSetup(1, 0);
    turns.network = true;
    turns.localPlayer = localPlayer;
}

bool turnsNetwork() { return turns.network; }
int32_t turnsLocalPlayer() { return turns.localPlayer; }

namespace {

// The banner follows the match: whose turn, a request waiting, a connection away.
void showNetworkStatus() {
    if (turns.gameOver || turns.turnEndPending) return;
    const NetMatch& match = netSessionMatch();
    const char* key = "netwaiting";
    if (netSessionState() == NetSessionState::reconnecting) {
        // The host listens again for a minute and says so; the other side calls again.
        key = turns.localPlayer == 1 ? "hostwaitingagain" : "netreconnecting";
    } else if (match.localRequest != NetRequest::none) {
        key = "netwaitinganswer";
    } else if (netPlayerToMove(match) == turns.localPlayer) {
        key = "yourturn";
    }
    if (key == turns.netStatus) return;
    turns.netStatus = key;
    statusBannerSetWave(false);
    showStatus(key);
}

// The match's game on the board at once: the visit's first game, or the next one both sides
// agreed on. Its moves, if any (a game resumed), fall one by one as the peer's would.
void beginNetworkGame() {
    const NetMatch& match = netSessionMatch();
    recordGame();
    turns.recorded = false;
    turns.flowerPlanted = false;
    turns.hintsUsed = 0;
    abandonHint();
    turns.netGame = match.game;
    turns.firstPlayer = match.firstPlayer;
    turns.currentPlayer = match.firstPlayer;
    turns.gameOver = false;
    turns.turnEndPending = false;
    turns.netStatus = nullptr;
    sceneClearAll();
    sceneLockInput(false);
    brightnessStart(&turns.brightness, brightnessPlaying);
    statusBannerShowDetail(nullptr);
    playSound(soundNewGame);
}

int32_t sharedMoves(const BoardState& a, const BoardState& b) {
    int32_t n = 0;
    while (n < a.moveCount && n < b.moveCount && a.history[n].x == b.history[n].x &&
           a.history[n].y == b.history[n].y)
        ++n;
    return n;
}

// Moves taken back by an undo both sides agreed on: the player of the newest one left moves.
void takeBackTo(int32_t moves) {
    while (sceneMoveCount() > moves && sceneTakeBack()) {}
    abandonHint();
    turns.currentPlayer = moves % 2 == 0 ? turns.firstPlayer : 3 - turns.firstPlayer;
    turns.gameOver = false;
    turns.turnEndPending = false;
    turns.netStatus = nullptr;
    sceneLockInput(false);
    brightnessStart(&turns.brightness, brightnessPlaying);
    statusBannerShowDetail(nullptr);
}

// The board follows the match, one change a frame once the newest sphere has landed.
void followMatch() {
    const NetMatch& match = netSessionMatch();
    if (match.phase != NetMatchPhase::playing) return;
    if (match.game != turns.netGame) return beginNetworkGame();
    if (!sceneLanded()) return;
    const BoardState& want = match.board;
    const BoardState& have = sceneBoard();
    const int32_t shared = sharedMoves(want, have);
    if (have.moveCount > shared) return takeBackTo(shared);
    if (want.moveCount <= have.moveCount) return;
    const PegPosition peg = want.history[have.moveCount];
    if (sceneDrop(turns.currentPlayer, peg.x, peg.y)) {
        statusBannerShowDetail(nullptr);
        settleDrop();
    }
}

// The local player's drop goes to the peer; one the match refuses flies back at once.
bool networkFrame(bool menuTookInput, bool pointerFree) {
    collectHint();
    followMatch();
    const bool inStep = sceneMoveCount() == netSessionMatch().board.moveCount;
    const bool mayDrop = !menuTookInput && pointerFree && !turns.gameOver && sceneLanded() &&
                         inStep && netSessionMayPlay();
    bool dropped = sceneUpdate(mayDrop ? turns.localPlayer : 0, pointerFree);
    if (dropped) {
        BoardCell cell{};
        lastMove(&sceneBoard(), &cell, nullptr);
        dropped = netSessionPlay(cell.x + kBoardSize * cell.y);
        if (dropped) {
            statusBannerShowDetail(nullptr);
            settleDrop();
        } else {
            sceneTakeBack();
        }
    }
    if (turns.turnEndPending && sceneLanded()) {
        turns.netStatus = nullptr;
        endTurn();
    }
    showNetworkStatus();
    return dropped;
}

// The puzzle's position at once, the side to play; the tries and hints of the visit stay.
void restartPuzzle() {
    BoardState position;
    if (!puzzlePosition(turns.current, &position)) clearBoard(&position);
    scenePlaceAtRest(&position);
    turns.movesLeft = turns.current.moves;
    turns.currentPlayer = turns.current.side;
    turns.slipPending = false;
    turns.gameOver = false;
    turns.turnEndPending = false;
    sceneLockInput(false);
    updateStatus();
    playSound(soundNewGame);
}

// The record's position after its first shown moves.
BoardState replayPosition(int32_t shown) {
    BoardState board;
    if (!replayGameRecordTo(turns.record, shown, &board)) clearBoard(&board);
    return board;
}

// Who made the record's move number move (from 1): the players take turns from the first.
int32_t moverOf(const GameRecord& record, int32_t move) {
    return move % 2 == 1 ? record.firstPlayer : 3 - record.firstPlayer;
}

bool verdictsDone() {
    for (int32_t i = 0; i < turns.record.pegCount; i++)
        if (turns.verdictStates[i] == VerdictState::unknown) return false;
    return true;
}

// The master's move as advice, where the shown move was a mistake or a blunder: the cell its
// peg would have filled in the position before, in the mover's colour.
void showAdvice(const MoveAnalysis* shownMove) {
    const bool wrong = shownMove && (shownMove->verdict == MoveVerdict::mistake ||
                                     shownMove->verdict == MoveVerdict::blunder);
    if (!wrong) {
        sceneShowAdvice(-1, 0);
        return;
    }
    const BoardState before = replayPosition(turns.shown - 1);
    const int32_t x = shownMove->bestPeg % kBoardSize, y = shownMove->bestPeg / kBoardSize;
    const int32_t height = topHeight(&before, x, y);
    sceneShowAdvice(height < kBoardSize ? 16 * height + shownMove->bestPeg : -1, shownMove->player);
}

// Under the banner: the shown move's verdict, and at the end each side's tally as well.
void showReplayVerdict() {
    const int32_t index = turns.shown - 1;
    if (index < 0) {
        statusBannerShowDetail(nullptr);
        sceneShowAdvice(-1, 0);
        return;
    }
    const VerdictState state = turns.verdictStates[index];
    const MoveAnalysis* known = state == VerdictState::found ? &turns.verdicts[index] : nullptr;
    std::string text = state == VerdictState::unavailable ? "" : moveVerdictText(known);
    if (turns.shown == turns.record.pegCount) {
        // The tally once every verdict is in; "Thinking..." once, not on two lines.
        std::string tally;
        if (verdictsDone())
            tally = verdictTallyText(turns.record,
                                     tallyVerdicts(turns.verdicts, turns.record.pegCount));
        else if (state != VerdictState::unknown)
            tally = moveVerdictText(nullptr);
        if (!tally.empty()) text = text.empty() ? tally : text + "\n" + tally;
    }
    statusBannerShowDetail(text.c_str());
    showAdvice(known);
}

// The move to judge next: the shown one, else the first without a verdict; -1 when all have
// one.
int32_t nextMoveToJudge() {
    const int32_t shownIndex = turns.shown - 1;
    if (shownIndex >= 0 && turns.verdictStates[shownIndex] == VerdictState::unknown)
        return shownIndex;
    for (int32_t i = 0; i < turns.record.pegCount; i++)
        if (turns.verdictStates[i] == VerdictState::unknown) return i;
    return -1;
}

// Takes a verdict the worker found, then starts the next search; never waits for the worker.
void advanceVerdicts() {
    if (turns.judging >= 0) {
        MoveAnalysis analysis{};
        const AnalysisStatus status = pollMoveAnalysis(&analysis);
        if (status == AnalysisStatus::thinking) return;
        const int32_t index = turns.judging;
        turns.judging = -1;
        // An abandoned search (none) is asked again below.
        if (status == AnalysisStatus::found) {
            turns.verdicts[index] = analysis;
            turns.verdictStates[index] = VerdictState::found;
        } else if (status == AnalysisStatus::failed) {
            turns.verdictStates[index] = VerdictState::unavailable;
        }
        showReplayVerdict();
    }
    const int32_t next = nextMoveToJudge();
    if (next < 0) return;
    if (!startMoveAnalysis(turns.record, next, turns.verdictLimits, !turns.tablesWarm)) {
        // No worker for it: the move goes without a verdict rather than asking every frame.
        turns.verdictStates[next] = VerdictState::unavailable;
        showReplayVerdict();
        return;
    }
    turns.judging = next;
    turns.tablesWarm = true;
}

// Nobody drops; a won line is marked once the sphere that made it has landed.
void replayFrame(bool pointerFree) {
    sceneUpdate(0, pointerFree);
    advanceVerdicts();
    if (turns.turnEndPending && sceneLanded()) {
        turns.turnEndPending = false;
        sceneFindWins(true);
    }
}

}  // namespace

void turnsSetVerdictLimits(const VerdictLimits& limits) { turns.verdictLimits = limits; }

bool turnsReplayVerdict(int32_t index, MoveAnalysis* analysis) {
    if (!turns.replay || index < 0 || index >= turns.record.pegCount ||
        turns.verdictStates[index] != VerdictState::found)
        return false;
    if (analysis) *analysis = turns.verdicts[index];
    return true;
}

bool turnsReplayVerdictsDone() { return turns.replay && verdictsDone(); }

std::string moveVerdictText(const MoveAnalysis* analysis) {
    if (!analysis) return getText("verdictthinking");
    static constexpr const char* kKeys[] = {"verdictbest", "verdictgood", "verdictinaccurate",
                                            "verdictmistake", "verdictblunder"};
    static_assert(std::size(kKeys) == size_t(MoveVerdict::blunder) + 1);
    const auto index = size_t(analysis->verdict);
    const std::string word = index < std::size(kKeys) ? getText(kKeys[index]) : "";
    return analysis->exact ? word + getText("verdictexact") : word;
}

std::string verdictTallyText(const GameRecord& record, const VerdictTally& tally) {
    const bool againstComputer = record.kind == GameKind::onePlayer;
    const char* sides[2] = {againstComputer ? "verdictyou" : "verdictplayer1",
                            againstComputer ? "verdictcomputer" : "verdictplayer2"};
    std::string text;
    for (int32_t side = 0; side < 2; side++) {
        if (side > 0) text += "\n";
        text += std::string(getText(sides[side])) + getText("verdictmistakes") +
                std::to_string(tally.mistakes[side]) + getText("verdictblunders") +
                std::to_string(tally.blunders[side]);
    }
    return text;
}

void turnsSetupReplay(const GameRecord& record) {
    turnsSetup(record.firstPlayer, record.kind == GameKind::onePlayer ? 2 : 0);
    turns.replay = true;
    turns.record = record;
    turns.shown = 0;
}

bool turnsReplay() { return turns.replay; }
int32_t turnsReplayShown() { return turns.shown; }

bool turnsReplayStep(bool forward) {
    if (!turns.replay) return false;
    if (forward) {
        if (turns.shown >= turns.record.pegCount) return false;
        const int32_t peg = turns.record.pegs[turns.shown];
        if (!sceneDrop(moverOf(turns.record, turns.shown + 1), peg % 4, peg / 4)) return false;
        turns.shown++;
        turns.turnEndPending = true;
    } else {
        if (turns.shown == 0 || !sceneTakeBack()) return false;
        turns.shown--;
        turns.turnEndPending = false;
    }
    showReplayStatus();
    return true;
}

void turnsReplayJump(bool toEnd) {
    if (!turns.replay) return;
    turns.shown = toEnd ? turns.record.pegCount : 0;
    const BoardState position = replayPosition(turns.shown);
    scenePlaceAtRest(&position);
    turns.turnEndPending = false;
    if (toEnd) sceneFindWins(true);
    showReplayStatus();
}

bool turnsPlayFromHere() {
    if (!turns.replay || sceneFindWins(false) || sceneBoardFull()) return false;
    turns.replay = false;
    abandonVerdicts();
    statusBannerShowDetail(nullptr);
    sceneShowAdvice(-1, 0);
    const int32_t newest = newestOwner();
    turns.currentPlayer = newest != 0 ? 3 - newest : turns.record.firstPlayer;
    // A new game after this one is begun by the other player, as after any game.
    turns.firstPlayer = turns.record.firstPlayer;
    turns.gameOver = false;
    turns.turnEndPending = false;
    turns.recorded = false;
    turns.flowerPlanted = false;
    turns.hintsUsed = 0;
    sceneLockInput(false);
    brightnessStart(&turns.brightness, brightnessPlaying);
    updateStatus();
    playSound(soundNewGame);
    return true;
}

std::string replayBannerText(const GameRecord& record, int32_t shown) {
    const bool againstComputer = record.kind == GameKind::onePlayer;
    const int32_t total = record.pegCount;
    const std::string moves =
        std::to_string(total) + getText(total == 1 ? "replayonemove" : "replaymanymoves");
    if (shown <= 0) return getText("replaystart") + moves;
    if (shown < total) {
        const int32_t mover = moverOf(record, shown);
        const char* by = mover == 1 ? (againstComputer ? "replaybyyou" : "replaybyplayer1")
                                    : (againstComputer ? "replaybycomputer" : "replaybyplayer2");
        return getText("replaymove") + std::to_string(shown) + getText("replayof") +
               std::to_string(total) + getText(by);
    }
    const char* result = "replayabandoned";
    switch (record.outcome) {
        case GameOutcome::player1Wins:
            result = againstComputer ? "replayyouwon" : "replayplayer1won";
            break;
        case GameOutcome::player2Wins:
            result = againstComputer ? "replaycomputerwon" : "replayplayer2won";
            break;
        case GameOutcome::draw: result = "replaydraw"; break;
        case GameOutcome::abandoned: break;
    }
    return getText(result) + moves;
}

void turnsNewGame() {
    brightnessStart(&turns.brightness, brightnessPlaying);
    turnsStop();
    if (turns.replay) {
        turnsReplayJump(false);
        return;
    }
    if (turns.puzzle) {
        restartPuzzle();
        return;
    }
    if (turns.network) {
        beginNetworkGame();
        return;
    }
    recordGame();
    turns.recorded = false;
    turns.flowerPlanted = false;
    turns.hintsUsed = 0;
    turns.redo.clear();
    turns.firstPlayer = 3 - turns.firstPlayer;
    sceneClearAll();
    turns.currentPlayer = turns.firstPlayer;
    turns.gameOver = false;
    turns.turnEndPending = false;
    sceneLockInput(false);
    updateStatus();
    playSound(soundNewGame);
}

bool turnsFrame(bool menuTookInput, bool pointerFree) {
    if (turns.replay) {
        replayFrame(pointerFree);
        return false;
    }
    if (turns.network) return networkFrame(menuTookInput, pointerFree);
    collectHint();
    bool dropped = false;
    if (computersTurn()) {
        sceneUpdate(0, pointerFree);
        if (!turns.gameOver) dropped = turns.puzzle ? defenceDrops() : computerDrops();
    } else {
        const bool mayDrop = !menuTookInput && pointerFree && !turns.gameOver && sceneLanded();
        dropped = sceneUpdate(mayDrop ? turns.currentPlayer : 0, pointerFree);
    }
    if (dropped) afterDrop();
    // The computer starts thinking at once; everyone else waits for the sphere to land.
    if (turns.turnEndPending && (sceneLanded() || (computersTurn() && !turns.gameOver))) {
        endTurn();
    }
    return dropped;
}

bool turnsUndo() {
    if (turns.replay) return false;
    // Over the network an undo is asked of the peer; the board follows once it is agreed.
    if (turns.network) return netSessionAskUndo();
    if (turns.puzzle) {
        if (!sceneLanded()) return false;
        turnsNewGame();
        return true;
    }
    if (sceneBoardEmpty() || !sceneLanded()) return false;
    if (againstComputer()) {
        const int32_t person = personAgainstComputer();
        if (!personHasSphere(person)) return false;
        turnsStop();
        takeBackThrough(person);
    } else {
        abandonHint();
        takeBackThrough(newestOwner());
    }
    if (turns.gameOver) {
        turns.gameOver = false;
        sceneLockInput(false);
        brightnessStart(&turns.brightness, brightnessPlaying);
    }
    turns.turnEndPending = false;
    updateStatus();
    return true;
}

bool turnsCanRedo() {
    return !turns.replay && !turns.puzzle && !turns.network && !turns.redo.empty() &&
           !turns.gameOver && !computersTurn() && sceneLanded();
}

bool turnsRedo() {
    if (!turnsCanRedo()) return false;
    const TakenBack taken = turns.redo.back();
    turns.redo.pop_back();
    for (const TakenDrop& drop : taken) {
        if (turns.gameOver || turns.currentPlayer != drop.player ||
            !sceneDrop(drop.player, drop.peg % kBoardSize, drop.peg / kBoardSize))
            break;
        settleDrop();
    }
    return true;
}

void turnsStop() {
    abandonHint();
    abandonVerdicts();
    if (againstComputer()) cancelThinking();
}

bool turnsAskHint() {
    if (turns.replay || turns.gameOver || computersTurn() || turns.hintPending) return false;
    if (turns.network && !netSessionMayPlay()) return false;
    if (turns.puzzle) return showPuzzleHint();
    turns.hintPending = startHint(&sceneBoard(), turns.currentPlayer);
    return turns.hintPending;
}

bool turnsHintPending() { return turns.hintPending; }
int32_t turnsHintsUsed() { return turns.hintsUsed; }

std::string wonWithHintsText(int32_t hints) {
    return std::string(getText("wonwithhints")) + std::to_string(hints) +
           getText(hints == 1 ? "wonwithonehint" : "wonwithmanyhints");
}

void turnsLeave() {
    turnsStop();
    recordGame();
    turns.recordsPath.clear();
}

// A puzzle is never a game in progress: it starts over at once and is not recorded.
bool turnsGameInProgress() {
    return !turns.puzzle && !turns.replay && !turns.gameOver && !sceneBoardEmpty();
}
bool turnsPuzzle() { return turns.puzzle; }
bool turnsPuzzleSolved() { return turns.puzzle && turns.gameOver; }
int32_t turnsPuzzleTries() { return turns.tries; }
int32_t turnsPuzzleMovesLeft() { return turns.movesLeft; }

std::string puzzleTaskText(int32_t side, int32_t moves) {
    return std::string(getText(side == 1 ? "puzzletowin1" : "puzzletowin2")) +
           std::to_string(moves) + getText(moves == 1 ? "puzzleonemove" : "puzzlemanymoves");
}
bool turnsGameOver() { return turns.gameOver; }
int32_t turnsCurrentPlayer() { return turns.currentPlayer; }
int32_t turnsComputerPlayer() { return turns.computerPlayer; }

void turnsAdvanceBrightness(float seconds) { brightnessAdvance(&turns.brightness, seconds); }
float turnsBrightness() { return turns.brightness.level; }
float turnsBrightnessTarget() { return turns.brightness.target; }
HelpProgress& turnsHelp() { return turns.help; }
