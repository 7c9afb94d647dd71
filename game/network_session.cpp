#include "game/network_session.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "net/net_discovery.h"

namespace {

constexpr int32_t kNoticeCapacity = 8;

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Session {
    NetSessionState state = NetSessionState::idle;
    NetConnection connection{};
    NetMatch match{};
    NetAnnouncer announcer{};
    bool announcing = false;
    bool hosting = false;
    uint16_t port = 0;
    char address[kNetAddressTextCapacity] = {};
    char service[8] = {};
    char name[kNetNameCapacity + 1] = {};
    char peerName[kNetNameCapacity + 1] = {};  // the player who must come back after a drop
    double resumeDeadline = 0.0;
    NetOutcome dropCause = NetOutcome::dropped;  // told when the peer does not come back
    double nextRetry = 0.0;
    NetOutcome outcome = NetOutcome::open;
    NetFault fault = NetFault::none;
    NetSessionNotice notices[kNoticeCapacity] = {};
    int32_t noticeCount = 0;
    double (*now)() = steadySeconds;
    bool initialised = false;  // the connection holds no sockets before its first init
};
Session session;

void initialiseOnce() {
    if (session.initialised) return;
    initNetConnection(&session.connection);
    session.initialised = true;
}

bool connectionReady() { return session.connection.state == NetState::connected; }

void notify(NetSessionNotice notice) {
    if (session.noticeCount < kNoticeCapacity) session.notices[session.noticeCount++] = notice;
}

void stopAnnouncing() {
    if (session.announcing) stopNetAnnouncer(&session.announcer);
    session.announcing = false;
}

void end(NetOutcome outcome) {
    stopAnnouncing();
    session.fault = session.connection.fault;
    if (session.connection.state != NetState::closed) netClose(&session.connection);
    session.outcome = outcome;
    session.state = NetSessionState::ended;
}

bool send(const NetMessage& message) { return netSend(&session.connection, message); }

void greet() {
    send(netGreeting(session.name));
    session.state = NetSessionState::greeting;
}

// The connection ended under the match: a match under way waits for it to come back.
void connectionEnded() {
    const NetOutcome outcome = session.connection.outcome;
    const bool mayComeBack = outcome == NetOutcome::dropped || outcome == NetOutcome::timedOut;
    const bool started = session.match.phase == NetMatchPhase::playing || session.match.resuming;
    if (!mayComeBack || !started) return end(outcome);
    netClose(&session.connection);
    session.dropCause = outcome;
    std::memcpy(session.peerName, session.match.peerName, sizeof session.peerName);
    reconnectNetMatch(&session.match);
    session.resumeDeadline = session.now() + kNetResumeSeconds;
    session.nextRetry = session.now();
    session.state = NetSessionState::reconnecting;
    if (session.hosting && !netHost(&session.connection, nullptr, session.port, session.now()))
        end(NetOutcome::cannotListen);
}

// While the connection is away: the host listens, the other side tries again now and then.
void waitForReturn(double now) {
    if (now > session.resumeDeadline) return end(session.dropCause);
    if (session.hosting) {
        if (netPoll(&session.connection, now) == NetState::connected) greet();
        return;
    }
    const NetState state = netPoll(&session.connection, now);
    if (state == NetState::connected) return greet();
    if (state == NetState::closed && now >= session.nextRetry) {
        session.nextRetry = now + kNetRetrySeconds;
        netJoin(&session.connection, session.address, session.service, now);
    }
}

// A peer coming back after a drop must be the one who left.
bool isReturningPeer(const NetMessage& message) {
    return !session.match.resuming || message.kind != NetMessageKind::hello ||
           std::strcmp(message.name, session.peerName) == 0;
}

void noticeAnswers(const NetMatch& before, const NetMessage& message) {
    if (before.localRequest == NetRequest::undo && message.kind == NetMessageKind::undoAnswer &&
        !message.accepted)
        notify(NetSessionNotice::undoDeclined);
    if (before.localRequest == NetRequest::newGame &&
        message.kind == NetMessageKind::newGameAnswer && !message.accepted)
        notify(NetSessionNotice::newGameDeclined);
    if (before.peerRequest == NetRequest::none && session.match.peerRequest != NetRequest::none)
        notify(NetSessionNotice::peerAsked);
}

// Every message the peer sent, through the match's rules; a broken rule ends the game.
void applyMessages() {
    NetMessage message{}, reply{};
    bool hasReply = false;
    while (netReceive(&session.connection, &message)) {
        if (!isReturningPeer(message)) {
            // Someone else answered the host's call: only the player who left may come back.
            netClose(&session.connection);
            if (session.hosting) netHost(&session.connection, nullptr, session.port, session.now());
            return;
        }
        const NetMatch before = session.match;
        const NetFault fault = applyPeerMessage(&session.match, message, &reply, &hasReply);
        if (fault != NetFault::none) {
            netRefusePeer(&session.connection, fault);
            return end(session.connection.outcome);
        }
        if (hasReply) send(reply);
        noticeAnswers(before, message);
        if (session.match.phase == NetMatchPhase::playing) session.state = NetSessionState::playing;
    }
}

}  // namespace

