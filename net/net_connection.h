#pragma once
// One connection to the other machine over TCP (IPv4 or IPv6), polled once a frame and never
// waiting: the host listens and accepts one peer, the other side connects to a typed address
// whose name is looked up in the background. Sends go through a queue; received bytes go
// through the protocol's reader. A keep-alive leaves after 5 s without sending, and 20 s
// without hearing the peer ends the connection. Times come from the caller's clock in seconds,
// so that tests step time instead of sleeping. A NetConnection is owned by its caller: start it
// with netHost or netJoin, end it with netLeave or netClose (both safe on a closed one).
#include <cstddef>
#include <cstdint>

#include "net/net_protocol.h"

inline constexpr double kNetKeepAliveSeconds = 5.0;
inline constexpr double kNetDeadSeconds = 20.0;
// Bytes waiting to be sent; more means the peer stopped reading.
inline constexpr size_t kNetSendCapacity = 8192;
// An address written as text, IPv6 included, with its NUL.
inline constexpr size_t kNetAddressTextCapacity = 64;

enum class NetState { closed, listening, resolving, connecting, connected };

// How a connection ended; each is a message of its own for the player.
enum class NetOutcome {
    open,           // not ended
    peerLeft,       // the peer said bye
    dropped,        // the connection broke or the peer closed it without a word
    timedOut,       // nothing heard for kNetDeadSeconds
    otherVersion,   // the peer speaks another version of the protocol
    protocolFault,  // the peer broke the protocol or the rules; fault says how
    lookupFailed,   // the typed name has no address
    cannotConnect,  // nobody answered at the address
    cannotListen,   // the port is taken or not ours to use
    left            // this side left
};

struct NetLookup;  // a name lookup under way

struct NetConnection {
    NetState state;
    int listenSocket;
    int socket;
    NetLookup* lookup;
    NetLineReader reader;
    char queue[kNetSendCapacity];
    size_t queued;
    double lastHeard;
    double lastSent;
    NetOutcome outcome;
    NetFault fault;
};

// A closed connection, ready for netHost or netJoin.
void initNetConnection(NetConnection* connection);
// Listens on port (0: any free port) at bindAddress, a numeric address, or every address when
// null. False with outcome cannotListen when that fails.
bool netHost(NetConnection* connection, const char* bindAddress, uint16_t port, double now);
// The port a host listens on; 0 when not listening.
uint16_t netListeningPort(const NetConnection& connection);
// Connects to address (a name or a numeric IPv4 or IPv6 address) and port (decimal text). A
// name is looked up without blocking; numeric addresses need no lookup.
bool netJoin(NetConnection* connection, const char* address, const char* port, double now);
// One frame's work, never waiting: accepting, lookup, connecting, sending, receiving, the
// keep-alive and the dead time. Returns the state after it.
NetState netPoll(NetConnection* connection, double now);
// Queues one message; false when the connection is not up or the queue is full.
bool netSend(NetConnection* connection, const NetMessage& message);
// The next message the peer sent, already parsed: keep-alives are passed over, a bye ends the
// connection as peerLeft, a bad line as protocolFault. False when none is waiting.
bool netReceive(NetConnection* connection, NetMessage* message);
// Ends the connection because the peer broke a rule of the match (otherVersion for a greeting
// of another version).
void netRefusePeer(NetConnection* connection, NetFault fault);
// Says bye, sends what it can without waiting, and closes.
void netLeave(NetConnection* connection);
// Closes without a word (outcome kept when already ended).
void netClose(NetConnection* connection);

// A typed address as the address and port netJoin takes: "name", "name:port", "1.2.3.4:port",
// "::1", "[::1]:port"; without a port, defaultPort. False for an empty address or a port that
// is no number from 1 to 65535. address holds kNetAddressTextCapacity bytes, port 8.
bool netSplitAddress(const char* typed, const char* defaultPort, char* address, char* port);

// This machine's own addresses other than loopback, for the host to show; their count.
int32_t netLocalAddresses(char (*addresses)[kNetAddressTextCapacity], int32_t capacity);
