#pragma once
// Games hosted on the local network: a host announces itself to an administratively scoped
// IPv4 multicast group that never leaves the segment (TTL 1), only while it hosts; the join page
// listens only while it is open and keeps a list of the games heard, each dropped when not heard
// for kNetGameAgeSeconds. An announcement is untrusted input, read like any line of a peer.
#include <cstdint>

#include "net/net_connection.h"
#include "net/net_protocol.h"

inline constexpr const char* kNetDiscoveryGroup = "239.255.77.64";
inline constexpr uint16_t kNetDiscoveryPort = 28765;
inline constexpr double kNetAnnounceSeconds = 1.5;
inline constexpr double kNetGameAgeSeconds = 5.0;
inline constexpr int32_t kNetFoundCapacity = 16;

struct NetAnnouncer {
    int socket;
    uint16_t gamePort;
    char name[kNetNameCapacity + 1];
    double lastSent;
};
// Starts announcing a game on gamePort under the host's name; false when no socket opened.
bool startNetAnnouncer(NetAnnouncer* announcer, uint16_t gamePort, const char* name, double now);
// Sends the announcement when it is due; call once a frame while hosting.
void pollNetAnnouncer(NetAnnouncer* announcer, double now);
void stopNetAnnouncer(NetAnnouncer* announcer);

struct NetFoundGame {
    char address[kNetAddressTextCapacity];  // where the announcement came from
    uint16_t port;
    char name[kNetNameCapacity + 1];
    double lastHeard;
};
struct NetGameList {
    int socket;
    NetFoundGame games[kNetFoundCapacity];
    int32_t count;
};
// Starts listening for announcements; false when no socket opened.
bool startNetGameList(NetGameList* list);
// Reads what arrived and ages out the games not heard for a while; call once a frame.
void pollNetGameList(NetGameList* list, double now);
void stopNetGameList(NetGameList* list);

// An announcement's line, "ORBALON-GAME VERSION PORT NAME"; false for anything else, and for
// another version (its game could not be joined).
bool parseAnnouncement(const char* line, size_t length, uint16_t* port, char* name);
