// The play protocol's lines and its reader, fed what an untrusted peer might send.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/net_protocol.h"

namespace {

// Passes the string's bytes with their explicit length, so the parser sees exactly the text under
// test with no newline added.
NetFault parse(const std::string& line, NetMessage* message) {
    return parseNetLine(line.data(), line.size(), message);
}

struct LineCase {
    const char* line;
    NetFault fault;
};

// Each row is a raw line and the fault the parser must report for it. Trailing "\r" passes but an
// inner one is binary, tokens are exactly sixteen lowercase hex digits, a peg is one hex digit,
// undo takes 1 to 64 or yes/no, and start's first number is 1 or 2 and its second 1 to 1000000.
TEST(NetProtocol, TellsGoodLinesFromBadOnes) {
    const LineCase cases[] = {
        {"ORBALON-NET 1 Alice", NetFault::none},
        {"ORBALON-NET 1", NetFault::none},
        {"ORBALON-NET 7 a future game", NetFault::none},  // the match refuses the version
        {"ORBALON-NET", NetFault::badLine},
        {"ORBALON-NET x Alice", NetFault::badLine},
        {"ORBALON-NET 99999999 Alice", NetFault::badLine},
        {"start 1 1 0123456789abcdef", NetFault::none},
        {"start 2 1000000 ffffffffffffffff", NetFault::none},
        {"start 3 1 0123456789abcdef", NetFault::badLine},
        {"start 1 0 0123456789abcdef", NetFault::badLine},
        {"start 1 1000001 0123456789abcdef", NetFault::badLine},
        {"start 1 1", NetFault::badLine},
        {"start 1 1 0123456789ABCDEF", NetFault::badLine},  // one spelling a token
        {"start 1 1 0123456789abcde", NetFault::badLine},
        {"start 1 1 0123456789abcdef0", NetFault::badLine},
        {"start 1 1 0123456789abcdeg", NetFault::badLine},
        {"move f", NetFault::none},
        {"move 0\r", NetFault::none},
        {"move g", NetFault::badLine},
        {"move 10", NetFault::badLine},
        {"move -1", NetFault::badLine},
        {"move", NetFault::badLine},
        {"move 1 2", NetFault::badLine},
        {"undo 5", NetFault::none},
        {"undo yes", NetFault::none},
        {"undo no", NetFault::none},
        {"undo 0", NetFault::badLine},
        {"undo 65", NetFault::badLine},
        {"undo maybe", NetFault::badLine},
        {"newgame 2", NetFault::none},
        {"newgame yes", NetFault::none},
        {"newgame +2", NetFault::badLine},
        {"resume 3 2 05af 0123456789abcdef", NetFault::none},
        {"resume 3 2 - 0123456789abcdef", NetFault::none},
        {"resume 3 2 05ag 0123456789abcdef", NetFault::badLine},
        {"resume 3 2 05af", NetFault::badLine},
        {"resume 3 2 0000000000000000000000000000000000000000000000000000000000000000a "
         "0123456789abcdef",
         NetFault::badLine},
        {"rejoin 0123456789abcdef", NetFault::none},
        {"rejoin", NetFault::badLine},
        {"rejoin 0123456789abcdef 1", NetFault::badLine},
        {"ping", NetFault::none},
        {"bye", NetFault::none},
        {"bye now", NetFault::badLine},
        {"Ping", NetFault::badLine},
        {"", NetFault::badLine},
        {"   ", NetFault::badLine},
        {"%s%n%s", NetFault::badLine},
        {"../../etc/passwd", NetFault::badLine},
        {"move\x01"
         "1",
         NetFault::binaryBytes},
        {"move \x85", NetFault::binaryBytes},
        {"move\r1", NetFault::binaryBytes},
    };
    // A fresh zeroed message for each row keeps one row from passing on fields left by the one
    // before.
    for (const LineCase& c : cases) {
        NetMessage message{};
        // Streaming the line into the failure message names the row that broke.
        EXPECT_EQ(parse(c.line, &message), c.fault) << c.line;
    }
    NetMessage message{};
    // A line one byte over kNetLineCapacity is reported as too long rather than as a bad line, so
    // length is judged ahead of content.
    EXPECT_EQ(parse(std::string(kNetLineCapacity + 1, 'x'), &message), NetFault::lineTooLong);
}

// Each kind is formatted, parsed back and formatted again, and equal bytes both times show that
// writer and reader agree on every field set here.
TEST(NetProtocol, ReadsWhatItWrites) {
    NetMessage resume = netMessage(NetMessageKind::resume);
    resume.game = 12;
    resume.firstPlayer = 2;
    // Fills every cell slot with peg i / 4, so slots 0 to 3 sit on peg 0, slots 4 to 7 on peg 1,
    // and so on: a full board's worth of pegs.
    for (int32_t i = 0; i < kCellCount; ++i) resume.pegs[resume.pegCount++] = i / 4;
    makeNetToken(resume.token);
    NetMessage rejoin = netMessage(NetMessageKind::rejoin);
    makeNetToken(rejoin.token);
    NetMessage hello = netMessage(NetMessageKind::hello);
    hello.version = kNetProtocolVersion;
    // The name carries the Latin-1 byte 0xEB, which must survive the trip through the line.
    cutPlayerName("Zo\xeb de la Tour", hello.name);
    NetMessage move = netMessage(NetMessageKind::move);
    move.peg = 11;
    NetMessage undo = netMessage(NetMessageKind::undoRequest);
    undo.spheres = 64;
    NetMessage answer = netMessage(NetMessageKind::newGameAnswer);
    answer.accepted = true;
    for (const NetMessage& sent : {resume, rejoin, hello, move, undo, answer}) {
        // Room for a line of kNetLineCapacity, its newline and the terminating NUL that
        // EXPECT_STREQ relies on.
        char line[kNetLineCapacity + 2];
        const size_t length = formatNetMessage(sent, line, sizeof line);
        // Zero is how formatting reports failure, and any written line holds text plus its
        // newline.
        ASSERT_GT(length, 1u);
        ASSERT_EQ(line[length - 1], '\n');
        NetMessage read{};
        // The newline is cut off first, since parseNetLine takes a line without its end.
        ASSERT_EQ(parseNetLine(line, length - 1, &read), NetFault::none) << line;
        char again[kNetLineCapacity + 2];
        ASSERT_EQ(formatNetMessage(read, again, sizeof again), length);
        EXPECT_STREQ(again, line);
        EXPECT_EQ(read.kind, sent.kind);
    }
}

TEST(NetProtocol, CutsNamesToPrintableLatin1) {
    char cut[kNetNameCapacity + 1];
    // DEL 0x7F, the newline, the C1 byte 0x90 and ESC 0x1B are dropped, while the Latin-1 letters
    // 0xE9 and 0xF4 and the printable "[31m!" stay.
    cutPlayerName("J\xe9r\x7f\xf4me\n\x90 \x1b[31m!", cut);
    EXPECT_STREQ(cut, "J\xe9r\xf4me [31m!");
    cutPlayerName("a very long name that goes on and on", cut);
    // A long name is cut to exactly kNetNameCapacity bytes, with the buffer's last byte left for
    // the NUL.
    EXPECT_EQ(std::strlen(cut), kNetNameCapacity);
    // A null name gives an empty string rather than a fault.
    cutPlayerName(nullptr, cut);
    EXPECT_STREQ(cut, "");
    NetMessage hello{};
    // A hello with a 100-byte name is still accepted, because the parser cuts the name instead of
    // refusing the line.
    const std::string line = "ORBALON-NET 1   " + std::string(100, 'n');
    ASSERT_EQ(parse(line, &hello), NetFault::none);
    EXPECT_EQ(std::strlen(hello.name), kNetNameCapacity);
}

TEST(NetProtocol, RefusesToWriteBrokenMessages) {
    NetMessage move = netMessage(NetMessageKind::move);
    // Peg 16 lies past the one-hex-digit range 0 to 15, so nothing is written.
    move.peg = 16;
    char line[kNetLineCapacity + 2];
    EXPECT_EQ(formatNetMessage(move, line, sizeof line), 0u);
    move.peg = 3;
    EXPECT_EQ(formatNetMessage(move, line, 4), 0u);  // "move 3\n" does not fit
    NetMessage start = netMessage(NetMessageKind::start);
    start.firstPlayer = 1;
    start.game = 1;
    EXPECT_EQ(formatNetMessage(start, line, sizeof line), 0u);  // a start without its token
}

// Tokens come from the system's random source: well formed, and not the same twice.
TEST(NetProtocol, DrawsAFreshTokenForEachMatch) {
    // Each buffer holds kNetTokenLength characters plus the NUL that the string checks below rely
    // on.
    char first[kNetTokenLength + 1], second[kNetTokenLength + 1];
    makeNetToken(first);
    makeNetToken(second);
    EXPECT_TRUE(isNetToken(first)) << first;
    EXPECT_TRUE(isNetToken(second)) << second;
    EXPECT_STRNE(first, second);
    // Null and empty input are both rejected as tokens.
    EXPECT_FALSE(isNetToken(nullptr));
    EXPECT_FALSE(isNetToken(""));
}

// The fixture owns one reader, and add and take wrap the C-style calls so each test feeds a byte
// stream in pieces.
class NetReader : public ::testing::Test {
protected:
    // Clears the reader before each test. RefusesBinaryBytes also calls this between its cases,
    // because a fault once kept stays.
    void SetUp() override { resetNetLineReader(&reader_); }
    bool add(const std::string& bytes) {
        return netReaderAdd(&reader_, bytes.data(), bytes.size());
    }
    // Returns false while no complete line is held, and copies by the returned length, not up to a
    // NUL.
    bool take(std::string* line) {
        char text[kNetLineCapacity + 1];
        size_t length = 0;
        if (!netReaderTakeLine(&reader_, text, &length)) return false;
        line->assign(text, length);
        return true;
    }
    NetLineReader reader_;
};

TEST_F(NetReader, SplitsLinesAcrossPieces) {
    std::string line;
    ASSERT_TRUE(add("pi"));
    EXPECT_FALSE(take(&line));
    ASSERT_TRUE(add("ng\r"));
    // A lone "\r" is held, not taken as a line end, until the next piece shows whether "\n"
    // follows.
    EXPECT_FALSE(take(&line));
    ASSERT_TRUE(add("\nmove 3\nbye\n"));
    // "\r\n" ends the line without the "\r" becoming part of it, as the "ping" check shows.
    ASSERT_TRUE(take(&line));
    EXPECT_EQ(line, "ping");
    ASSERT_TRUE(take(&line));
    EXPECT_EQ(line, "move 3");
    ASSERT_TRUE(take(&line));
    EXPECT_EQ(line, "bye");
    EXPECT_FALSE(take(&line));
    EXPECT_EQ(reader_.fault, NetFault::none);
}

TEST_F(NetReader, HoldsHalfALineWithoutAFault) {
    std::string line;
    ASSERT_TRUE(add("move"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(take(&line));
    EXPECT_EQ(reader_.fault, NetFault::none);
    // The four bytes stay buffered and counted in used while they wait for their line end.
    EXPECT_EQ(reader_.used, 4u);
}

TEST_F(NetReader, RefusesALineOverTheLimitBeforeItEnds) {
    // kNetLineCapacity bytes plus a pending "\r" are still accepted, since the "\r" may begin a
    // line end. One more byte that is not "\n" proves the line too long.
    ASSERT_TRUE(add(std::string(kNetLineCapacity, 'x') + "\r"));
    EXPECT_FALSE(add("y"));
    EXPECT_EQ(reader_.fault, NetFault::lineTooLong);
    std::string line;
    EXPECT_FALSE(take(&line));
    EXPECT_FALSE(add("\n"));  // nothing more is read once a fault is kept
}

TEST_F(NetReader, RefusesBinaryBytes) {
    // A NUL between lines, a lone control byte, the C1 byte 0x9B and two "\r" in a row each count
    // as binary.
    for (const std::string& bytes : {std::string("ping\n\0\n", 7), std::string("\x01"),
                                     std::string("move \x9b"), std::string("\r\r")}) {
        SetUp();
        EXPECT_FALSE(add(bytes));
        EXPECT_EQ(reader_.fault, NetFault::binaryBytes);
    }
}

TEST_F(NetReader, RefusesAFlood) {
    // Fills the buffer with whole "ping" lines, none taken, and stops when another five bytes
    // would not fit.
    std::string pings;
    while (pings.size() + 5 <= kNetBufferCapacity) pings += "ping\n";
    ASSERT_TRUE(add(pings));
    EXPECT_EQ(netReaderRoom(reader_), kNetBufferCapacity - pings.size());
    // Bytes beyond the free room are refused as a flood even when they are only line ends.
    EXPECT_FALSE(add(std::string(netReaderRoom(reader_) + 1, '\n')));
    EXPECT_EQ(reader_.fault, NetFault::flood);
}

}  // namespace
