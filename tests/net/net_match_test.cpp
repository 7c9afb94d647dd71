// The match's rules between two machines, with every message written as a line and read back
// as the peer would read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "net/net_match.h"

namespace {

// A host and a joined side; messages travel as lines, and replies the match writes by itself
// travel back at once.
class TwoSides : public ::testing::Test {
protected:
    void SetUp() override {
        char token[kNetTokenLength + 1];
        makeNetToken(token);
        startNetMatch(&side_[0], 1, token);
        startNetMatch(&side_[1], 2, nullptr);
        ASSERT_EQ(greet(), NetFault::none);
    }
    // Both greetings are on their way before either arrives, as on a connection; what each
    // side answers them with follows.
    NetFault greet() {
        NetMessage replies[2];
        bool hasReply[2] = {false, false};
        for (int to = 0; to < 2; ++to) {
            const NetMessage hello = netGreeting(to == 0 ? "Guest" : "Host");
            const NetFault fault = applyPeerMessage(&side_[to], hello, &replies[to], &hasReply[to]);
            if (fault != NetFault::none) return fault;
        }
        for (int from = 0; from < 2; ++from) {
            const NetFault fault = hasReply[from] ? send(from, replies[from]) : NetFault::none;
            if (fault != NetFault::none) return fault;
        }
        return NetFault::none;
    }
    // Sends from side `from` to the other; the first fault met on the way.
    NetFault send(int from, const NetMessage& message) {
        char line[kNetLineCapacity + 2];
        const size_t length = formatNetMessage(message, line, sizeof line);
        EXPECT_GT(length, 0u);
        NetMessage read{};
        const NetFault parsed = parseNetLine(line, length - 1, &read);
        if (parsed != NetFault::none) return parsed;
        NetMessage reply{};
        bool hasReply = false;
        const NetFault fault = applyPeerMessage(&side_[1 - from], read, &reply, &hasReply);
        if (fault != NetFault::none || !hasReply) return fault;
        return send(1 - from, reply);
    }
    // The host asks for a new game and the side that joined accepts.
    void agreeOnANewGame() {
        NetMessage request{}, answer{};
        ASSERT_TRUE(askNewGame(&side_[0], &request));
        ASSERT_EQ(send(0, request), NetFault::none);
        ASSERT_TRUE(answerPeerRequest(&side_[1], true, &answer));
        ASSERT_EQ(send(1, answer), NetFault::none);
    }
    NetFault move(int from, int32_t peg) {
        NetMessage message{};
        if (!playLocalMove(&side_[from], peg, &message)) return NetFault::outOfTurn;
        return send(from, message);
    }
    // A message the peer forges, not checked by its own match.
    NetFault forgedMove(int from, int32_t peg) {
        NetMessage message = netMessage(NetMessageKind::move);
        message.peg = peg;
        return send(from, message);
    }
    bool sameBoards() const {
        return netResumeMessage(side_[0]).pegCount == netResumeMessage(side_[1]).pegCount &&
               side_[0].game == side_[1].game && side_[0].firstPlayer == side_[1].firstPlayer &&
               samePegs(side_[0], side_[1]);
    }
    static bool samePegs(const NetMatch& a, const NetMatch& b) {
        const NetMessage x = netResumeMessage(a), y = netResumeMessage(b);
        for (int32_t i = 0; i < x.pegCount; ++i)
            if (x.pegs[i] != y.pegs[i]) return false;
        return true;
    }
    NetMatch side_[2];
};

TEST_F(TwoSides, TheHostBeginsTheFirstGame) {
    EXPECT_EQ(side_[0].phase, NetMatchPhase::playing);
    EXPECT_EQ(side_[1].phase, NetMatchPhase::playing);
    EXPECT_STREQ(side_[0].peerName, "Guest");
    EXPECT_STREQ(side_[1].peerName, "Host");
    EXPECT_TRUE(isNetToken(side_[1].token));
    EXPECT_STREQ(side_[1].token, side_[0].token);  // the start carried it
    EXPECT_EQ(netPlayerToMove(side_[1]), 1);
    EXPECT_EQ(move(1, 0), NetFault::outOfTurn);  // the joined side may not drop first
    EXPECT_EQ(move(0, 5), NetFault::none);
    EXPECT_EQ(move(1, 5), NetFault::none);
    EXPECT_TRUE(sameBoards());
}

TEST_F(TwoSides, RefusesTheRuleBreakersOfAPeer) {
    EXPECT_EQ(forgedMove(1, 0), NetFault::outOfTurn);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(move(0, 3), NetFault::none);
        ASSERT_EQ(move(1, 3), NetFault::none);
    }
    // Peg 3 is full (host, guest, host, guest); the host forges a fifth sphere.
    EXPECT_EQ(forgedMove(0, 3), NetFault::fullPeg);
    EXPECT_EQ(send(0, netGreeting("again")), NetFault::unexpected);
    NetMessage start = netMessage(NetMessageKind::start);
    start.firstPlayer = 1;
    start.game = 1;
    std::memcpy(start.token, side_[0].token, sizeof start.token);
    EXPECT_EQ(send(0, start), NetFault::unexpected);
    EXPECT_EQ(send(0, netMessage(NetMessageKind::undoAnswer)), NetFault::noRequest);
    EXPECT_TRUE(sameBoards());
}

