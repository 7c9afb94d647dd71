/*
 * Applies the rules of a game between two machines to one NetMatch. applyPeerMessage sends each
 * peer message, by kind, to a handler that checks phase, turn and waiting requests before touching
 * the board; playLocalMove, askUndo, askNewGame and answerPeerRequest apply the same rules from
 * this side and fill the message to send. The phase moves greeting, starting, playing: after the
 * greetings the host sends start, or after a reconnection both sides trade resume messages that
 * carry the moves and the token. Each side holds at most one request waiting, and requests that
 * cross are settled the same way on both machines.
 */
#include "net/net_match.h"

#include <cstring>

namespace {

// A win is looked for only once a move exists; a full board without a win also ends the game.
bool isDecided(const BoardState& board) {
    return (board.moveCount > 0 && findWins(&board) != 0) || isBoardFull(&board);
}

// Players are 1 and 2, so 3 - p gives the other one. Example: firstPlayer 2 with moveCount 3 (odd)
// gives player 1 to move.
int32_t turnOf(const NetMatch& match) {
    return match.board.moveCount % 2 == 0 ? match.firstPlayer : 3 - match.firstPlayer;
}

int32_t peerPlayer(const NetMatch& match) { return 3 - match.localPlayer; }

// Pegs are numbered x + kBoardSize * y, the same order netResumeMessage writes; the drop goes to
// the player whose turn it is and fails on a full peg.
bool dropOnPeg(NetMatch* match, int32_t peg) {
    return dropSphere(&match->board, turnOf(*match), peg % kBoardSize, peg / kBoardSize, nullptr);
}

// The next game: the other player begins, every request is settled.
void beginNextGame(NetMatch* match) {
    clearBoard(&match->board);
    ++match->game;
    // The other player begins the next game, so the first player alternates from game to game.
    match->firstPlayer = 3 - match->firstPlayer;
    match->localRequest = NetRequest::none;
    match->peerRequest = NetRequest::none;
}

// An undo settles both requests: the one that was answered and any that crossed it.
void takeBackNewest(NetMatch* match) {
    takeBackMove(&match->board, nullptr);
    match->localRequest = NetRequest::none;
    match->peerRequest = NetRequest::none;
}

NetMessage answerMessage(NetMessageKind kind, bool accepted) {
    NetMessage answer = netMessage(kind);
    answer.accepted = accepted;
    return answer;
}

// Compares the first count moves held here with the peer's list in the same peg numbering; count 0
// is always a match.
bool samePrefix(const NetMatch& match, const NetMessage& resume, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const PegPosition peg = match.board.history[i];
        if (peg.x + kBoardSize * peg.y != resume.pegs[i]) return false;
    }
    return true;
}

NetMessage rejoinMessage(const NetMatch& match) {
    NetMessage rejoin = netMessage(NetMessageKind::rejoin);
    std::memcpy(rejoin.token, match.token, sizeof rejoin.token);
    return rejoin;
}

NetMessage startMessage(const NetMatch& match) {
    NetMessage start = netMessage(NetMessageKind::start);
    start.firstPlayer = match.firstPlayer;
    start.game = match.game;
    std::memcpy(start.token, match.token, sizeof start.token);
    return start;
}

// An empty token means this side holds no match to rejoin or resume; startNetMatch copies in only
// a valid token.
bool holdsToken(const NetMatch& match) { return match.token[0] != '\0'; }

bool hasMatchToken(const NetMatch& match, const NetMessage& message) {
    return holdsToken(match) && std::strcmp(match.token, message.token) == 0;
}

