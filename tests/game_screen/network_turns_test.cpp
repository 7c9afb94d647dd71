// The game screen's turns over the network, on the stand-in scene, against a scripted peer: a
// plain socket over loopback in this process that speaks the protocol by hand, and breaks it.
// The session hosts on a free port; the clock is stepped, never waited for. Runs only inside a
// network namespace of its own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/key_value.h"
#include "game/board_scene.h"
#include "game/game_screen_turns.h"
#include "game/network_session.h"
#include "net/net_discovery.h"
#include "rules/game_records.h"
#include "tests/game_screen/fake_scene.h"
#include "tests/game_screen/turns_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int kMostFrames = 600;
constexpr double kFrameSeconds = 1.0 / 60.0;

double clockNow = 1000.0;
double steppedClock() { return clockNow; }

// The other machine, played by hand: a connected socket and the lines it has read.
class ScriptedPeer {
public:
    bool connectTo(uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        return fcntl(socket_, F_SETFL, O_NONBLOCK) == 0;
    }
    ~ScriptedPeer() {
        if (socket_ >= 0) close(socket_);
    }
    void send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the game has closed: what is left never arrives
            sent += size_t(n);
        }
    }
    // Every whole line received so far, in order.
    const std::vector<std::string>& lines() {
        char buffer[1024];
        ssize_t n;
        while ((n = recv(socket_, buffer, sizeof buffer, 0)) > 0)
            pending_.append(buffer, size_t(n));
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            lines_.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return lines_;
    }
    bool received(const std::string& line) {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }

private:
    int socket_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

class NetworkTurnsTest : public ::testing::Test {
protected:
    void SetUp() override { startMatch(); }
    void TearDown() override { endMatch(); }
    // A hosted match the scripted peer joined, its first game begun.
    void startMatch() {
        peer_ = std::make_unique<ScriptedPeer>();
        fakeSceneReset();
        fakePresentationReset();
        netSessionSetClock(steppedClock);
        ASSERT_TRUE(netSessionHost(0, "Host"));
        ASSERT_TRUE(peer_->connectTo(netSessionPort()));
        ASSERT_TRUE(framesUntil([&] { return peer_->received("ORBALON-NET 1 Host"); }));
        peer_->send("ORBALON-NET 1 Guest\n");
        ASSERT_TRUE(framesUntil([] { return netSessionState() == NetSessionState::playing; }));
        ASSERT_TRUE(framesUntil(
            [&] { return peer_->received("start 1 1 " + std::string(netSessionMatch().token)); }));
        turnsSetupNetwork(1);
        turnsKeepRecords(records_.c_str(), 0);
        turnsNewGame();
    }
    void endMatch() {
        turnsLeave();
        netSessionLeave();
        netSessionSetClock(nullptr);
        peer_.reset();
    }
    // One frame of the game screen's work: the connection, then the turns.
    void frame() {
        clockNow += kFrameSeconds;
        netSessionPoll();
        playFrame();
    }
    template <typename Done>
    bool framesUntil(Done done) {
        for (int i = 0; i < kMostFrames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // The local player clicks peg; the peer hears the move.
    void localDrop(int32_t peg) {
        fakeScene().clickPeg = peg;
        const std::string line = "move " + std::string(1, "0123456789abcdef"[peg]);
        const size_t heard = peer_->lines().size();
        ASSERT_TRUE(framesUntil([&] {
            const auto& lines = peer_->lines();
            return lines.size() > heard && lines.back() == line;
        })) << line;
    }
    // The peer drops on peg; the local board shows it once the match took it.
    void peerDrop(int32_t peg) {
        const int32_t spheres = sceneMoveCount();
        peer_->send("move " + std::string(1, "0123456789abcdef"[peg]) + "\n");
        ASSERT_TRUE(framesUntil([&] { return sceneMoveCount() == spheres + 1 && sceneLanded(); }));
        settle();
    }
    ScratchDir dir_{"orbalon-network-turns"};
    std::string records_ = dir_.path(kRecordsFile);
    std::unique_ptr<ScriptedPeer> peer_;
};

TEST_F(NetworkTurnsTest, TheLocalPlayerDropsOnlyOnTheirTurnAndThePeersMovesFollow) {
    frame();
    EXPECT_EQ(fakePresentation().banner, "yourturn");
    localDrop(0);
    settle();
    EXPECT_EQ(fakePresentation().banner, "netwaiting");
    // Not the local player's turn: a click drops nothing and sends nothing.
    fakeScene().clickPeg = 5;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(sceneMoveCount(), 1);
    EXPECT_EQ(fakeScene().lastPlayer, 0);
    peerDrop(5);
    EXPECT_EQ(ownerOfMove(sceneBoard(), 1), 2);
    EXPECT_EQ(fakePresentation().banner, "yourturn");
    // A win of the peer's ends the game for both.
    localDrop(15);
    peerDrop(6);
    localDrop(14);
    peerDrop(7);
    localDrop(13);
    peerDrop(4);
    EXPECT_TRUE(turnsGameOver());
    EXPECT_EQ(fakePresentation().banner, "netotherwon");
    const std::vector<GameRecord> games = recordedGames(records_);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].kind, GameKind::network);
    EXPECT_EQ(games[0].level, 1);
    EXPECT_EQ(games[0].outcome, GameOutcome::player2Wins);
}

