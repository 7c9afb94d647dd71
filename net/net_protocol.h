#pragma once
// The play protocol between two games on the network: one message a line of plain text, the
// first line of each side its greeting "ORBALON-NET <version> <name>". A reader splits the
// bytes of an untrusted peer into lines under fixed limits; a parser turns one line into a
// checked NetMessage and a formatter writes one. Plain data, no sockets.
#include <cstddef>
#include <cstdint>

#include "rules/board.h"

inline constexpr int32_t kNetProtocolVersion = 1;
inline constexpr const char* kNetGreeting = "ORBALON-NET";
// Port a host listens on when the preference "localport" is empty.
inline constexpr uint16_t kNetDefaultPort = 28764;
// Longest line, without its line end; a resume with a full board is well inside it.
inline constexpr size_t kNetLineCapacity = 160;
// A player's name in bytes, without its NUL.
inline constexpr size_t kNetNameCapacity = 24;
// Bytes held from a peer and not yet taken as lines: more in one frame is a flood.
inline constexpr size_t kNetBufferCapacity = 4096;
// Highest game number a message may carry.
inline constexpr uint32_t kNetMostGames = 1000000;
// A match's token: hex digits the host draws at random, sent with the start. Whoever comes back
// after a dropped connection shows it, so only the player who left can take up their game.
inline constexpr size_t kNetTokenLength = 16;

// Every way a peer or a message breaks the protocol or the rules of the match. The connection
// adds its own outcomes (left, dropped, timed out) around these.
enum class NetFault {
    none,
    lineTooLong,       // a line over kNetLineCapacity
    binaryBytes,       // a byte that is no printable Latin-1 text
    flood,             // more than kNetBufferCapacity bytes waiting
    badLine,           // a line that is no message of the protocol
    notGreeting,       // the first line is no greeting
    otherVersion,      // a greeting of another protocol version
    unexpected,        // a message out of place (a second greeting, a move before the start)
    outOfTurn,         // a move while it is not the sender's turn
    fullPeg,           // a move on a peg with four spheres
    gameOver,          // a move after the game was decided
    requestPending,    // a move or a request while the sender's own request is unanswered
    noRequest,         // an answer to nothing asked
    nothingToUndo,     // an undo asked of an empty board
    wrongGame,         // a start or a new game with a game number out of sequence
    resumeDiverged,    // the two sides hold different games
    notReturningPeer,  // after a drop, a peer without the match's token
};

enum class NetMessageKind {
    hello,           // ORBALON-NET VERSION NAME
    start,           // start FIRST GAME TOKEN
    move,            // move PEG (one hex digit)
    undoRequest,     // undo SPHERES (the spheres on the board when asked)
    undoAnswer,      // undo yes | undo no
    newGameRequest,  // newgame GAME (the game asked for)
    newGameAnswer,   // newgame yes | newgame no
    resume,          // resume GAME FIRST MOVES TOKEN (moves: hex digits, or - for none)
    rejoin,          // rejoin TOKEN: the player who left, their game started again
    keepAlive,       // ping
    bye              // bye
};

struct NetMessage {
    NetMessageKind kind;
    int32_t version;                  // hello
    char name[kNetNameCapacity + 1];  // hello, NUL-terminated printable Latin-1
    int32_t game;                     // start, newGameRequest, resume: 1 for the first game
    int32_t firstPlayer;              // start, resume: 1 (the host) or 2 (the one who joined)
    int32_t peg;                      // move
    int32_t spheres;                  // undoRequest
    bool accepted;                    // undoAnswer, newGameAnswer
    int32_t pegs[kCellCount];         // resume: the game's pegs in the order played
    int32_t pegCount;
    char token[kNetTokenLength + 1];  // start, resume, rejoin: kNetTokenLength hex digits
};

// Parses one line (without its line end; a trailing carriage return is allowed). Only a
// greeting may carry another version: it parses, and the match refuses it. On failure returns
// the fault (badLine, lineTooLong or binaryBytes).
NetFault parseNetLine(const char* line, size_t length, NetMessage* message);
// Writes the message as one line ending in '\n', NUL-terminated; its length, or 0 when the
// message is not valid or does not fit capacity (kNetLineCapacity + 2 always fits).
size_t formatNetMessage(const NetMessage& message, char* line, size_t capacity);
// Copies a player's name for a greeting: printable Latin-1 bytes only, others left out, cut to
// kNetNameCapacity. name may be null (an empty name).
void cutPlayerName(const char* name, char* cut);
// A message of one kind with no arguments, for the requests and notices built by hand.
NetMessage netMessage(NetMessageKind kind);
// Draws a new match token from the system's random source: kNetTokenLength lowercase hex
// digits and a NUL.
void makeNetToken(char* token);
// Whether token is a match token as the protocol writes it.
bool isNetToken(const char* token);

// Gathers the bytes of a peer as they arrive and hands them back line by line. A fault is
// kept: once the peer broke the limits nothing more is read from it.
struct NetLineReader {
    char bytes[kNetBufferCapacity];
    size_t used;
    NetFault fault;
};
void resetNetLineReader(NetLineReader* reader);
// Room left for bytes before the peer floods.
size_t netReaderRoom(const NetLineReader& reader);
// Adds bytes as they came; false once a fault is kept (flood, a binary byte, an overlong line).
bool netReaderAdd(NetLineReader* reader, const char* bytes, size_t count);
// Takes the oldest whole line into line (kNetLineCapacity + 1 bytes, NUL-terminated, without
// its end). False when no whole line is waiting or a fault is kept.
bool netReaderTakeLine(NetLineReader* reader, char* line, size_t* length);