// The side that joined speaks first after the greetings: its resume after a drop, or, started
// again, its wish to rejoin. The host starts a new match at once, or after a drop waits to hear
// who came back.
NetFault applyGreeting(NetMatch* match, const NetMessage& message, NetMessage* reply,
                       bool* hasReply) {
    // The joined side with resuming set sends its resume; the joined side holding a token sends
    // rejoin; the host not resuming sends start and is playing at once. The host after a drop, and
    // a joined side with no token, send nothing and wait in starting for the peer's next message.
    if (match->phase != NetMatchPhase::greeting) return NetFault::unexpected;
    if (message.version != kNetProtocolVersion) return NetFault::otherVersion;
    // The whole name array is copied; the parser cut it to kNetNameCapacity and terminated it.
    std::memcpy(match->peerName, message.name, sizeof match->peerName);
    match->phase = NetMatchPhase::starting;
    if (match->localPlayer == 2 && match->resuming) {
        *reply = netResumeMessage(*match);
        *hasReply = true;
    } else if (match->localPlayer == 2 && holdsToken(*match)) {
        *reply = rejoinMessage(*match);
        *hasReply = true;
    } else if (match->localPlayer == 1 && !match->resuming) {
        *reply = startMessage(*match);
        *hasReply = true;
        // The host chose the start, so it plays at once; the joined side waits in starting until
        // the start arrives.
        match->phase = NetMatchPhase::playing;
    }
    return NetFault::none;
}

// Only the joined side of a new match takes a start. Its game and firstPlayer must equal its own,
// which after startNetMatch are 1 and 1; the host's token is adopted for later rejoins.
NetFault applyStart(NetMatch* match, const NetMessage& message) {
    if (match->phase != NetMatchPhase::starting || match->resuming || match->localPlayer == 1)
        return NetFault::unexpected;
    if (message.game != match->game || message.firstPlayer != match->firstPlayer)
        return NetFault::wrongGame;
    std::memcpy(match->token, message.token, sizeof match->token);
    match->phase = NetMatchPhase::playing;
    return NetFault::none;
}

// A game started again asks the host to take up the match it left. A host that holds no match
// waiting for its player has already sent its start: the new match stands.
bool hostStartedAfresh(const NetMatch& match) {
    // The host is still in the untouched first game of a new match: playing, game 1, no move and
    // no request of its own.
    return !match.resuming && match.phase == NetMatchPhase::playing && match.game == 1 &&
           match.board.moveCount == 0 && match.localRequest == NetRequest::none;
}

NetFault applyRejoin(NetMatch* match, const NetMessage& message, NetMessage* reply,
                     bool* hasReply) {
    // Only the host takes a rejoin. A host that began a new match ignores the rejoin with no
    // reply, and the start it already sent stands.
    if (match->localPlayer != 1) return NetFault::unexpected;
    if (hostStartedAfresh(*match)) return NetFault::none;
    if (match->phase != NetMatchPhase::starting || !match->resuming) return NetFault::unexpected;
    // A rejoin is honoured only with the exact token of the match that waits, otherwise the peer
    // is refused as a stranger.
    if (!hasMatchToken(*match, message)) return NetFault::notReturningPeer;
    // The host answers with its own resume, which the rejoining side adopts through adoptResume.
    match->resuming = false;
    match->phase = NetMatchPhase::playing;
    *reply = netResumeMessage(*match);
    *hasReply = true;
    return NetFault::none;
}

// A game that rejoins afresh, before any start, hears the host's resume: it is the player who
// left, started again, and takes the host's game as it stands.
bool rejoinsAfresh(const NetMatch& match) {
    // A joined side that sent rejoin and holds nothing yet: starting, not resuming, with a token,
    // game 1 and an empty board.
    return match.phase == NetMatchPhase::starting && !match.resuming && match.localPlayer == 2 &&
           holdsToken(match) && match.game == 1 && match.board.moveCount == 0;
}

// Replays the peer's moves on the empty board through the normal drop, so only a legal game is
// adopted. A move after a decided game or onto a full peg means the list is not a game: the board
// goes back to a fresh game 1 with player 1 to begin.
NetFault adoptResume(NetMatch* match, const NetMessage& message) {
    if (!hasMatchToken(*match, message)) return NetFault::resumeDiverged;
    match->game = message.game;
    match->firstPlayer = message.firstPlayer;
    for (int32_t i = 0; i < message.pegCount; ++i) {
        if (isDecided(match->board) || !dropOnPeg(match, message.pegs[i])) {
            clearBoard(&match->board);
            match->game = 1;
            match->firstPlayer = 1;
            return NetFault::resumeDiverged;
        }
    }
    match->phase = NetMatchPhase::playing;
    return NetFault::none;
}