// An undo asked by the peer and accepted here takes back the newest sphere; one asked here and
// declined leaves the board and says so.
TEST_F(NetworkTurnsTest, UndoIsAskedOfTheOtherPlayer) {
    localDrop(0);
    settle();
    peer_->send("undo 1\n");
    ASSERT_TRUE(framesUntil([] { return netSessionMatch().peerRequest == NetRequest::undo; }));
    EXPECT_EQ(netSessionTakeNotice(), NetSessionNotice::peerAsked);
    ASSERT_TRUE(netSessionAnswer(true));
    ASSERT_TRUE(framesUntil([] { return sceneMoveCount() == 0; }));
    EXPECT_TRUE(framesUntil([&] { return peer_->received("undo yes"); }));
    EXPECT_EQ(turnsCurrentPlayer(), 1);
    localDrop(3);
    peerDrop(4);
    EXPECT_TRUE(turnsUndo());
    EXPECT_TRUE(framesUntil([&] { return peer_->received("undo 2"); }));
    EXPECT_EQ(fakePresentation().banner, "netwaitinganswer");
    peer_->send("undo no\n");
    ASSERT_TRUE(
        framesUntil([] { return netSessionTakeNotice() == NetSessionNotice::undoDeclined; }));
    EXPECT_EQ(sceneMoveCount(), 2);
    EXPECT_FALSE(turnsCanRedo());
}

// Whatever the peer sends, the frames go on, the game ends with the rule it broke named, and the
// game so far is on the board and recorded as abandoned.
TEST_F(NetworkTurnsTest, APeerThatBreaksTheRulesEndsTheGameAndLosesNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        NetOutcome outcome;
        NetFault fault;
        int32_t kept;  // good moves of the peer's before the fault, shown on the board
    };
    std::string flood;
    while (flood.size() <= kNetBufferCapacity) flood += "ping\n";
    const Case cases[] = {
        {"a move out of turn", "move 1\nmove 2\n", NetOutcome::protocolFault, NetFault::outOfTurn,
         1},
        {"a move on a full peg", "move 0\n", NetOutcome::protocolFault, NetFault::fullPeg, 0},
        {"a line too long", std::string(kNetLineCapacity + 10, 'x') + "\n",
         NetOutcome::protocolFault, NetFault::lineTooLong, 0},
        {"binary bytes", std::string("move \x01\x02\xff\n", 10), NetOutcome::protocolFault,
         NetFault::binaryBytes, 0},
        {"a flood", flood, NetOutcome::protocolFault, NetFault::flood, 0},
        // Silence: the dead time, then the minute the game waits for the peer to come back.
        {"half a line, then nothing", "mov", NetOutcome::timedOut, NetFault::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        endMatch();
        std::remove(records_.c_str());
        ASSERT_NO_FATAL_FAILURE(startMatch());
        // Peg 0 full but for the local player's sphere: three of the four before the fault.
        localDrop(0);
        peerDrop(0);
        localDrop(0);
        peerDrop(0);
        localDrop(1);
        const int32_t spheres = sceneMoveCount();
        peer_->send(c.bytes);
        const int32_t updates = fakeScene().updates;
        int frames = 0;
        bool hostSaidItWaits = false;
        while (netSessionState() != NetSessionState::ended && frames < 3000) {
            frame();
            ++frames;
            if (c.outcome == NetOutcome::timedOut) clockNow += 0.05;
            hostSaidItWaits = hostSaidItWaits || fakePresentation().banner == "hostwaitingagain";
        }
        // Silence is waited out for a minute, the host saying that it waits; a broken rule is not.
        EXPECT_EQ(hostSaidItWaits, c.outcome == NetOutcome::timedOut);
        ASSERT_EQ(netSessionState(), NetSessionState::ended);
        EXPECT_EQ(fakeScene().updates, updates + frames) << "a frame was skipped";
        EXPECT_EQ(netSessionOutcome(), c.outcome);
        EXPECT_EQ(netSessionFault(), c.fault);
        settle();
        EXPECT_EQ(sceneMoveCount(), spheres + c.kept);
        turnsLeave();
        const std::vector<GameRecord> games = recordedGames(records_);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].kind, GameKind::network);
        EXPECT_EQ(games[0].outcome, GameOutcome::abandoned);
        EXPECT_EQ(games[0].pegCount, spheres + c.kept);
    }
}

