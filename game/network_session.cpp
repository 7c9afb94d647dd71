#include "game/network_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/net_discovery.h"
#include "platform/data_home.h"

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
    char peerName[kNetNameCapacity + 1] = {};  // the player who left, while they may come back
    double resumeDeadline = 0.0;
    double proveDeadline = 0.0;  // for a game that reached the waiting host to show the token
    NetOutcome dropCause = NetOutcome::dropped;  // told when the peer does not come back
    double nextRetry = 0.0;
    NetOutcome outcome = NetOutcome::open;
    NetFault fault = NetFault::none;
    NetSessionNotice notices[kNoticeCapacity] = {};
    int32_t noticeCount = 0;
    double (*now)() = steadySeconds;
    char keptToken[kNetTokenLength + 1] = {};  // the token this game keeps in kNetRejoinFile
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

// The side that joined keeps the match's token beside the records while the match lasts, one
// line readable by the player only. Started again after a crash or a kill within the minute
// the host waits, the game shows it to the host it joins, by whatever address it was found.
void keepRejoinToken() {
    const NetMatch& match = session.match;
    if (session.hosting || !isNetToken(match.token) ||
        std::strcmp(match.token, session.keptToken) == 0)
        return;
    std::memcpy(session.keptToken, match.token, sizeof session.keptToken);
    const std::string path = dataHomeFileForWriting(kNetRejoinFile);
    const std::string line = std::string(match.token) + "\n";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool written = fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (fd < 0 || close(fd) != 0 || !written)
        reportNotWritten("Could not keep the network game to rejoin in", path,
                         std::strerror(errno));
}

// The match is over: nothing is left to rejoin.
void forgetRejoinToken() {
    if (session.keptToken[0] == '\0') return;
    session.keptToken[0] = '\0';
    unlink(dataHomeFileForReading(kNetRejoinFile).c_str());
}

// The token kept for a match left behind; empty when there is none. A host that holds no
// match waiting for its player ignores it and begins a new one.
std::string keptRejoinToken() {
    std::FILE* file = std::fopen(dataHomeFileForReading(kNetRejoinFile).c_str(), "r");
    if (!file) return "";
    char line[kNetTokenLength + 3] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    line[std::strcspn(line, "\r\n")] = '\0';
    return read && isNetToken(line) ? line : "";
}

void stopAnnouncing() {
    if (session.announcing) stopNetAnnouncer(&session.announcer);
    session.announcing = false;
}

void end(NetOutcome outcome) {
    stopAnnouncing();
    forgetRejoinToken();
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

// The host listens again for the player who left, announced again so that the join list of a
// game started anew finds it.
void listenForReturn() {
    if (!netHost(&session.connection, nullptr, session.port, session.now()))
        return end(NetOutcome::cannotListen);
    if (!session.announcing)
        session.announcing =
            startNetAnnouncer(&session.announcer, session.port, session.name, session.now());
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
    if (session.hosting) listenForReturn();
}

// While the connection is away: the host listens, the other side tries again now and then.
void waitForReturn(double now) {
    if (now > session.resumeDeadline) return end(session.dropCause);
    if (session.hosting) {
        if (netPoll(&session.connection, now) != NetState::connected) return;
        stopAnnouncing();
        session.proveDeadline = now + kNetProveSeconds;
        return greet();
    }
    const NetState state = netPoll(&session.connection, now);
    if (state == NetState::connected) return greet();
    if (state == NetState::closed && now >= session.nextRetry) {
        session.nextRetry = now + kNetRetrySeconds;
        netJoin(&session.connection, session.address, session.service, now);
    }
}

// Someone else answered the host's call after a drop: only the player who left may come back,
// so the host listens again, its match as it was when the connection dropped.
void refuseStranger() {
    netClose(&session.connection);
    std::memcpy(session.match.peerName, session.peerName, sizeof session.peerName);
    session.match.phase = NetMatchPhase::greeting;
    session.state = NetSessionState::reconnecting;
    listenForReturn();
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
        const NetMatch before = session.match;
        const NetFault fault = applyPeerMessage(&session.match, message, &reply, &hasReply);
        if (fault == NetFault::notReturningPeer) return refuseStranger();
        if (fault != NetFault::none) {
            netRefusePeer(&session.connection, fault);
            return end(session.connection.outcome);
        }
        if (hasReply) send(reply);
        noticeAnswers(before, message);
        if (session.match.phase != NetMatchPhase::playing) continue;
        session.state = NetSessionState::playing;
        keepRejoinToken();
    }
}

}  // namespace

bool netSessionHost(uint16_t port, const char* playerName) {
    netSessionLeave();
    char token[kNetTokenLength + 1];
    makeNetToken(token);
    startNetMatch(&session.match, 1, token);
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
    cutPlayerName(playerName, session.name);
    session.hosting = false;
    session.outcome = NetOutcome::open;
    std::snprintf(session.address, sizeof session.address, "%s", address ? address : "");
    std::snprintf(session.service, sizeof session.service, "%s", port ? port : "");
    startNetMatch(&session.match, 2, keptRejoinToken().c_str());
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
    // A game without the token has nothing to show the waiting host and would wait for a start.
    if (session.hosting && session.state == NetSessionState::greeting && session.match.resuming &&
        now > session.proveDeadline) {
        refuseStranger();
        return session.state;
    }
    // A refused stranger leaves the host listening again: only a connection that was up and is
    // gone is a drop.
    const bool connectedState =
        session.state == NetSessionState::greeting || session.state == NetSessionState::playing;
    if (connectedState && !connectionReady()) connectionEnded();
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
    forgetRejoinToken();
    if (session.connection.state == NetState::connected) netLeave(&session.connection);
    netClose(&session.connection);
    session.state = NetSessionState::idle;
    session.outcome = NetOutcome::open;
    session.fault = NetFault::none;
    session.noticeCount = 0;
}

void netSessionSetClock(double (*now)()) { session.now = now ? now : steadySeconds; }

double netSessionNow() { return session.now(); }
