// The network game this program plays: one connection, the match's rules and, while hosting,
// the announcement on the local network. The main menu starts it (hosting or joining) and the
// game screen plays it; both poll it once a frame, and nothing here ever waits. A connection
// that drops while a game is played is waited for a minute: the host listens again, the side
// that joined tries again, and both compare their moves before going on. Main thread only.
#pragma once
#include <cstdint>

#include "net/net_connection.h"
#include "net/net_match.h"

// A dropped game is waited for this long before it ends.
inline constexpr double kNetResumeSeconds = 60.0;
// The side that joined tries again this often while it waits.
inline constexpr double kNetRetrySeconds = 2.0;
// A game that reaches a host waiting for its player shows the match's token within this time,
// or the host turns it away and waits on.
inline constexpr double kNetProveSeconds = 5.0;
// Where the side that joined keeps the token of the match under way, beside the records.
inline constexpr const char* kNetRejoinFile = "network_rejoin.txt";

enum class NetSessionState {
    idle,          // no network game
    waiting,       // hosting, nobody has joined yet
    connecting,    // joining: the lookup and the connection are under way
    greeting,      // connected, the two sides greet each other and agree on the game
    playing,       // the match is on
    reconnecting,  // the connection dropped during the match: waiting for it to come back
    ended          // the network game is over; netSessionOutcome says why
};

// What happened in a poll that the game screen shows: the peer asked something, or answered.
enum class NetSessionNotice { none, peerAsked, undoDeclined, newGameDeclined };

// Hosts on port (0: any free port) under the player's name, announced on the local network;
// false (state ended, outcome cannotListen) when the port cannot be opened.
bool netSessionHost(uint16_t port, const char* playerName);
// Joins the game at address and port (decimal text).
bool netSessionJoin(const char* address, const char* port, const char* playerName);
// One frame's work: the connection, the announcement, the peer's messages applied to the match,
// the wait for a dropped connection. Returns the state after it.
NetSessionState netSessionPoll();
NetSessionState netSessionState();
// Hosting, joining or playing: the window must then answer the peer even without the focus.
bool netSessionActive();
// Why the session ended (open while it has not), and for a protocol fault which rule the peer
// broke.
NetOutcome netSessionOutcome();
NetFault netSessionFault();
// The language key of the message that tells the player why a network game ended or could not
// begin.
const char* netOutcomeTextKey(NetOutcome outcome);
// The match, for the game screen to follow.
const NetMatch& netSessionMatch();
// The port a host listens on (0 when not hosting).
uint16_t netSessionPort();
// The oldest notice of the polls since it was last taken; none when there is none.
NetSessionNotice netSessionTakeNotice();

// The local player's actions; false when the match does not allow them now.
bool netSessionPlay(int32_t peg);
bool netSessionAskUndo();
bool netSessionAskNewGame();
bool netSessionAnswer(bool accepted);
// Whether the local player may drop now: the match is on, it is their turn and no request waits.
bool netSessionMayPlay();

// Leaves the game (saying bye when connected) and returns to idle.
void netSessionLeave();

// The clock the session reads, in seconds; the tests step it. Null restores the real clock.
void netSessionSetClock(double (*now)());
// The session's clock now, for the join page's list of games.
double netSessionNow();
