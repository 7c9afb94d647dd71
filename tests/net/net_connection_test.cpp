// Two ends of a connection in one process over loopback, polled in turn with a stepped clock:
// nothing here waits on a socket, and nothing is sent anywhere but 127.0.0.1 or ::1.
#include <gtest/gtest.h>

#include <string>

#include "net/net_connection.h"
#include "net/net_match.h"

namespace {

// Bounds every pollUntil: after 2000 rounds of one frame a side the condition is read once more,
// so a state that never comes fails its assertion instead of hanging the test.
constexpr int kMostRounds = 2000;  // polls before a test gives up on a state

// One end of the match: frame feeds the lines its connection receives into its match.
struct Side {
    NetConnection connection;
    NetMatch match;
};

class Loopback : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        initNetConnection(&side_[0].connection);
        initNetConnection(&side_[1].connection);
        // The host starts as player 1 holding a token; the guest, player 2, starts with none.
        startNetMatch(&side_[0].match, 1, "0123456789abcdef");
        startNetMatch(&side_[1].match, 2, nullptr);
        // Port 0 lets the system pick a free port, read back below for the guest; an address the
        // machine cannot listen on (such as ::1 without IPv6) skips the case.
        if (!netHost(&side_[0].connection, GetParam(), 0, now_))
            GTEST_SKIP() << GetParam() << " cannot be listened on here";
        char port[8];
        std::snprintf(port, sizeof port, "%u", netListeningPort(side_[0].connection));
        ASSERT_TRUE(netJoin(&side_[1].connection, GetParam(), port, now_));
        // Neither end is used until both report connected.
        ASSERT_TRUE(pollUntil([&] {
            return side_[0].connection.state == NetState::connected &&
                   side_[1].connection.state == NetState::connected;
        }));
    }
    void TearDown() override {
        netClose(&side_[0].connection);
        netClose(&side_[1].connection);
    }
    // One frame of one side: poll, then apply what arrived to its match.
    void frame(Side* side) {
        netPoll(&side->connection, now_);
        NetMessage message{}, reply{};
        bool hasReply = false;
        while (netReceive(&side->connection, &message)) {
            const NetFault fault = applyPeerMessage(&side->match, message, &reply, &hasReply);
            // A fault refuses the peer and leaves any further messages of this frame unread.
            if (fault != NetFault::none) return netRefusePeer(&side->connection, fault);
            // A reply the match writes, such as the host's answer to a greeting, goes back on the
            // same frame.
            if (hasReply) netSend(&side->connection, reply);
        }
    }
    template <typename Done>
    bool pollUntil(Done done, bool pollGuest = true) {
        // The condition is checked before each round, and the host is framed before the guest;
        // pollGuest false leaves a guest that has left or closed unpolled.
        for (int round = 0; round < kMostRounds; ++round) {
            if (done()) return true;
            frame(&side_[0]);
            if (pollGuest) frame(&side_[1]);
        }
        return done();
    }
    void greet() {
        ASSERT_TRUE(netSend(&side_[0].connection, netGreeting("Host")));
        ASSERT_TRUE(netSend(&side_[1].connection, netGreeting("Guest")));
        ASSERT_TRUE(pollUntil([&] {
            return side_[0].match.phase == NetMatchPhase::playing &&
                   side_[1].match.phase == NetMatchPhase::playing;
        }));
    }
    void play(int who, int32_t peg) {
        NetMessage move{};
        ASSERT_TRUE(playLocalMove(&side_[who].match, peg, &move));
        ASSERT_TRUE(netSend(&side_[who].connection, move));
        // The mover's count, taken right after its own move, is what the other board must reach;
        // peg 5 twice then peg 10 gives 1, 2, 3.
        const int32_t spheres = side_[who].match.board.moveCount;
        ASSERT_TRUE(pollUntil([&] { return side_[1 - who].match.board.moveCount == spheres; }));
    }
    Side side_[2];
    // Only the tests move this clock, so time passes in exact steps and nothing depends on the
    // wall clock.
    double now_ = 100.0;
};

TEST_P(Loopback, PlaysAFewMovesAndSaysBye) {
    greet();
    EXPECT_STREQ(side_[1].match.peerName, "Host");
    play(0, 5);
    play(1, 5);
    play(0, 10);
    // Peg 10 is x 2, y 2 (10 & 3, 10 >> 2), and its first sphere lies at height 0.
    EXPECT_EQ(side_[1].match.board.occupancy[2][2][0], 1);
    // Peg 5, x 1 and y 1, holds the host's sphere at height 0 and the guest's at height 1.
    EXPECT_EQ(side_[0].match.board.occupancy[1][1][1], 2);
    // Leaving sets the guest's own outcome at once; only the host has to learn of it by polling.
    netLeave(&side_[1].connection);
    EXPECT_EQ(side_[1].connection.outcome, NetOutcome::left);
    ASSERT_TRUE(pollUntil([&] { return side_[0].connection.state == NetState::closed; }, false));
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::peerLeft);
}

TEST_P(Loopback, KeepsAliveAndGivesUpOnASilentPeer) {
    greet();
    // Both polled for a minute of stepped time: the keep-alives hold the connection.
    for (int second = 0; second < 60; ++second) {
        now_ += 1.0;
        // Ten alternating frames a second, five for each end.
        for (int round = 0; round < 10; ++round) frame(&side_[round % 2]);
        ASSERT_EQ(side_[0].connection.state, NetState::connected) << second;
    }
    // The guest falls silent: the host holds on until the dead time, then gives up.
    const double silentSince = now_;
    // Only the host is framed now, in half-second steps with a 30-second bound, so it can close at
    // most one step past kNetDeadSeconds.
    while (side_[0].connection.state == NetState::connected && now_ < silentSince + 30) {
        now_ += 0.5;
        frame(&side_[0]);
    }
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::timedOut);
    EXPECT_GE(now_, silentSince + kNetDeadSeconds);
    EXPECT_LE(now_, silentSince + kNetDeadSeconds + 1.0);
}

