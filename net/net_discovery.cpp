/*
 * Finds games hosted on the local network over UDP multicast. A host's NetAnnouncer sends one text
 * line (announcement word, protocol version, game port, name) to the discovery group each time
 * kNetAnnounceSeconds have passed. A NetGameList bound to that group reads the waiting datagrams,
 * checks each with parseAnnouncement and files it by sender address and port, then drops entries
 * not heard within kNetGameAgeSeconds. Each side owns one socket: start opens it, poll does
 * nothing while it is -1, and stop closes it and sets it to -1, so stopping twice closes nothing
 * twice.
 */
#include "net/net_discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/text_line.h"

namespace {

// First field of every announcement; a line that begins with any other word is not an
// announcement.
constexpr const char* kAnnouncementWord = "ORBALON-GAME";
// parseAnnouncement asks the field split for one fewer than this and accepts only exactly that
// many fields: word, version and port. The name is read from the raw line after the port, so its
// spaces survive.
constexpr int32_t kAnnouncementFields = 4;

// Group address and port in network byte order; used both as the announcer's destination and as
// the listener's bind address, so the two always agree.
sockaddr_in groupAddress() {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kNetDiscoveryPort);
    inet_pton(AF_INET, kNetDiscoveryGroup, &group.sin_addr);
    return group;
}

void closeSocket(int* socket) {
    if (*socket >= 0) close(*socket);
    *socket = -1;
}

// Returns the entry for this address and port, or appends a zeroed one when none matches. Entries
// are keyed by both, so two games hosted on one machine on different ports show as two entries.
NetFoundGame* findGame(NetGameList* list, const char* address, uint16_t port) {
    for (int32_t i = 0; i < list->count; ++i)
        if (list->games[i].port == port && std::strcmp(list->games[i].address, address) == 0)
            return &list->games[i];
    // With the list full, an unknown game is dropped (null), while games already listed still
    // refresh.
    if (list->count == kNetFoundCapacity) return nullptr;
    NetFoundGame* game = &list->games[list->count++];
    *game = NetFoundGame{};
    // snprintf cuts an over-long address to the field and always ends it with a terminator.
    std::snprintf(game->address, sizeof game->address, "%s", address);
    game->port = port;
    return game;
}

// Removes entries heard more than kNetGameAgeSeconds ago by moving the last entry into the freed
// slot, so the order is not kept. i is not advanced after a move, because the moved entry must be
// tested next. Example: count 3 with entry 0 stale: entry 2 moves to slot 0, count becomes 2, and
// slot 0 is tested again. An entry heard exactly kNetGameAgeSeconds ago stays, since the test is
// <=.
void ageOut(NetGameList* list, double now) {
    for (int32_t i = 0; i < list->count;) {
        if (now - list->games[i].lastHeard <= kNetGameAgeSeconds) {
            ++i;
            continue;
        }
        list->games[i] = list->games[--list->count];
    }
}

void hearOne(NetGameList* list, const char* bytes, size_t length, const sockaddr_in& from,
             double now) {
    // The announcer ends each line with a newline; parseAnnouncement refuses it as a non-printable
    // byte, so exactly one is stripped here.
    if (length > 0 && bytes[length - 1] == '\n') --length;
    uint16_t port = 0;
    char name[kNetNameCapacity + 1];
    char address[kNetAddressTextCapacity];
    if (!parseAnnouncement(bytes, length, &port, name) ||
        !inet_ntop(AF_INET, &from.sin_addr, address, sizeof address))
        return;
    // The address comes from the datagram's sender, not from its text, so an announcement can only
    // name a port on the machine that sent it.
    NetFoundGame* game = findGame(list, address, port);
    if (!game) return;
    // Copies the whole name array, terminator included; parseAnnouncement leaves the name cut to
    // kNetNameCapacity.
    std::memcpy(game->name, name, sizeof game->name);
    game->lastHeard = now;
}

}  // namespace

// Refuses over-long lines and any non-printable byte before splitting. The version must equal
// kNetProtocolVersion exactly; the port must parse as 1 to 65535, with 0 refused. Text after the
// port may be empty, which gives an empty name. Example: word, "3", "40000", "Ann Lee" gives port
// 40000 and name "Ann Lee" when 3 is the protocol version.
bool parseAnnouncement(const char* line, size_t length, uint16_t* port, char* name) {
    if (length > kNetLineCapacity) return false;
    for (size_t i = 0; i < length; ++i)
        if (!isPrintableLatin1(static_cast<unsigned char>(line[i]))) return false;
    TextField fields[kAnnouncementFields];
    const int32_t count = splitTextFields(line, length, fields, kAnnouncementFields - 1);
    uint32_t version = 0, number = 0;
    if (count != kAnnouncementFields - 1 || !textFieldIs(fields[0], kAnnouncementWord) ||
        !parseDecimal(fields[1].text, fields[1].length, UINT16_MAX, &version) ||
        version != static_cast<uint32_t>(kNetProtocolVersion) ||
        !parseDecimal(fields[2].text, fields[2].length, UINT16_MAX, &number) || number == 0)
        return false;
    *port = static_cast<uint16_t>(number);
    // The name is the rest of the line after the port, spaces and all.
    const char* rest = fields[2].text + fields[2].length;
    while (rest < line + length && *rest == ' ') ++rest;
    // length was checked against kNetLineCapacity at the top, so the rest of the line and its
    // terminator fit here.
    char text[kNetLineCapacity + 1];
    const size_t restLength = static_cast<size_t>(line + length - rest);
    std::memcpy(text, rest, restLength);
    text[restLength] = '\0';
    cutPlayerName(text, name);
    return true;
}

