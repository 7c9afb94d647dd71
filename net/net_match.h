#pragma once
// The rules of a game between two machines, without sockets: each checked message of the peer
// and each action of the local player is applied to one NetMatch, which holds the board, whose
// turn it is, the requests waiting for an answer and the game number. The host is player 1 and
// begins the first game; the first player alternates from game to game. A peer's message that
// breaks a rule is refused with its own NetFault and changes nothing.
#include <cstdint>

#include "net/net_protocol.h"
#include "rules/board.h"

enum class NetMatchPhase {
    greeting,  // waiting for the peer's greeting
    starting,  // waiting for the host's start, or for the peer's resume after a reconnection
    playing
};
enum class NetRequest { none, undo, newGame };

struct NetMatch {
    BoardState board;
    int32_t localPlayer;  // 1 on the host, 2 on the machine that joined
    int32_t game;         // 1 for the first game of the match
    int32_t firstPlayer;  // the player who began this game
    NetMatchPhase phase;
    bool resuming;                        // the connection dropped and came back
    char peerName[kNetNameCapacity + 1];  // from the peer's greeting
    NetRequest localRequest;              // asked by the local player, unanswered
    int32_t localUndoSpheres;             // spheres on the board when the local undo was asked
    NetRequest peerRequest;               // asked by the peer, for the local player to answer
    // The match's token: drawn by the host, taken from its start by the side that joined; a
    // game that joins with the token of a match it left asks to take that match up again.
    char token[kNetTokenLength + 1];
};

// A new match before any greeting: localPlayer 1 hosts, 2 joined. token is the host's new
// token, or for the side that joins the token of a match it left (it asks to rejoin that
// match; a host that holds no such match starts a new one); null or empty for none.
void startNetMatch(NetMatch* match, int32_t localPlayer, const char* token);
// The connection came back: greetings again, then the side that joined sends its resume with
// the token, and the host, once it has checked both, answers with its own; each side compares
// the two games. Requests that were waiting are dropped, since their answers may be lost.
// A game that rejoins afresh (the player who left, their game started again) takes the host's
// resume as its game. A peer without the token is refused with notReturningPeer.
void reconnectNetMatch(NetMatch* match);
// The player whose turn it is; 0 while not playing or when the game is decided.
int32_t netPlayerToMove(const NetMatch& match);
// The game's result: 0 while it goes on, 1 or 2 for the winner, 3 for a full board's draw.
int32_t netGameResult(const NetMatch& match);

// This side's greeting with the local player's name (cut to the protocol's limits).
NetMessage netGreeting(const char* playerName);
// The moves this side holds, for the peer to compare after a reconnection.
NetMessage netResumeMessage(const NetMatch& match);

// Applies one message of the peer. When the match answers by itself (the start after the
// greetings, a resume, declining a request that crossed one of ours, accepting a new game after
// the end of a game) it writes the answer to reply and sets *hasReply. Keep-alives and bye
// change nothing here: the connection handles them.
NetFault applyPeerMessage(NetMatch* match, const NetMessage& message, NetMessage* reply,
                          bool* hasReply);

// The local player's actions: each is checked, applied and writes the message to send; false,
// nothing changed, when the action is not allowed now (not this side's turn, a full peg, a
// request waiting for an answer, ...).
bool playLocalMove(NetMatch* match, int32_t peg, NetMessage* message);
bool askUndo(NetMatch* match, NetMessage* message);
bool askNewGame(NetMatch* match, NetMessage* message);
// Answers the peer's waiting request: accepted, it takes effect at once.
bool answerPeerRequest(NetMatch* match, bool accepted, NetMessage* message);