TEST_P(Loopback, TellsAPeerThatClosedWithoutAWord) {
    greet();
    // No leave message precedes the close, so the host reports dropped rather than peerLeft.
    netClose(&side_[1].connection);
    ASSERT_TRUE(pollUntil([&] { return side_[0].connection.state == NetState::closed; }, false));
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::dropped);
}

TEST_P(Loopback, RefusesAPeerOfAnotherVersion) {
    // Sent before any greeting, with a version one above the host's.
    NetMessage future = netGreeting("Later");
    future.version = kNetProtocolVersion + 1;
    ASSERT_TRUE(netSend(&side_[1].connection, future));
    ASSERT_TRUE(pollUntil([&] { return side_[0].connection.state == NetState::closed; }));
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::otherVersion);
}

TEST_P(Loopback, RefusesAFlood) {
    greet();
    // The count goes up by 5 for each keep-alive, so capacity / 5 + 1 of them are queued.
    for (size_t sent = 0; sent <= kNetBufferCapacity; sent += 5)
        ASSERT_TRUE(netSend(&side_[1].connection, netMessage(NetMessageKind::keepAlive)));
    // Only the guest is polled until its queue is empty, so everything reaches the host before the
    // host reads any of it.
    for (int round = 0; round < kMostRounds && side_[1].connection.queued > 0; ++round)
        netPoll(&side_[1].connection, now_);
    ASSERT_TRUE(pollUntil([&] { return side_[0].connection.state == NetState::closed; }, false));
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::protocolFault);
    EXPECT_EQ(side_[0].connection.fault, NetFault::flood);
}

TEST_P(Loopback, RefusesAMoveOutOfTurn) {
    greet();
    // The host moves first, so peg 0 from the guest is out of turn; the guest is polled too and
    // sees itself dropped.
    NetMessage move = netMessage(NetMessageKind::move);
    move.peg = 0;
    ASSERT_TRUE(netSend(&side_[1].connection, move));
    ASSERT_TRUE(pollUntil([&] { return side_[0].connection.state == NetState::closed; }, true));
    EXPECT_EQ(side_[0].connection.outcome, NetOutcome::protocolFault);
    EXPECT_EQ(side_[0].connection.fault, NetFault::outOfTurn);
    EXPECT_EQ(side_[1].connection.outcome, NetOutcome::dropped);
}

INSTANTIATE_TEST_SUITE_P(Net, Loopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return info.index == 0 ? "IPv4" : "IPv6"; });

TEST(NetJoin, RefusesWhatIsNoAddressOrPort) {
    NetConnection connection;
    initNetConnection(&connection);
    EXPECT_FALSE(netJoin(&connection, "", "28764", 0));
    EXPECT_EQ(connection.outcome, NetOutcome::lookupFailed);
    // Port zero, ports past 65535, a sign, trailing text and an empty port are each refused as a
    // failed lookup.
    for (const char* port : {"0", "65536", "-1", "80; rm", ""}) {
        EXPECT_FALSE(netJoin(&connection, "127.0.0.1", port, 0)) << port;
        EXPECT_EQ(connection.outcome, NetOutcome::lookupFailed) << port;
    }
}

}  // namespace

namespace {

// What the player types on the join page, split into the address and port netJoin takes.
TEST(NetSplitAddress, TakesAPortAfterTheAddressOrTheDefault) {
    const struct {
        const char* typed;
        // The port "28764" is the default passed to each split; bare IPv6 text is taken whole, so
        // only a bracketed address can carry a port.
        const char* address;  // null: refused
        const char* port;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5", "28764"},
        {"192.168.1.5:4000", "192.168.1.5", "4000"},
        {"game-box", "game-box", "28764"},
        {"game-box:65535", "game-box", "65535"},
        {"::1", "::1", "28764"},
        {"fe80::1:2", "fe80::1:2", "28764"},
        {"[::1]", "::1", "28764"},
        {"[::1]:4000", "::1", "4000"},
        {"", nullptr, nullptr},
        {":4000", nullptr, nullptr},
        {"host:", nullptr, nullptr},
        {"host:0", nullptr, nullptr},
        {"host:65536", nullptr, nullptr},
        {"host:12a", nullptr, nullptr},
        {"host:123456", nullptr, nullptr},
        {"[::1", nullptr, nullptr},
        {"[::1]x", nullptr, nullptr},
        {"[]:4000", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The buffers start filled so that a split reporting success must have written both.
        char address[kNetAddressTextCapacity] = "untouched", port[8] = "x";
        const bool split = netSplitAddress(c.typed, "28764", address, port);
        EXPECT_EQ(split, c.address != nullptr) << c.typed;
        if (!split || !c.address) continue;
        EXPECT_STREQ(address, c.address) << c.typed;
        EXPECT_STREQ(port, c.port) << c.typed;
    }
    char address[kNetAddressTextCapacity], port[8];
    // An address text as long as the buffer leaves no room for its terminator and is refused.
    EXPECT_FALSE(
        netSplitAddress(std::string(kNetAddressTextCapacity, 'a').c_str(), "1", address, port));
}

}  // namespace