// Same moves: go on. One side a move ahead: the other takes that move. Anything else: the
// two sides hold different games. The host checks the token first and answers with its game.
NetFault applyResume(NetMatch* match, const NetMessage& message, NetMessage* reply,
                     bool* hasReply) {
    // A fresh rejoin takes the host's game as it stands, without comparing it to anything held
    // here.
    if (rejoinsAfresh(*match)) return adoptResume(match, message);
    if (match->phase != NetMatchPhase::starting || !match->resuming) return NetFault::unexpected;
    // A mismatched token: the host refuses the peer as not the one who left; the joined side finds
    // the two games do not match.
    if (!hasMatchToken(*match, message))
        return match->localPlayer == 1 ? NetFault::notReturningPeer : NetFault::resumeDiverged;
    // Example: held 5 and theirs 6: the five moves are compared and their sixth is played here.
    // Held 6 and theirs 5: this side goes on and the peer plays our sixth when it reads our
    // resume. Held 5 and theirs 7: diverged.
    const int32_t held = match->board.moveCount;
    const int32_t theirs = message.pegCount;
    const bool sameGame = message.game == match->game &&
                          message.firstPlayer == match->firstPlayer &&
                          samePrefix(*match, message, theirs < held ? theirs : held);
    if (!sameGame || theirs > held + 1 || held > theirs + 1) return NetFault::resumeDiverged;
    if (theirs == held + 1) {
        // The extra move must be legal for whoever is to move here, which also checks it against
        // the turn order.
        if (isDecided(match->board) || !dropOnPeg(match, message.pegs[held]))
            return NetFault::resumeDiverged;
    }
    match->resuming = false;
    match->phase = NetMatchPhase::playing;
    // Only the host answers; the joined side sent its resume with the greetings, so both sides end
    // up having read the other's list.
    if (match->localPlayer == 1) {
        *reply = netResumeMessage(*match);
        *hasReply = true;
    }
    return NetFault::none;
}

// A peer whose own request still waits for our answer may not move; the range of the peg was
// checked when the line was parsed.
NetFault applyMove(NetMatch* match, const NetMessage& message) {
    if (match->phase != NetMatchPhase::playing) return NetFault::unexpected;
    if (match->peerRequest != NetRequest::none) return NetFault::requestPending;
    if (isDecided(match->board)) return NetFault::gameOver;
    if (turnOf(*match) != peerPlayer(*match)) return NetFault::outOfTurn;
    if (!dropOnPeg(match, message.peg)) return NetFault::fullPeg;
    return NetFault::none;
}

// A request of the peer that crossed one of ours: the same request is agreed by both, a
// different one is declined so that both sides settle the same way.
NetFault applyUndoRequest(NetMatch* match, const NetMessage& message, NetMessage* reply,
                          bool* hasReply) {
    // spheres is the count of spheres on the peer's board when it asked. It matches ours when both
    // hold the same board. It is one fewer, with the peer to move, when our move crossed its
    // request. Example: we drop the 8th sphere while its "undo 7" is on its way: the request is
    // declined.
    if (match->phase != NetMatchPhase::playing) return NetFault::unexpected;
    if (match->peerRequest != NetRequest::none) return NetFault::requestPending;
    if (match->board.moveCount == 0) return NetFault::nothingToUndo;
    const bool crossedOurMove =
        message.spheres == match->board.moveCount - 1 && turnOf(*match) == peerPlayer(*match);
    if (message.spheres != match->board.moveCount && !crossedOurMove) return NetFault::unexpected;
    // A crossed move, or our own new-game request, declines the undo; the peer reading our request
    // while its undo waits declines ours too, so neither side changes.
    if (crossedOurMove || match->localRequest == NetRequest::newGame) {
        *reply = answerMessage(NetMessageKind::undoAnswer, false);
        *hasReply = true;
    } else if (match->localRequest == NetRequest::undo) {
        // Both asked undo of the same board: each side takes back on reading the other's request
        // and no answer is sent.
        takeBackNewest(match);
    } else {
        match->peerRequest = NetRequest::undo;
    }
    return NetFault::none;
}