TEST_F(TwoSides, NoMoveAfterAWin) {
    for (int32_t peg : {0, 4, 1, 5, 2, 6}) ASSERT_EQ(move(peg < 4 ? 0 : 1, peg), NetFault::none);
    ASSERT_EQ(move(0, 3), NetFault::none);  // the host completes the line 0 1 2 3
    EXPECT_EQ(netGameResult(side_[1]), 1);
    EXPECT_EQ(netPlayerToMove(side_[1]), 0);
    EXPECT_EQ(forgedMove(1, 7), NetFault::gameOver);
}

TEST_F(TwoSides, ARefusedGreetingEndsBeforePlay) {
    NetMatch match;
    startNetMatch(&match, 2, nullptr);
    NetMessage reply{};
    bool hasReply = false;
    EXPECT_EQ(applyPeerMessage(&match, netMessage(NetMessageKind::keepAlive), &reply, &hasReply),
              NetFault::notGreeting);
    NetMessage future = netGreeting("Later");
    future.version = kNetProtocolVersion + 1;
    EXPECT_EQ(applyPeerMessage(&match, future, &reply, &hasReply), NetFault::otherVersion);
    EXPECT_EQ(match.phase, NetMatchPhase::greeting);
    NetMessage start = netMessage(NetMessageKind::start);
    start.firstPlayer = 2;
    start.game = 1;
    makeNetToken(start.token);
    ASSERT_EQ(applyPeerMessage(&match, netGreeting("Host"), &reply, &hasReply), NetFault::none);
    EXPECT_EQ(applyPeerMessage(&match, start, &reply, &hasReply), NetFault::wrongGame);
}

struct RequestCase {
    const char* name;
    bool undo;
    bool accepted;
    int32_t spheresAfter;
    int32_t gameAfter;
};

TEST_F(TwoSides, RequestsAreAcceptedOrDeclined) {
    const RequestCase cases[] = {
        {"undo accepted", true, true, 2, 1},
        {"undo declined", true, false, 3, 1},
        {"new game accepted", false, true, 0, 2},
        {"new game declined", false, false, 3, 1},
    };
    for (const RequestCase& c : cases) {
        SetUp();
        for (int32_t peg : {0, 1, 2}) ASSERT_EQ(move(peg % 2, peg), NetFault::none) << c.name;
        NetMessage request{}, answer{};
        ASSERT_TRUE(c.undo ? askUndo(&side_[1], &request) : askNewGame(&side_[1], &request));
        EXPECT_FALSE(askUndo(&side_[1], &request)) << c.name << ": one request at a time";
        ASSERT_EQ(send(1, request), NetFault::none) << c.name;
        EXPECT_EQ(side_[0].peerRequest, c.undo ? NetRequest::undo : NetRequest::newGame);
        EXPECT_FALSE(playLocalMove(&side_[0], 9, &answer)) << c.name << ": answer first";
        ASSERT_TRUE(answerPeerRequest(&side_[0], c.accepted, &answer));
        ASSERT_EQ(send(0, answer), NetFault::none) << c.name;
        for (const NetMatch& side : side_) {
            EXPECT_EQ(side.board.moveCount, c.spheresAfter) << c.name;
            EXPECT_EQ(side.game, c.gameAfter) << c.name;
            EXPECT_EQ(side.localRequest, NetRequest::none) << c.name;
            EXPECT_EQ(side.peerRequest, NetRequest::none) << c.name;
        }
        EXPECT_TRUE(sameBoards()) << c.name;
    }
}