// The socket is non-blocking so that the per-frame poll never waits, and close-on-exec so that it
// does not outlive an exec.
bool startNetAnnouncer(NetAnnouncer* announcer, uint16_t gamePort, const char* name, double now) {
    *announcer = NetAnnouncer{};
    announcer->socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (announcer->socket < 0) return false;
    // TTL 1: no router carries the announcement off the local segment.
    const unsigned char ttl = 1, loop = 1;
    // Loopback on means a join page running on the hosting machine hears its own host too.
    setsockopt(announcer->socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    setsockopt(announcer->socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    announcer->gamePort = gamePort;
    cutPlayerName(name, announcer->name);
    // Setting lastSent one full period in the past makes the first poll send at once instead of
    // after kNetAnnounceSeconds.
    announcer->lastSent = now - kNetAnnounceSeconds;
    return true;
}

void pollNetAnnouncer(NetAnnouncer* announcer, double now) {
    if (announcer->socket < 0 || now - announcer->lastSent < kNetAnnounceSeconds) return;
    // Room for a line of kNetLineCapacity characters plus its newline and terminator.
    char line[kNetLineCapacity + 2];
    const int length =
        std::snprintf(line, sizeof line, "%s %d %u %s\n", kAnnouncementWord, kNetProtocolVersion,
                      unsigned(announcer->gamePort), announcer->name);
    const sockaddr_in group = groupAddress();
    sendto(announcer->socket, line, size_t(length), MSG_DONTWAIT,
           reinterpret_cast<const sockaddr*>(&group), sizeof group);
    // lastSent advances even when sendto failed, so a failed send is simply tried again one period
    // later.
    announcer->lastSent = now;
}

void stopNetAnnouncer(NetAnnouncer* announcer) { closeSocket(&announcer->socket); }

// Starts from a zeroed list, so count is 0 and a failed start leaves an empty list with socket -1.
bool startNetGameList(NetGameList* list) {
    *list = NetGameList{};
    list->socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (list->socket < 0) return false;
    const int yes = 1;
    // SO_REUSEADDR lets this socket bind the discovery port even when another socket on the
    // machine is already bound to it.
    setsockopt(list->socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Bound to the group's address, so that nothing but the group's datagrams is read.
    const sockaddr_in group = groupAddress();
    ip_mreq membership{};
    membership.imr_multiaddr = group.sin_addr;
    // INADDR_ANY leaves the choice of interface for the group membership to the system.
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if (bind(list->socket, reinterpret_cast<const sockaddr*>(&group), sizeof group) != 0 ||
        setsockopt(list->socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) !=
            0) {
        // A failed bind or join closes the socket, so the list never holds a socket that cannot
        // receive announcements.
        closeSocket(&list->socket);
        return false;
    }
    return true;
}

void pollNetGameList(NetGameList* list, double now) {
    // Reads at most kNetFoundCapacity * 4 datagrams a call, so a burst cannot stall one frame; the
    // rest wait for the next poll.
    for (int32_t datagrams = 0; list->socket >= 0 && datagrams < kNetFoundCapacity * 4;
         ++datagrams) {
        // A longer datagram is truncated to this size and then fails parseAnnouncement's length
        // check, since even after the newline strip it is over kNetLineCapacity.
        char bytes[kNetLineCapacity + 2];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(list->socket, bytes, sizeof bytes, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        // A negative result also covers an empty queue, reported for non-blocking reads as EAGAIN
        // or EWOULDBLOCK.
        if (got < 0) break;
        if (size == sizeof from && from.sin_family == AF_INET)
            hearOne(list, bytes, size_t(got), from, now);
    }
    // Ageing runs on every poll, even when nothing arrived, so silent hosts disappear on time.
    ageOut(list, now);
}

void stopNetGameList(NetGameList* list) {
    closeSocket(&list->socket);
    // Clearing count empties the list shown to the player; a later start zeroes everything again.
    list->count = 0;
}