// The request names the game it would begin, which must be the next one; a stale or repeated
// request is refused.
NetFault applyNewGameRequest(NetMatch* match, const NetMessage& message, NetMessage* reply,
                             bool* hasReply) {
    if (match->phase != NetMatchPhase::playing) return NetFault::unexpected;
    if (match->peerRequest != NetRequest::none) return NetFault::requestPending;
    if (message.game != match->game + 1) return NetFault::wrongGame;
    // Both asked a new game: each side begins it on reading the other's request. An undo of ours
    // that crosses it declines it, and the peer declines our undo the same way.
    if (match->localRequest == NetRequest::newGame) {
        beginNextGame(match);
    } else if (match->localRequest == NetRequest::undo) {
        *reply = answerMessage(NetMessageKind::newGameAnswer, false);
        *hasReply = true;
    } else if (isDecided(match->board)) {
        // After the end of a game the next one needs nobody's leave, as at one machine.
        beginNextGame(match);
        *reply = answerMessage(NetMessageKind::newGameAnswer, true);
        *hasReply = true;
    } else {
        // The request waits here for the local player; answerPeerRequest settles it.
        match->peerRequest = NetRequest::newGame;
    }
    return NetFault::none;
}

// An answer must match the request this side holds, in kind; without one it is refused as
// noRequest.
NetFault applyAnswer(NetMatch* match, NetRequest answered, bool accepted) {
    if (match->phase != NetMatchPhase::playing || match->localRequest != answered)
        return NetFault::noRequest;
    if (!accepted) {
        match->localRequest = NetRequest::none;
        return NetFault::none;
    }
    // An accepted new game begins it here just as the peer began it when it accepted.
    if (answered == NetRequest::newGame) {
        beginNextGame(match);
        return NetFault::none;
    }
    // The peer declines an undo that crossed a move, so a yes always finds the board as asked.
    if (match->board.moveCount != match->localUndoSpheres) return NetFault::unexpected;
    // The sphere count was checked against the count recorded by askUndo, so exactly the move
    // asked about is taken back.
    takeBackNewest(match);
    return NetFault::none;
}

// The local player may act only while playing with no request waiting on either side.
bool canAct(const NetMatch& match) {
    return match.phase == NetMatchPhase::playing && match.localRequest == NetRequest::none &&
           match.peerRequest == NetRequest::none;
}

}  // namespace

// The match is zeroed first, so an invalid or null token leaves the token empty. Any localPlayer
// other than 2 is taken as the host.
void startNetMatch(NetMatch* match, int32_t localPlayer, const char* token) {
    *match = NetMatch{};
    if (isNetToken(token)) std::memcpy(match->token, token, sizeof match->token);
    clearBoard(&match->board);
    match->localPlayer = localPlayer == 2 ? 2 : 1;
    match->game = 1;
    match->firstPlayer = 1;
    match->phase = NetMatchPhase::greeting;
}

// Board, game, firstPlayer and token are kept for the resume; only the phase and the waiting
// requests are reset.
void reconnectNetMatch(NetMatch* match) {
    match->phase = NetMatchPhase::greeting;
    match->resuming = true;
    match->localRequest = NetRequest::none;
    match->peerRequest = NetRequest::none;
}

int32_t netPlayerToMove(const NetMatch& match) {
    if (match.phase != NetMatchPhase::playing || isDecided(match.board)) return 0;
    return turnOf(match);
}

// Only the last move can complete a win, so its owner is the winner. Wins are checked before a
// full board, so a full board with a win reports the winner and not 3.
int32_t netGameResult(const NetMatch& match) {
    if (match.board.moveCount > 0 && findWins(&match.board) != 0) {
        int32_t owner = 0;
        lastMove(&match.board, nullptr, &owner);
        return owner;
    }
    return isBoardFull(&match.board) ? 3 : 0;
}

NetMessage netGreeting(const char* playerName) {
    NetMessage hello = netMessage(NetMessageKind::hello);
    hello.version = kNetProtocolVersion;
    cutPlayerName(playerName, hello.name);
    return hello;
}