// After a drop the host is announced again for the join list of a game started anew, and only
// the match's token takes the game up: a stranger is turned away and the host goes on waiting.
TEST_F(NetworkTurnsTest, AHostWaitingForItsPlayerIsFoundAgainAndKnowsThemByTheToken) {
    localDrop(0);
    peerDrop(5);
    const std::string token = netSessionMatch().token;
    peer_.reset();  // the other game is gone without a word
    ASSERT_TRUE(framesUntil([] { return netSessionState() == NetSessionState::reconnecting; }));
    NetGameList list;
    ASSERT_TRUE(startNetGameList(&list));
    ASSERT_TRUE(framesUntil([&] {
        clockNow += 0.1;  // announcements come every 1.5 s
        pollNetGameList(&list, clockNow);
        return list.count == 1;
    }));
    EXPECT_EQ(list.games[0].port, netSessionPort());
    stopNetGameList(&list);

    // Turned away: another token, and a game with none that would wait for a start.
    const std::string stranger(kNetTokenLength, 'a');
    ASSERT_NE(stranger, token);
    for (const std::string& shown : {stranger, std::string(), token}) {
        peer_ = std::make_unique<ScriptedPeer>();
        ASSERT_TRUE(framesUntil([&] { return peer_->connectTo(netSessionPort()); }));
        ASSERT_TRUE(framesUntil([&] { return peer_->received("ORBALON-NET 1 Host"); }));
        peer_->send("ORBALON-NET 1 Guest\n" + (shown.empty() ? "" : "rejoin " + shown + "\n"));
        if (shown == token) break;
        for (int i = 0; i < 30; ++i) frame();
        if (shown.empty()) clockNow += kNetProveSeconds;
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_EQ(netSessionState(), NetSessionState::reconnecting) << "a stranger came in";
        EXPECT_EQ(sceneMoveCount(), 2);
    }
    ASSERT_TRUE(framesUntil([&] { return peer_->received("resume 1 1 05 " + token); }));
    EXPECT_EQ(netSessionState(), NetSessionState::playing);
    localDrop(1);
    EXPECT_EQ(sceneMoveCount(), 3);
}

// Every way a network game ends early is told in every language.
TEST(NetworkTexts, EveryEndingIsToldInEveryLanguage) {
    KeyValueFile* text = kvLoad(ORBALON_DATA_DIR "/text");
    ASSERT_NE(text, nullptr);
    for (NetOutcome outcome :
         {NetOutcome::peerLeft, NetOutcome::dropped, NetOutcome::timedOut, NetOutcome::otherVersion,
          NetOutcome::protocolFault, NetOutcome::lookupFailed, NetOutcome::cannotConnect,
          NetOutcome::cannotListen}) {
        const char* key = netOutcomeTextKey(outcome);
        for (const char* language : {"english", "francais", "deutsch"}) {
            const char* shown = nullptr;
            EXPECT_TRUE(kvGet(text, language, {bindString(key, &shown)}) && shown && *shown)
                << key << " in " << language;
        }
    }
    kvRelease(text);
}

}  // namespace
