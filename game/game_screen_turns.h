// The game screen's rules, apart from menus, input and drawing: whose turn it is, when a
// sphere may drop, the computer's moves, the end of a game and its celebration (banner, sound,
// music, flower), taking back, new games, the background's brightness and the first-time help.
// It works through the board scene, the computer opponent, the status banner, the audio and
// the flowers; the screen calls it once per frame. The brightness and the help progress live
// for the whole run; the rest is set again by turnsSetup before every visit. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "shell/settings.h"  // ColourRGBA

// The background's grey level easing from start to target over one second.
struct BrightnessTransition {
    float start, target;
    float phase;  // 0..1
    float level;
};
void brightnessStart(BrightnessTransition* transition, float target);
void brightnessAdvance(BrightnessTransition* transition, float seconds);

constexpr float brightnessPlaying = 0.9f;
constexpr float brightnessWon = 1.0f;   // the person (or either person) won
constexpr float brightnessLost = 0.6f;  // the computer won, or a draw

// The first-time help: a stage comes after 3 seconds without a drop; helpStageKeys says which
// texts it shows. The "autohelp" preference is the first stage not shown yet.
struct HelpProgress {
    int32_t stage;
    float timer;  // seconds since the last drop; negative: waiting for the next drop
};
constexpr HelpProgress helpAtStart = {0, 1.5f};
constexpr int32_t lastHelpStage = 10;
constexpr float helpPauseSeconds = 3.0f;
constexpr int32_t helpMaxKeysPerStage = 2;
// The keys of one stage, in order; returns how many (0 for a stage without text).
int32_t helpStageKeys(int32_t stage, const char* keys[helpMaxKeysPerStage]);
// Advances the help clock; when a stage is due, writes its keys (unless the installation has
// seen it, by *autohelp), raises *autohelp past it and returns the key count.
int32_t helpAdvance(HelpProgress* help, float seconds, int32_t* autohelp,
                    const char* keys[helpMaxKeysPerStage]);
void helpDropped(HelpProgress* help);

// Where the win flower grows on the 640 x 480 decoration plane, from two 15-bit draws.
struct FlowerSpot {
    double x, y;
};
FlowerSpot winFlowerSpot(int32_t r1, int32_t r2);
constexpr ColourRGBA winFlowerLight = 0xFFFFFF4F;  // player 1 won
constexpr ColourRGBA winFlowerDark = 0x0000005F;   // player 2 won

// The kind of game for the next visit: computerPlayer 0 for two people, else the computer's
// side. The first game of the visit is begun by firstPlayer.
void turnsSetup(int32_t firstPlayer, int32_t computerPlayer);
// A puzzle for the next visit in place of a game (after turnsSetup, which ends puzzle play):
// the person plays puzzle's side from its position, shown at once; the computer answers each
// kept drop with the longest defence; a drop that lets the win slip is taken back when it
// lands and counted as a try; the hint is the fastest winning peg; undo and a new game start
// the puzzle over. Nothing is recorded.
struct Puzzle;
void turnsSetupPuzzle(const Puzzle& puzzle);
bool turnsPuzzle();
bool turnsPuzzleSolved();    // the person completed the line
int32_t turnsPuzzleTries();  // drops that let the win slip in this visit
int32_t turnsPuzzleMovesLeft();
// The banner's task, made of the language's pieces: "Light to play and win in 3 moves".
std::string puzzleTaskText(int32_t side, int32_t moves);

// A recorded game shown move by move in place of a game (after turnsSetup, which ends the
// replay): the board starts empty; nobody drops, no computer plays and nothing is recorded.
// A step forward drops the next sphere with its fall, a step back takes the newest away with
// its flight; a jump shows the start or the end at once. The banner names the shown move, or
// the result at the end; a won line is marked once its last sphere has landed. record must
// replay (rules/game_records.h).
struct GameRecord;
void turnsSetupReplay(const GameRecord& record);
bool turnsReplay();
int32_t turnsReplayShown();  // the record's moves on the board
// False (nothing changes) at that end of the game.
bool turnsReplayStep(bool forward);
void turnsReplayJump(bool toEnd);
// The shown position becomes a game of the record's kind (against the computer at the level
// set, or two people), the side whose move is next to play; the computer thinks at once when
// it is its turn. The game is recorded with every move from the first. False (still a replay)
// when the shown position is a won game or a full board.
bool turnsPlayFromHere();
// The master's verdicts on the replay's moves, searched on the computer's worker while the
// frames go on, one move at a time: the shown move first, then the others from the first. Each
// is kept for the visit, so stepping back and forth shows it at once. The line under the
// banner gives the shown move's verdict ("Thinking..." until it is in), and the end each
// side's mistakes and blunders once every verdict is in; a mistake or a blunder shows the
// master's move as advice on the board, a ghost of the mover on the cell it would have
// filled. Leaving, "Play from here" and a new setup abandon the search.
struct MoveAnalysis;
struct VerdictLimits;
struct VerdictTally;
// The limits of each move's search for the visits to come (the verdicts' default at first).
void turnsSetVerdictLimits(const VerdictLimits& limits);
// True once move index's verdict is in; analysis (may be null) gets it.
bool turnsReplayVerdict(int32_t index, MoveAnalysis* analysis);
// True once every move of the replay has its verdict, or none can be searched.
bool turnsReplayVerdictsDone();
// The line for a move's verdict ("A blunder (exact)"), "Thinking..." for a null analysis.
std::string moveVerdictText(const MoveAnalysis* analysis);
// A line for each side's mistakes and blunders, player 1's first, in the players' words:
// "You - mistakes: 1, blunders: 2".
std::string verdictTallyText(const GameRecord& record, const VerdictTally& tally);

