// Finding hosted games on the local network. The announcing cases run only inside a network
// namespace of their own (tests/support/in_net_namespace.sh), where loopback is the whole network.
#include <gtest/gtest.h>

#include <cstring>

#include "net/net_discovery.h"

namespace {

TEST(NetDiscovery, ReadsAnnouncementsLikeAnyPeerLine) {
    struct Case {
        const char* line;
        bool good;
    };
    // A line is accepted only with the ORBALON-GAME prefix, version 1 and a port from 1 to 65535;
    // the name may be absent, but a control character in it is refused.
    const Case cases[] = {
        {"ORBALON-GAME 1 28764 Alice", true},  {"ORBALON-GAME 1 28764", true},
        {"ORBALON-GAME 2 28764 Alice", false}, {"ORBALON-GAME 1 0 Alice", false},
        {"ORBALON-GAME 1 65536 Alice", false}, {"ORBALON-NET 1 28764 Alice", false},
        {"ORBALON-GAME 1 28764 \x01", false},  {"", false},
    };
    for (const Case& c : cases) {
        uint16_t port = 0;
        char name[kNetNameCapacity + 1];
        EXPECT_EQ(parseAnnouncement(c.line, std::strlen(c.line), &port, name), c.good) << c.line;
    }
}

TEST(NetDiscovery, FindsAHostAndForgetsItAfterItStops) {
    NetGameList list;
    ASSERT_TRUE(startNetGameList(&list));
    NetAnnouncer announcer;
    ASSERT_TRUE(startNetAnnouncer(&announcer, 28764, "Host of the match", 0.0));
    double now = 0.0;
    // Both ends are polled every 10 ms of stepped time until the list holds the host, up to 20
    // seconds.
    for (int frame = 0; frame < 2000 && list.count == 0; ++frame) {
        now += 0.01;
        pollNetAnnouncer(&announcer, now);
        pollNetGameList(&list, now);
    }
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.games[0].port, 28764);
    EXPECT_STREQ(list.games[0].name, "Host of the match");
    stopNetAnnouncer(&announcer);
    while (list.count > 0 && now < 20.0) {
        now += 0.5;
        pollNetGameList(&list, now);
    }
    EXPECT_EQ(list.count, 0);
    // After the find the entry must age out within kNetGameAgeSeconds plus one announce period,
    // with a second of slack at each end.
    EXPECT_LE(now, 1.0 + kNetGameAgeSeconds + kNetAnnounceSeconds + 1.0);
    stopNetGameList(&list);
}

}  // namespace