// pegCount starts at 0 from netMessage, so an empty board gives an empty list.
NetMessage netResumeMessage(const NetMatch& match) {
    NetMessage resume = netMessage(NetMessageKind::resume);
    resume.game = match.game;
    resume.firstPlayer = match.firstPlayer;
    for (int32_t i = 0; i < match.board.moveCount; ++i) {
        const PegPosition peg = match.board.history[i];
        resume.pegs[resume.pegCount++] = peg.x + kBoardSize * peg.y;
    }
    std::memcpy(resume.token, match.token, sizeof resume.token);
    return resume;
}

// *hasReply is cleared first so that the caller sends a reply only when a handler wrote one. In
// greeting only hello is taken, so even a keep-alive is refused there.
NetFault applyPeerMessage(NetMatch* match, const NetMessage& message, NetMessage* reply,
                          bool* hasReply) {
    *hasReply = false;
    if (match->phase == NetMatchPhase::greeting && message.kind != NetMessageKind::hello)
        return NetFault::notGreeting;
    switch (message.kind) {
        case NetMessageKind::hello: return applyGreeting(match, message, reply, hasReply);
        case NetMessageKind::start: return applyStart(match, message);
        case NetMessageKind::resume: return applyResume(match, message, reply, hasReply);
        case NetMessageKind::rejoin: return applyRejoin(match, message, reply, hasReply);
        case NetMessageKind::move: return applyMove(match, message);
        case NetMessageKind::undoRequest: return applyUndoRequest(match, message, reply, hasReply);
        case NetMessageKind::newGameRequest:
            return applyNewGameRequest(match, message, reply, hasReply);
        case NetMessageKind::undoAnswer:
            return applyAnswer(match, NetRequest::undo, message.accepted);
        case NetMessageKind::newGameAnswer:
            return applyAnswer(match, NetRequest::newGame, message.accepted);
        case NetMessageKind::keepAlive:
        case NetMessageKind::bye: return NetFault::none;
    }
    // Reached only for a kind value outside the listed enumerators.
    return NetFault::badLine;
}

bool playLocalMove(NetMatch* match, int32_t peg, NetMessage* message) {
    // netPlayerToMove returns 0 after a decided game, so no move is played then.
    if (!canAct(*match) || netPlayerToMove(*match) != match->localPlayer) return false;
    // The range check comes before the drop, since dropOnPeg's division would map an out-of-range
    // peg onto some peg of the board.
    if (peg < 0 || peg >= kPegCount || !dropOnPeg(match, peg)) return false;
    *message = netMessage(NetMessageKind::move);
    message->peg = peg;
    return true;
}

// The sphere count is kept so that applyAnswer can check the peer said yes to this very board.
bool askUndo(NetMatch* match, NetMessage* message) {
    if (!canAct(*match) || match->board.moveCount == 0) return false;
    match->localRequest = NetRequest::undo;
    match->localUndoSpheres = match->board.moveCount;
    *message = netMessage(NetMessageKind::undoRequest);
    message->spheres = match->board.moveCount;
    return true;
}

bool askNewGame(NetMatch* match, NetMessage* message) {
    if (!canAct(*match)) return false;
    match->localRequest = NetRequest::newGame;
    *message = netMessage(NetMessageKind::newGameRequest);
    // The request names the next game's number, which applyNewGameRequest on the peer checks.
    message->game = match->game + 1;
    return true;
}

// The request is cleared before the effect; takeBackNewest and beginNextGame clear both requests
// again in any case.
bool answerPeerRequest(NetMatch* match, bool accepted, NetMessage* message) {
    const NetRequest asked = match->peerRequest;
    if (match->phase != NetMatchPhase::playing || asked == NetRequest::none) return false;
    const bool isUndo = asked == NetRequest::undo;
    *message = answerMessage(isUndo ? NetMessageKind::undoAnswer : NetMessageKind::newGameAnswer,
                             accepted);
    match->peerRequest = NetRequest::none;
    if (accepted && isUndo) takeBackNewest(match);
    if (accepted && !isUndo) beginNextGame(match);
    return true;
}