TEST_F(TwoSides, TheNextGameIsBegunByTheOtherPlayer) {
    ASSERT_NO_FATAL_FAILURE(agreeOnANewGame());
    NetMessage request{};
    EXPECT_EQ(netPlayerToMove(side_[0]), 2);
    EXPECT_EQ(move(0, 0), NetFault::outOfTurn);
    // Game 2, won by the joined side: game 3 needs nobody's leave and the host begins it.
    for (int32_t peg : {0, 4, 1, 5, 2, 6}) ASSERT_EQ(move(peg < 4 ? 1 : 0, peg), NetFault::none);
    ASSERT_EQ(move(1, 3), NetFault::none);
    EXPECT_EQ(netGameResult(side_[0]), 2);
    ASSERT_TRUE(askNewGame(&side_[0], &request));
    ASSERT_EQ(send(0, request), NetFault::none);
    for (const NetMatch& side : side_) {
        EXPECT_EQ(side.game, 3);
        EXPECT_EQ(netPlayerToMove(side), 1);
    }
}

TEST_F(TwoSides, CrossingMessagesSettleAlikeOnBothSides) {
    ASSERT_EQ(move(0, 0), NetFault::none);
    // Both ask to take back at the same time: both take back the one sphere.
    NetMessage hostAsks{}, guestAsks{};
    ASSERT_TRUE(askUndo(&side_[0], &hostAsks));
    ASSERT_TRUE(askUndo(&side_[1], &guestAsks));
    ASSERT_EQ(send(0, hostAsks), NetFault::none);
    ASSERT_EQ(send(1, guestAsks), NetFault::none);
    EXPECT_EQ(side_[0].board.moveCount, 0);
    EXPECT_TRUE(sameBoards());
    // The host asks to take back while the guest's move is on its way: the guest declines.
    ASSERT_EQ(move(0, 0), NetFault::none);
    NetMessage guestMove{};
    ASSERT_TRUE(askUndo(&side_[0], &hostAsks));
    ASSERT_TRUE(playLocalMove(&side_[1], 1, &guestMove));
    ASSERT_EQ(send(1, guestMove), NetFault::none);
    ASSERT_EQ(send(0, hostAsks), NetFault::none);  // declined by the guest's match, sent back
    EXPECT_EQ(side_[0].localRequest, NetRequest::none);
    EXPECT_EQ(side_[0].board.moveCount, 2);
    EXPECT_TRUE(sameBoards());
}

struct ResumeCase {
    const char* name;
    int32_t hostMoves;  // of the moves 0 1 2 3 4, how many each side holds
    int32_t guestMoves;
    bool divergeGuest;  // the guest's last move differs
    bool strangeToken;  // someone else comes back in the guest's place
    NetFault fault;
};

TEST_F(TwoSides, AReconnectionComparesTheMovesHeld) {
    const ResumeCase cases[] = {
        {"same moves", 4, 4, false, false, NetFault::none},
        {"host one ahead", 5, 4, false, false, NetFault::none},
        {"guest one ahead", 4, 5, false, false, NetFault::none},
        {"two ahead", 5, 3, false, false, NetFault::resumeDiverged},
        {"diverged", 4, 4, true, false, NetFault::resumeDiverged},
        {"another player", 4, 4, false, true, NetFault::notReturningPeer},
    };
    const int32_t pegs[] = {0, 1, 2, 3, 4};
    for (const ResumeCase& c : cases) {
        SetUp();
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t mover = i % 2;
            NetMessage sent{};
            ASSERT_TRUE(playLocalMove(&side_[mover], pegs[i], &sent));
            // The move reaches the other side only while it should hold it.
            if (i < (mover == 0 ? c.guestMoves : c.hostMoves)) {
                ASSERT_EQ(send(mover, sent), NetFault::none);
            }
        }
        for (NetMatch& side : side_) {
            while (side.board.moveCount > (side.localPlayer == 1 ? c.hostMoves : c.guestMoves))
                takeBackMove(&side.board, nullptr);
            reconnectNetMatch(&side);
        }
        if (c.divergeGuest) {
            takeBackMove(&side_[1].board, nullptr);
            dropSphere(&side_[1].board, 2, 3, 3, nullptr);
        }
        if (c.strangeToken) side_[1].token[0] = side_[1].token[0] == '0' ? '1' : '0';
        EXPECT_EQ(greet(), c.fault) << c.name;
        if (c.fault != NetFault::none) {
            EXPECT_EQ(side_[0].board.moveCount, c.hostMoves) << c.name << ": the host's game stays";
            continue;
        }
        EXPECT_TRUE(sameBoards()) << c.name;
        EXPECT_EQ(side_[0].board.moveCount, std::max(c.hostMoves, c.guestMoves)) << c.name;
        EXPECT_EQ(side_[0].phase, NetMatchPhase::playing) << c.name;
        EXPECT_EQ(side_[1].phase, NetMatchPhase::playing) << c.name;
    }
}