bool netSessionHost(uint16_t port, const char* playerName) {
    netSessionLeave();
    startNetMatch(&session.match, 1);
    cutPlayerName(playerName, session.name);
    session.hosting = true;
    session.outcome = NetOutcome::open;
    if (!netHost(&session.connection, nullptr, port, session.now())) {
        end(NetOutcome::cannotListen);
        return false;
    }
    session.port = netListeningPort(session.connection);
    session.announcing =
        startNetAnnouncer(&session.announcer, session.port, session.name, session.now());
    session.state = NetSessionState::waiting;
    return true;
}

bool netSessionJoin(const char* address, const char* port, const char* playerName) {
    netSessionLeave();
    startNetMatch(&session.match, 2);
    cutPlayerName(playerName, session.name);
    session.hosting = false;
    session.outcome = NetOutcome::open;
    std::snprintf(session.address, sizeof session.address, "%s", address ? address : "");
    std::snprintf(session.service, sizeof session.service, "%s", port ? port : "");
    if (!netJoin(&session.connection, session.address, session.service, session.now())) {
        end(session.connection.outcome);
        return false;
    }
    session.state = NetSessionState::connecting;
    return true;
}

NetSessionState netSessionPoll() {
    const double now = session.now();
    if (session.announcing) pollNetAnnouncer(&session.announcer, now);
    switch (session.state) {
        case NetSessionState::idle:
        case NetSessionState::ended: return session.state;
        case NetSessionState::reconnecting:
            waitForReturn(now);
            if (session.state != NetSessionState::greeting) return session.state;
            break;
        case NetSessionState::waiting:
        case NetSessionState::connecting:
            if (netPoll(&session.connection, now) == NetState::connected) {
                stopAnnouncing();  // one peer a game: nobody else needs to find it
                greet();
            }
            break;
        case NetSessionState::greeting:
        case NetSessionState::playing: netPoll(&session.connection, now); break;
    }
    if (session.state == NetSessionState::waiting || session.state == NetSessionState::connecting) {
        if (session.connection.state == NetState::closed) end(session.connection.outcome);
        return session.state;
    }
    applyMessages();
    if (session.state != NetSessionState::ended && !connectionReady()) connectionEnded();
    return session.state;
}

NetSessionState netSessionState() { return session.state; }
bool netSessionActive() {
    return session.state != NetSessionState::idle && session.state != NetSessionState::ended;
}
NetOutcome netSessionOutcome() { return session.outcome; }
NetFault netSessionFault() { return session.fault; }

const char* netOutcomeTextKey(NetOutcome outcome) {
    switch (outcome) {
        case NetOutcome::peerLeft: return "netpeerleft";
        case NetOutcome::timedOut: return "nettimedout";
        case NetOutcome::otherVersion: return "netotherversion";
        case NetOutcome::protocolFault: return "netprotocolfault";
        case NetOutcome::lookupFailed: return "netlookupfailed";
        case NetOutcome::cannotConnect: return "netcannotconnect";
        case NetOutcome::cannotListen: return "netcannotlisten";
        case NetOutcome::open:
        case NetOutcome::left:
        case NetOutcome::dropped: break;
    }
    return "netdropped";
}
const NetMatch& netSessionMatch() { return session.match; }
uint16_t netSessionPort() { return session.hosting ? session.port : 0; }

NetSessionNotice netSessionTakeNotice() {
    if (session.noticeCount == 0) return NetSessionNotice::none;
    const NetSessionNotice notice = session.notices[0];
    for (int32_t i = 1; i < session.noticeCount; ++i) session.notices[i - 1] = session.notices[i];
    --session.noticeCount;
    return notice;
}

bool netSessionMayPlay() {
    const NetMatch& match = session.match;
    return session.state == NetSessionState::playing &&
           netPlayerToMove(match) == match.localPlayer && match.localRequest == NetRequest::none &&
           match.peerRequest == NetRequest::none;
}

bool netSessionPlay(int32_t peg) {
    NetMessage message{};
    if (session.state != NetSessionState::playing) return false;
    if (!playLocalMove(&session.match, peg, &message)) return false;
    send(message);
    return true;
}

bool netSessionAskUndo() {
    NetMessage message{};
    if (session.state != NetSessionState::playing || !askUndo(&session.match, &message))
        return false;
    return send(message);
}

bool netSessionAskNewGame() {
    NetMessage message{};
    if (session.state != NetSessionState::playing || !askNewGame(&session.match, &message))
        return false;
    return send(message);
}

bool netSessionAnswer(bool accepted) {
    NetMessage message{};
    if (session.state != NetSessionState::playing ||
        !answerPeerRequest(&session.match, accepted, &message))
        return false;
    return send(message);
}

void netSessionLeave() {
    initialiseOnce();
    stopAnnouncing();
    if (session.connection.state == NetState::connected) netLeave(&session.connection);
    netClose(&session.connection);
    session.state = NetSessionState::idle;
    session.outcome = NetOutcome::open;
    session.fault = NetFault::none;
    session.noticeCount = 0;
}

void netSessionSetClock(double (*now)()) { session.now = now ? now : steadySeconds; }

double netSessionNow() { return session.now(); }
