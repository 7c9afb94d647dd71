/*
 * Drives one TCP connection as a state machine that netPoll advances by one step per call, without
 * blocking. A host listens and takes one peer. A joiner either reads a numeric address at once or
 * starts a background glibc lookup, then connects without blocking and moves to connected. netSend
 * copies outgoing lines into the connection's queue, and flushQueue writes them during polls.
 * Incoming bytes go into the line reader, and netReceive parses them one line at a time. Every
 * ending goes through end, which releases the lookup and both sockets and keeps the first outcome.
 */
#include "net/net_connection.h"

#include "foundation/text_line.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Holds everything getaddrinfo_a reads and writes while it runs: request points at host, port and
// hints. It must therefore stay allocated until the lookup is done or cancelled.
struct NetLookup {
    char host[256];
    char port[16];
    addrinfo hints;
    gaicb request;
};

namespace {

// Lookups that could not be cancelled when their connection closed: glibc still writes into
// them, so they are freed once done.
constexpr int32_t kAbandonedCapacity = 8;
struct AbandonedLookups {
    NetLookup* lookups[kAbandonedCapacity];
    int32_t count;
};
// Shared by all connections; netPoll on any of them frees the lookups that have finished.
AbandonedLookups gAbandoned{};

void freeLookup(NetLookup* lookup) {
    if (lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
    delete lookup;
}

void reapAbandonedLookups() {
    // Removes by swapping: the last entry fills the freed slot and i stays put, so that moved
    // entry is checked next.
    for (int32_t i = 0; i < gAbandoned.count;) {
        if (gai_error(&gAbandoned.lookups[i]->request) == EAI_INPROGRESS) {
            ++i;
            continue;
        }
        freeLookup(gAbandoned.lookups[i]);
        gAbandoned.lookups[i] = gAbandoned.lookups[--gAbandoned.count];
    }
}

void endLookup(NetConnection* connection) {
    NetLookup* lookup = connection->lookup;
    connection->lookup = nullptr;
    if (!lookup) return;
    // EAI_NOTCANCELED means glibc is still working on the request and may yet write into it, so
    // the memory is parked rather than freed. Any other answer lets it go at once.
    if (gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
        // Leaked only when more lookups hang than the list holds: never freed under glibc's feet.
        if (gAbandoned.count < kAbandonedCapacity) gAbandoned.lookups[gAbandoned.count++] = lookup;
        return;
    }
    freeLookup(lookup);
}

void closeSocket(int* socket) {
    if (*socket >= 0) close(*socket);
    *socket = -1;
}

// Can be called again on a closed connection: the sockets are already -1, and only the first
// outcome after open is kept, so a later netClose does not hide why the connection ended.
void end(NetConnection* connection, NetOutcome outcome) {
    endLookup(connection);
    closeSocket(&connection->listenSocket);
    closeSocket(&connection->socket);
    connection->state = NetState::closed;
    if (connection->outcome == NetOutcome::open) connection->outcome = outcome;
}

// Also used for a connect still under way, where startConnect then sets the state back to
// connecting. Both clocks start at now, so the dead time counts from here.
void becomeConnected(NetConnection* connection, int socket, double now) {
    // A move is one short line: it leaves at once instead of waiting for the last one's ack.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    connection->socket = socket;
    connection->state = NetState::connected;
    connection->lastHeard = now;
    connection->lastSent = now;
    resetNetLineReader(&connection->reader);
}

// Starts a non-blocking connect to one address; false when it failed at once.
bool startConnect(NetConnection* connection, const addrinfo* address, double now) {
    const int socket =
        ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) return false;
    // A non-blocking connect reports EINPROGRESS while the handshake goes on; pollConnecting
    // learns how it ended.
    if (connect(socket, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
        close(socket);
        return false;
    }
    becomeConnected(connection, socket, now);
    connection->state = NetState::connecting;
    return true;
}

// Tries the addresses in the order the lookup gave them and keeps the first whose connect did not
// fail at once. If that one fails later in pollConnecting, the next address is not tried.
bool connectToFirst(NetConnection* connection, const addrinfo* addresses, double now) {
    for (const addrinfo* address = addresses; address; address = address->ai_next)
        if (startConnect(connection, address, now)) return true;
    return false;
}

void pollLookup(NetConnection* connection, double now) {
    const int status = gai_error(&connection->lookup->request);
    if (status == EAI_INPROGRESS) return;
    // A lookup that succeeded but whose every address failed at once is cannotConnect; a lookup
    // error is lookupFailed.
    const bool started =
        status == 0 && connectToFirst(connection, connection->lookup->request.ar_result, now);
    freeLookup(connection->lookup);
    connection->lookup = nullptr;
    if (!started)
        end(connection, status == 0 ? NetOutcome::cannotConnect : NetOutcome::lookupFailed);
}

void pollConnecting(NetConnection* connection, double now) {
    pollfd ready{connection->socket, POLLOUT, 0};
    // With a zero timeout, poll only asks whether the socket has become writable, which is when
    // the connect has finished, well or badly.
    if (poll(&ready, 1, 0) <= 0) {
        // An address that swallows the connection unanswered is given up like a silent peer.
        if (now - connection->lastHeard >= kNetDeadSeconds)
            end(connection, NetOutcome::cannotConnect);
        return;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writable alone does not mean connected: SO_ERROR holds the connect's result, such as a
    // refusal.
    if (getsockopt(connection->socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return end(connection, NetOutcome::cannotConnect);
    connection->state = NetState::connected;
}

void pollListening(NetConnection* connection, double now) {
    const int peer =
        accept4(connection->listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // When no peer is waiting, the non-blocking accept fails and the host keeps listening until
    // the next poll.
    if (peer < 0) return;
    // One peer a match: nobody else is let in while it plays.
    closeSocket(&connection->listenSocket);
    becomeConnected(connection, peer, now);
}

void flushQueue(NetConnection* connection, double now) {
    while (connection->queued > 0) {
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; the error then ends the
        // connection as dropped.
        const ssize_t sent = send(connection->socket, connection->queue, connection->queued,
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                end(connection, NetOutcome::dropped);
            return;
        }
        // A partial send keeps its unsent tail at the front: with 100 bytes queued and 60 sent, 40
        // remain at queue[0] and the loop tries again. EAGAIN leaves them for the next poll.
        std::memmove(connection->queue, connection->queue + sent,
                     connection->queued - size_t(sent));
        connection->queued -= size_t(sent);
        connection->lastSent = now;
    }
}

// Reads what has arrived, one byte more than the reader has room for, so that a flood shows.
void receiveBytes(NetConnection* connection, double now) {
    char bytes[kNetBufferCapacity + 1];
    // With 10 bytes of room in the reader, 11 are asked for, so a peer sending too much hands
    // netReaderAdd more than fits instead of leaving the excess in the socket.
    const size_t wanted = netReaderRoom(connection->reader) + 1;
    const ssize_t got = recv(connection->socket, bytes, wanted, MSG_DONTWAIT);
    // recv returns 0 only when the peer has closed its side.
    if (got == 0) return end(connection, NetOutcome::dropped);
    if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            end(connection, NetOutcome::dropped);
        return;
    }
    connection->lastHeard = now;
    if (!netReaderAdd(&connection->reader, bytes, size_t(got)))
        netRefusePeer(connection, connection->reader.fault);
}

void pollConnected(NetConnection* connection, double now) {
    // The keep-alive is only queued; flushQueue just below writes it. A queue too full to take it
    // means the peer stopped reading.
    if (now - connection->lastSent >= kNetKeepAliveSeconds &&
        !netSend(connection, netMessage(NetMessageKind::keepAlive)))
        return end(connection, NetOutcome::dropped);
    flushQueue(connection, now);
    // flushQueue may have ended the connection.
    if (connection->state != NetState::connected) return;
    // Lines already read are taken first: a peer that closes right after its bye has left.
    const bool waiting = std::memchr(connection->reader.bytes, '\n', connection->reader.used);
    if (!waiting) receiveBytes(connection, now);
    // Checked again because receiveBytes may have ended the connection.
    if (connection->state == NetState::connected && now - connection->lastHeard >= kNetDeadSeconds)
        end(connection, NetOutcome::timedOut);
}

bool isNumericAddress(const char* address, int family) {
    // Large enough for either family's binary form; only whether inet_pton answers 1 is used.
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(family, address, bytes) == 1;
}

bool readPort(const char* text, uint16_t* port) {
    uint32_t value = 0;
    // Port 0 is refused here, though netHost takes 0 as any free port.
    if (!text || !parseDecimal(text, std::strlen(text), 65535, &value) || value == 0) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

void initNetConnection(NetConnection* connection) {
    *connection = NetConnection{};
    connection->listenSocket = -1;
    connection->socket = -1;
    resetNetLineReader(&connection->reader);
}

bool netHost(NetConnection* connection, const char* bindAddress, uint16_t port, double now) {
    // Closing first releases the sockets and lookup of a reused connection; initNetConnection then
    // resets the outcome to open.
    netClose(connection);
    initNetConnection(connection);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With AI_NUMERICHOST, bindAddress is never looked up as a name, so a name fails as
    // cannotListen.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo* addresses = nullptr;
    // Without an address, IPv6's any address also takes IPv4 peers where the system allows it.
    const char* address = bindAddress ? bindAddress : "::";
    // When "::" cannot be read, as on a system without IPv6, the IPv4 any address is tried
    // instead. A given bindAddress that fails is not replaced.
    if (getaddrinfo(address, service, &hints, &addresses) != 0 && !bindAddress)
        getaddrinfo("0.0.0.0", service, &hints, &addresses);
    // Stops at the first address that both binds and listens.
    for (const addrinfo* a = addresses; a && connection->listenSocket < 0; a = a->ai_next) {
        const int socket = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) continue;
        const int yes = 1, no = 0;
        // Lets the host bind its port again while an earlier connection on it is still closing.
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Turning IPV6_V6ONLY off is what lets the IPv6 any address take IPv4 peers too.
        if (a->ai_family == AF_INET6 && !bindAddress)
            setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
        // A backlog of 1, since only one peer is ever accepted.
        if (bind(socket, a->ai_addr, a->ai_addrlen) == 0 && listen(socket, 1) == 0)
            connection->listenSocket = socket;
        else
            close(socket);
    }
    if (addresses) freeaddrinfo(addresses);
    if (connection->listenSocket < 0) {
        end(connection, NetOutcome::cannotListen);
        return false;
    }
    connection->state = NetState::listening;
    connection->lastHeard = now;
    return true;
}

uint16_t netListeningPort(const NetConnection& connection) {
    if (connection.listenSocket < 0) return 0;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(connection.listenSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    // Any family other than AF_INET is read as IPv6, where the port lies in sin6_port.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
}

bool netJoin(NetConnection* connection, const char* address, const char* port, double now) {
    netClose(connection);
    initNetConnection(connection);
    uint16_t portNumber = 0;
    // The name must fit host together with its NUL, so 255 characters at most.
    if (!address || !address[0] || std::strlen(address) >= sizeof NetLookup::host ||
        !readPort(port, &portNumber)) {
        end(connection, NetOutcome::lookupFailed);
        return false;
    }
    NetLookup* lookup = new NetLookup{};
    std::snprintf(lookup->host, sizeof lookup->host, "%s", address);
    std::snprintf(lookup->port, sizeof lookup->port, "%u", static_cast<unsigned>(portNumber));
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    const bool numeric = isNumericAddress(address, AF_INET) || isNumericAddress(address, AF_INET6);
    if (numeric) {
        // A numeric address is read at once: no lookup, no thread.
        lookup->hints.ai_flags |= AI_NUMERICHOST;
        addrinfo* addresses = nullptr;
        const bool started =
            getaddrinfo(lookup->host, lookup->port, &lookup->hints, &addresses) == 0 &&
            connectToFirst(connection, addresses, now);
        if (addresses) freeaddrinfo(addresses);
        // In this path the lookup only held the strings and hints for the blocking-free
        // getaddrinfo call.
        delete lookup;
        if (!started) end(connection, NetOutcome::cannotConnect);
        return started;
    }
    // The request points into the lookup itself, which is why it lives on the heap until
    // pollLookup or endLookup frees it.
    lookup->request.ar_name = lookup->host;
    lookup->request.ar_service = lookup->port;
    lookup->request.ar_request = &lookup->hints;
    gaicb* list[] = {&lookup->request};
    // GAI_NOWAIT returns at once, and pollLookup reads the result through gai_error. A nonzero
    // return means nothing was queued, so the lookup can be deleted directly.
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        delete lookup;
        end(connection, NetOutcome::lookupFailed);
        return false;
    }
    connection->lookup = lookup;
    connection->state = NetState::resolving;
    return true;
}

NetState netPoll(NetConnection* connection, double now) {
    reapAbandonedLookups();
    switch (connection->state) {
        case NetState::closed: break;
        case NetState::listening: pollListening(connection, now); break;
        case NetState::resolving: pollLookup(connection, now); break;
        case NetState::connecting: pollConnecting(connection, now); break;
        case NetState::connected: pollConnected(connection, now); break;
    }
    return connection->state;
}

bool netSend(NetConnection* connection, const NetMessage& message) {
    // A connecting connection takes sends too: they wait in the queue, which flushQueue writes
    // only once connected.
    if (connection->state != NetState::connected && connection->state != NetState::connecting)
        return false;
    char line[kNetLineCapacity + 2];
    const size_t length = formatNetMessage(message, line, sizeof line);
    // Length 0 means the message could not be formatted. A line that does not fit whole is refused
    // rather than split: with 8100 of 8192 bytes queued, a 100-byte line is refused.
    if (length == 0 || length > kNetSendCapacity - connection->queued) return false;
    std::memcpy(connection->queue + connection->queued, line, length);
    connection->queued += length;
    return true;
}

bool netReceive(NetConnection* connection, NetMessage* message) {
    char line[kNetLineCapacity + 1];
    size_t length = 0;
    // Loops only to pass over keep-alives; any other valid message is returned at once.
    while (connection->state == NetState::connected &&
           netReaderTakeLine(&connection->reader, line, &length)) {
        const NetFault fault = parseNetLine(line, length, message);
        if (fault != NetFault::none) {
            netRefusePeer(connection, fault);
            return false;
        }
        if (message->kind == NetMessageKind::bye) {
            end(connection, NetOutcome::peerLeft);
            return false;
        }
        if (message->kind != NetMessageKind::keepAlive) return true;
    }
    // A fault the reader found, such as a line too long, shows once its complete lines are used
    // up.
    if (connection->reader.fault != NetFault::none)
        netRefusePeer(connection, connection->reader.fault);
    return false;
}

void netRefusePeer(NetConnection* connection, NetFault fault) {
    // The fault is kept only for the first ending, the same rule end applies to the outcome.
    if (connection->outcome == NetOutcome::open) connection->fault = fault;
    end(connection,
        fault == NetFault::otherVersion ? NetOutcome::otherVersion : NetOutcome::protocolFault);
}

void netLeave(NetConnection* connection) {
    if (connection->state == NetState::connected &&
        netSend(connection, netMessage(NetMessageKind::bye)))
        flushQueue(connection, connection->lastSent);
    end(connection, NetOutcome::left);
}

void netClose(NetConnection* connection) {
    // Already closed with no lookup left: returning keeps the earlier outcome.
    if (connection->state == NetState::closed && !connection->lookup) return;
    end(connection, NetOutcome::left);
}

int32_t netLocalAddresses(char (*addresses)[kNetAddressTextCapacity], int32_t capacity) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return 0;
    int32_t count = 0;
    for (const ifaddrs* i = interfaces; i && count < capacity; i = i->ifa_next) {
        // Skips entries with no address, interfaces that are down, and loopback.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const int family = i->ifa_addr->sa_family;
        const void* raw = nullptr;
        if (family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if (family == AF_INET6) {
            const in6_addr* v6 = &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
            // A link-local address needs its interface named to be typed: not worth showing.
            if (!IN6_IS_ADDR_LINKLOCAL(v6)) raw = v6;
        }
        // Only addresses that inet_ntop could write are counted; the loop stops at capacity.
        if (raw && inet_ntop(family, raw, addresses[count], kNetAddressTextCapacity)) ++count;
    }
    freeifaddrs(interfaces);
    return count;
}

namespace {

bool isPortText(const char* text, size_t length) {
    // At most five digits, so the value cannot overflow before the range check: 99999 is refused
    // as above 65535.
    if (length == 0 || length > 5) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + uint32_t(text[i] - '0');
    }
    return value >= 1 && value <= 65535;
}

bool copyPart(const char* text, size_t length, char* out, size_t capacity) {
    // An empty part, or one that does not fit with its NUL, is refused: with capacity 8, a port
    // may have up to 7 characters.
    if (length == 0 || length >= capacity) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

}  // namespace

bool netSplitAddress(const char* typed, const char* defaultPort, char* address, char* port) {
    if (!typed || !address || !port) return false;
    const size_t length = std::strlen(typed);
    const char* hostStart = typed;
    size_t hostLength = length;
    const char* portText = defaultPort ? defaultPort : "";
    size_t portLength = std::strlen(portText);
    const char* colon = std::strrchr(typed, ':');
    if (typed[0] == '[') {
        // "[v6]" or "[v6]:port"
        const char* close = std::strchr(typed, ']');
        if (!close) return false;
        hostStart = typed + 1;
        hostLength = size_t(close - hostStart);
        // After ']' only ":port" or the end is accepted: "[::1]:4000" gives ::1 and 4000, while
        // "[::1]x" is refused.
        if (close[1] == ':') {
            portText = close + 2;
            portLength = std::strlen(portText);
        } else if (close[1] != '\0') {
            return false;
        }
    } else if (colon && std::strchr(typed, ':') == colon) {
        // One colon: a name or an IPv4 address and its port. More: a bare IPv6 address.
        hostLength = size_t(colon - typed);
        portText = colon + 1;
        portLength = std::strlen(portText);
    }
    // With no typed port and no defaultPort, portText is empty and the split fails.
    return isPortText(portText, portLength) &&
           copyPart(hostStart, hostLength, address, kNetAddressTextCapacity) &&
           copyPart(portText, portLength, port, 8);
}