// The side that joined was started again: with the match's token its fresh game takes the
// host's game as it stands, in its second game with its moves, and both go on from there.
TEST_F(TwoSides, AGameRejoiningAfreshTakesTheHostsGame) {
    ASSERT_NO_FATAL_FAILURE(agreeOnANewGame());
    for (int32_t peg : {0, 5, 1}) ASSERT_EQ(move(peg == 5 ? 0 : 1, peg), NetFault::none);
    reconnectNetMatch(&side_[0]);
    startNetMatch(&side_[1], 2, side_[0].token);
    ASSERT_EQ(greet(), NetFault::none);
    EXPECT_TRUE(sameBoards());
    EXPECT_EQ(side_[1].game, 2);
    EXPECT_EQ(side_[1].board.moveCount, 3);
    EXPECT_EQ(side_[0].phase, NetMatchPhase::playing);
    EXPECT_EQ(side_[1].phase, NetMatchPhase::playing);
    EXPECT_EQ(netPlayerToMove(side_[1]), 1);
    EXPECT_EQ(move(0, 6), NetFault::none);
}

// Only the token of the match that dropped takes it up: a game without it, or with another,
// does not reach the host's game, and a host that was started again begins a new match.
TEST_F(TwoSides, ARejoinNeedsTheMatchToken) {
    ASSERT_EQ(move(0, 0), NetFault::none);
    char otherToken[kNetTokenLength + 1];
    do makeNetToken(otherToken);
    while (std::strcmp(otherToken, side_[0].token) == 0);
    reconnectNetMatch(&side_[0]);
    startNetMatch(&side_[1], 2, otherToken);
    EXPECT_EQ(greet(), NetFault::notReturningPeer);
    EXPECT_EQ(side_[0].board.moveCount, 1);
    // A game without a token waits for a start that a waiting host does not send.
    reconnectNetMatch(&side_[0]);
    startNetMatch(&side_[1], 2, nullptr);
    ASSERT_EQ(greet(), NetFault::none);
    EXPECT_EQ(side_[0].phase, NetMatchPhase::starting);
    EXPECT_EQ(side_[1].phase, NetMatchPhase::starting);
    // The host started again holds no game to take up: the rejoin finds the new match begun.
    const NetMatch left = side_[0];
    char newToken[kNetTokenLength + 1];
    makeNetToken(newToken);
    startNetMatch(&side_[0], 1, newToken);
    startNetMatch(&side_[1], 2, left.token);
    ASSERT_EQ(greet(), NetFault::none);
    EXPECT_EQ(side_[1].phase, NetMatchPhase::playing);
    EXPECT_STREQ(side_[1].token, side_[0].token);
    EXPECT_EQ(side_[1].board.moveCount, 0);
}

// A host's resume that does not replay (a fifth sphere on a peg) is refused and leaves nothing.
TEST(NetMatch, AResumeThatDoesNotReplayIsRefused) {
    NetMatch fresh;
    startNetMatch(&fresh, 2, "0123456789abcdef");
    NetMessage hello = netGreeting("Host"), reply{};
    bool hasReply = false;
    ASSERT_EQ(applyPeerMessage(&fresh, hello, &reply, &hasReply), NetFault::none);
    ASSERT_TRUE(hasReply);
    EXPECT_EQ(reply.kind, NetMessageKind::rejoin);
    NetMessage resume = netMessage(NetMessageKind::resume);
    resume.game = 1;
    resume.firstPlayer = 1;
    resume.pegCount = 5;
    for (int32_t i = 0; i < 5; ++i) resume.pegs[i] = 7;
    std::memcpy(resume.token, fresh.token, sizeof resume.token);
    EXPECT_EQ(applyPeerMessage(&fresh, resume, &reply, &hasReply), NetFault::resumeDiverged);
    EXPECT_EQ(fresh.board.moveCount, 0);
}

}  // namespace