// The banner in a replay, made of the language's pieces: "Start - 31 moves", "Move 12 of 31 -
// player 1" (who made the shown move) and at the end the result, "Player 1 won - 31 moves".
std::string replayBannerText(const GameRecord& record, int32_t shown);

// A game between two machines for the next visit (after turnsSetup, which ends it): the network
// session's match (game/network_session.h) decides whose turn it is. The local player drops
// only on their turn, and each drop goes to the peer; the peer's moves, an undo either side
// accepted and a new game both agreed on reach the board as the match takes them. Games are
// recorded as network games from the local player's side; there is no redo.
void turnsSetupNetwork(int32_t localPlayer);
bool turnsNetwork();
int32_t turnsLocalPlayer();

// Where this visit's games are recorded, with the computer's level for a game against it (see
// rules/game_records.h); until then, and after turnsSetup, nothing is recorded.
void turnsKeepRecords(const char* path, int32_t level);
// A new game: any search abandoned, a game with spheres and no end yet recorded as abandoned,
// every sphere flies away, the other player begins.
void turnsNewGame();
// One frame of play: the scene's update, a drop by whoever's turn it is, and the end of the
// turn once the sphere touched down. The person may drop only when menuTookInput is false,
// pointerFree is true (the pointer is over no menu) and the previous sphere has landed.
// True when a sphere was dropped in this frame.
bool turnsFrame(bool menuTookInput, bool pointerFree);
// Takes back: against the computer, everything from the person's newest sphere on (the
// computer's answer and the person's sphere), so that it is the person's turn; between two
// people the newest sphere. Reopens a finished game. False (nothing changes) while the newest
// sphere is in the air or when there is nothing of the person's to take back.
bool turnsUndo();
// Redo: puts back what the latest undo took back (against the computer the person's sphere and
// the computer's answer), each sphere falling again, until nothing is left; a drop of a new
// sphere, a new game or a new setup clears what could be redone. False (nothing changes) when
// nothing can be redone, the newest sphere is in the air, it is the computer's turn or the
// game is over, and always in a puzzle or a replay.
bool turnsRedo();
bool turnsCanRedo();
// Abandons any search, the computer's or a hint's (before the scene is left).
void turnsStop();

// The hint: the master's peg for the player whose turn it is, searched while the frames go on;
// turnsFrame shows it with the marker's pulse of hintPulseSeconds and counts it as used by
// the game (once for a position, however often it is asked). A drop, undo, a new game and leaving abandon a hint still searched. False (nothing
// starts) when the game is over, on the computer's turn, while a hint is searched already, or
// when the search cannot start.
constexpr float hintPulseSeconds = 2.0f;
bool turnsAskHint();
bool turnsHintPending();
int32_t turnsHintsUsed();  // hints shown in this game, one for each position at most
// The banner's text for a win of the person against the computer with hints (> 0), made of the
// language's pieces: "You won with 2 hints!".
std::string wonWithHintsText(int32_t hints);
// The end of the visit: abandons any search and records a game with spheres and no end yet as
// abandoned.
void turnsLeave();

// A game has begun and not ended: new game and quit ask first.
bool turnsGameInProgress();
bool turnsGameOver();
int32_t turnsCurrentPlayer();
int32_t turnsComputerPlayer();

// The run-long background grey level, advanced by turnsAdvanceBrightness.
void turnsAdvanceBrightness(float seconds);
float turnsBrightness();
float turnsBrightnessTarget();
// The run-long help progress; every drop restarts its clock.
HelpProgress& turnsHelp();
