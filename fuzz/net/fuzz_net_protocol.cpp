// Feeds arbitrary bytes to a match as a peer would send them, in pieces of varying size: the
// reader keeps its limits, every line that parses is applied to the match, and the match's board
// must stay a board the rules could have made. The first byte says which side hosts, whether
// the connection came back and whether the side that joined holds a token.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/board.h"
#include "net/net_match.h"

namespace {

void applyLines(NetLineReader* reader, NetMatch* match) {
    char line[kNetLineCapacity + 1];
    size_t length = 0;
    while (netReaderTakeLine(reader, line, &length)) {
        if (length > kNetLineCapacity || line[length] != '\0') std::abort();
        NetMessage message{}, reply{};
        bool hasReply = false;
        if (parseNetLine(line, length, &message) != NetFault::none) continue;
        char written[kNetLineCapacity + 2];
        if (formatNetMessage(message, written, sizeof written) == 0) std::abort();
        const NetFault fault = applyPeerMessage(match, message, &reply, &hasReply);
        if (hasReply &&
            (fault != NetFault::none || formatNetMessage(reply, written, sizeof written) == 0))
            std::abort();
        if (!isBoardConsistent(&match->board)) std::abort();
        // The local side plays its turn as soon as it may, so both sides' rules are exercised.
        NetMessage local{};
        if (netPlayerToMove(*match) == match->localPlayer)
            for (int32_t peg = 0; peg < kPegCount && !playLocalMove(match, peg, &local); ++peg) {}
        if (match->board.moveCount % 7 == 3) askUndo(match, &local);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    NetMatch match;
    // The seeds' start, resume and rejoin lines carry this token. A host holds one from the
    // start, the side that joined once it played (a connection comes back only to a match begun).
    const int32_t localPlayer = data[0] % 2 + 1;
    const bool holdsToken = localPlayer == 1 || (data[0] & 6) != 0;
    startNetMatch(&match, localPlayer, holdsToken ? "0123456789abcdef" : nullptr);
    if (data[0] & 2) reconnectNetMatch(&match);
    NetLineReader reader;
    resetNetLineReader(&reader);
    size_t offset = 1;
    size_t piece = 1;
    while (offset < size && reader.fault == NetFault::none) {
        const size_t count = piece < size - offset ? piece : size - offset;
        netReaderAdd(&reader, reinterpret_cast<const char*>(data) + offset, count);
        if (reader.used > kNetBufferCapacity) std::abort();
        applyLines(&reader, &match);
        offset += count;
        piece = piece * 3 % 61 + 1;
    }
    return 0;
}
