/*
 * Converts between protocol text lines and NetMessage values. parseNetLine checks length and
 * bytes, splits the line into fields, looks the first word up in a table of words and field
 * counts, then reads and range-checks each argument; formatNetMessage checks a message with
 * isValid before writing it. The words undo and newgame carry either a number for a request or
 * yes/no for an answer. NetLineReader gathers received bytes in one buffer and hands out one whole
 * line at a time; a flood, a stray byte or an over-long line sets a fault that stops all further
 * reading until reset. Tokens are lowercase hex strings drawn from the system's random source.
 */
#include "net/net_protocol.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "foundation/text_line.h"

namespace {

constexpr int32_t kMaxFields = 6;  // the longest message has five fields, plus one for extras
// The greeting's version field is read up to this bound; a larger number fails the line.
constexpr uint32_t kMostVersion = 65535;
// An undo names a sphere count, which cannot exceed the board's cells.
constexpr uint32_t kMostSpheres = kCellCount;

// Table entry: the word, the kind it gives, and the exact field count a line with that word must
// have.
struct MessageName {
    const char* word;
    NetMessageKind request;  // the kind with a number, or the only kind
    int32_t fields;          // fields the request takes, the word included
};
// start takes first player, game and token; resume takes game, first player, moves and token. The
// two orders differ, and writeMessage follows each.
constexpr MessageName kMessageNames[] = {
    {"start", NetMessageKind::start, 4},      {"move", NetMessageKind::move, 2},
    {"undo", NetMessageKind::undoRequest, 2}, {"newgame", NetMessageKind::newGameRequest, 2},
    {"resume", NetMessageKind::resume, 5},    {"rejoin", NetMessageKind::rejoin, 2},
    {"ping", NetMessageKind::keepAlive, 1},   {"bye", NetMessageKind::bye, 1},
};

const MessageName* findMessage(const TextField& word) {
    for (const MessageName& entry : kMessageNames)
        if (textFieldIs(word, entry.word)) return &entry;
    return nullptr;
}

bool isLineText(const char* line, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (!isPrintableLatin1(static_cast<unsigned char>(line[i]))) return false;
    return true;
}

// parseDecimal enforces the upper bound; the lower bound is checked here. Example: readPlayer
// fails "3" on the bound 2 and "0" on the least value 1.
bool readNumber(const TextField& field, uint32_t least, uint32_t most, int32_t* value) {
    uint32_t number = 0;
    if (!parseDecimal(field.text, field.length, most, &number) || number < least) return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool readPlayer(const TextField& field, int32_t* player) { return readNumber(field, 1, 2, player); }

bool readGame(const TextField& field, int32_t* game) {
    return readNumber(field, 1, kNetMostGames, game);
}

// Tokens are written in lowercase only, so that one token has one spelling.
bool readToken(const TextField& field, char* token) {
    // The length check comes before the copy, so the copy always fits the token buffer; isNetToken
    // then refuses uppercase and non-hex characters.
    if (field.length != kNetTokenLength) return false;
    std::memcpy(token, field.text, kNetTokenLength);
    token[kNetTokenLength] = '\0';
    return isNetToken(token);
}

// Anything but "yes" leaves accepted false; false is returned for neither word, so the caller
// tries a number instead.
bool readAnswer(const TextField& field, bool* accepted) {
    *accepted = textFieldIs(field, "yes");
    return *accepted || textFieldIs(field, "no");
}

// "ORBALON-NET VERSION NAME": the name is the rest of the line, spaces and all.
NetFault parseHello(const char* line, size_t length, const TextField* fields, int32_t count,
                    NetMessage* message) {
    // The greeting takes any count of at least two fields, since the name may hold several words.
    // The name is the raw text after the version with leading spaces and tabs skipped, then cut to
    // the protocol's limits.
    uint32_t version = 0;
    if (count < 2 || !parseDecimal(fields[1].text, fields[1].length, kMostVersion, &version))
        return NetFault::badLine;
    message->kind = NetMessageKind::hello;
    message->version = static_cast<int32_t>(version);
    const char* rest = fields[1].text + fields[1].length;
    const char* end = line + length;
    while (rest < end && (*rest == ' ' || *rest == '\t')) ++rest;
    // parseNetLine has already limited length to kNetLineCapacity, so the name and its terminator
    // fit.
    char name[kNetLineCapacity + 1];
    const size_t nameLength = static_cast<size_t>(end - rest);
    std::memcpy(name, rest, nameLength);
    name[nameLength] = '\0';
    cutPlayerName(name, message->name);
    return NetFault::none;
}

// The field count already equals the table's count for this word, so each index read here is in
// range.
bool parseArguments(const TextField* fields, int32_t count, NetMessage* message) {
    switch (message->kind) {
        case NetMessageKind::start:
            return readPlayer(fields[1], &message->firstPlayer) &&
                   readGame(fields[2], &message->game) && readToken(fields[3], message->token);
        case NetMessageKind::move:
            // A peg is one hex digit; any other length or a non-digit gives -1 and fails the line.
            message->peg = fields[1].length == 1 ? hexDigitValue(fields[1].text[0]) : -1;
            return message->peg >= 0;
        case NetMessageKind::undoRequest:
            if (readAnswer(fields[1], &message->accepted)) {
                message->kind = NetMessageKind::undoAnswer;
                return true;
            }
            // Not yes or no: an undo request with a sphere count of 1 to kMostSpheres.
            return readNumber(fields[1], 1, kMostSpheres, &message->spheres);
        case NetMessageKind::newGameRequest:
            if (readAnswer(fields[1], &message->accepted)) {
                message->kind = NetMessageKind::newGameAnswer;
                return true;
            }
            return readGame(fields[1], &message->game);
        case NetMessageKind::resume:
            // The moves field is one hex digit per move, at most kCellCount of them.
            return readGame(fields[1], &message->game) &&
                   readPlayer(fields[2], &message->firstPlayer) &&
                   parseHexDigits(fields[3].text, fields[3].length, message->pegs, kCellCount,
                                  &message->pegCount) &&
                   readToken(fields[4], message->token);
        case NetMessageKind::rejoin: return readToken(fields[1], message->token);
        // ping and bye take no arguments; their table count of one field has already been checked.
        default: return count == 1;
    }
}

// Only the low four bits are used: 11 gives 'b', 17 gives '1'.
char hexDigit(int32_t value) { return "0123456789abcdef"[value & 15]; }

bool isPlayer(int32_t player) { return player == 1 || player == 2; }
bool isGame(int32_t game) { return game >= 1 && game <= static_cast<int32_t>(kNetMostGames); }

// The same ranges the parser enforces, so that every line written can be read back by the peer.
bool isValid(const NetMessage& message) {
    switch (message.kind) {
        case NetMessageKind::hello:
            // The name must end inside its array, since it is written with %s.
            return message.version >= 0 &&
                   strnlen(message.name, sizeof message.name) < sizeof message.name;
        case NetMessageKind::start:
            return isPlayer(message.firstPlayer) && isGame(message.game) &&
                   isNetToken(message.token);
        case NetMessageKind::move: return message.peg >= 0 && message.peg < kPegCount;
        case NetMessageKind::undoRequest:
            return message.spheres >= 1 && message.spheres <= kCellCount;
        case NetMessageKind::newGameRequest: return isGame(message.game);
        case NetMessageKind::resume:
            if (!isGame(message.game) || !isPlayer(message.firstPlayer) ||
                !isNetToken(message.token))
                return false;
            if (message.pegCount < 0 || message.pegCount > kCellCount) return false;
            for (int32_t i = 0; i < message.pegCount; ++i)
                if (message.pegs[i] < 0 || message.pegs[i] >= kPegCount) return false;
            return true;
        case NetMessageKind::rejoin: return isNetToken(message.token);
        default: return true;
    }
}

int writeResume(const NetMessage& message, char* line, size_t capacity) {
    // Starts as "-" so that an empty move list still writes a field and the line keeps its five
    // fields. Example: pegs 3, 10, 0 give "3a0".
    char moves[kCellCount + 1] = "-";
    for (int32_t i = 0; i < message.pegCount; ++i) moves[i] = hexDigit(message.pegs[i]);
    // With moves, the terminator goes after the last digit; the buffer holds kCellCount digits
    // plus it.
    if (message.pegCount > 0) moves[message.pegCount] = '\0';
    return std::snprintf(line, capacity, "resume %d %d %s %s\n", message.game, message.firstPlayer,
                         moves, message.token);
}

int writeMessage(const NetMessage& message, char* line, size_t capacity) {
    // Used only by the two answer kinds below.
    const char* answer = message.accepted ? "yes" : "no";
    switch (message.kind) {
        case NetMessageKind::hello:
            return std::snprintf(line, capacity, "%s %d %s\n", kNetGreeting, message.version,
                                 message.name);
        case NetMessageKind::start:
            return std::snprintf(line, capacity, "start %d %d %s\n", message.firstPlayer,
                                 message.game, message.token);
        case NetMessageKind::move:
            return std::snprintf(line, capacity, "move %c\n", hexDigit(message.peg));
        case NetMessageKind::undoRequest:
            return std::snprintf(line, capacity, "undo %d\n", message.spheres);
        case NetMessageKind::undoAnswer: return std::snprintf(line, capacity, "undo %s\n", answer);
        case NetMessageKind::newGameRequest:
            return std::snprintf(line, capacity, "newgame %d\n", message.game);
        case NetMessageKind::newGameAnswer:
            return std::snprintf(line, capacity, "newgame %s\n", answer);
        case NetMessageKind::resume: return writeResume(message, line, capacity);
        case NetMessageKind::rejoin:
            return std::snprintf(line, capacity, "rejoin %s\n", message.token);
        case NetMessageKind::keepAlive: return std::snprintf(line, capacity, "ping\n");
        case NetMessageKind::bye: return std::snprintf(line, capacity, "bye\n");
    }
    // Reached only for a kind value outside the listed enumerators.
    return -1;
}

// The reader's bytes may hold line ends and, before one, a carriage return.
bool isReaderByte(const char* bytes, size_t i, size_t count) {
    // Example: "ab\rc" is refused at the carriage return, while "ab\r" as the end of a piece is
    // kept, since its newline may come next.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n' || isPrintableLatin1(c)) return true;
    // The line end may come in the next piece; a carriage return inside a line fails parsing.
    return c == '\r' && (i + 1 == count || bytes[i + 1] == '\n');
}

}  // namespace

NetFault parseNetLine(const char* line, size_t length, NetMessage* message) {
    if (!line || !message) return NetFault::badLine;
    // One trailing carriage return is dropped, for callers that pass a line with it still on.
    if (length > 0 && line[length - 1] == '\r') --length;
    // Length is checked before the bytes, so an over-long line reports lineTooLong even when it
    // also holds bad bytes.
    if (length > kNetLineCapacity) return NetFault::lineTooLong;
    if (!isLineText(line, length)) return NetFault::binaryBytes;
    TextField fields[kMaxFields];
    const int32_t count = splitTextFields(line, length, fields, kMaxFields);
    // The message is reset only after the line proved non-empty; on an empty line it is left as it
    // was.
    if (count == 0) return NetFault::badLine;
    *message = NetMessage{};
    // The greeting word is checked before the table, since a greeting takes a free-form name
    // instead of a fixed field count.
    if (textFieldIs(fields[0], kNetGreeting))
        return parseHello(line, length, fields, count, message);
    const MessageName* entry = findMessage(fields[0]);
    if (!entry || count != entry->fields) return NetFault::badLine;
    message->kind = entry->request;
    return parseArguments(fields, count, message) ? NetFault::none : NetFault::badLine;
}

// Returns the count of characters written, newline included and terminator not. It returns 0 for
// an invalid message or one that does not fit; a result equal to capacity means the terminator was
// cut, so the line is emptied then too.
size_t formatNetMessage(const NetMessage& message, char* line, size_t capacity) {
    if (!line || capacity == 0 || !isValid(message)) return 0;
    const int written = writeMessage(message, line, capacity);
    if (written <= 0 || static_cast<size_t>(written) >= capacity) {
        line[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written);
}

// Non-printable bytes are skipped, not a reason to stop; copying stops after kNetNameCapacity kept
// bytes. A null name gives an empty one, and cut must hold kNetNameCapacity + 1 bytes.
void cutPlayerName(const char* name, char* cut) {
    size_t length = 0;
    for (const char* c = name; c && *c && length < kNetNameCapacity; ++c)
        if (isPrintableLatin1(static_cast<unsigned char>(*c))) cut[length++] = *c;
    cut[length] = '\0';
}

NetMessage netMessage(NetMessageKind kind) {
    NetMessage message{};
    message.kind = kind;
    return message;
}

// Each 32-bit draw gives four digits, from its lowest 16 bits, lowest four bits first; the outer
// loop steps by four.
void makeNetToken(char* token) {
    std::random_device source;  // the system's random source, not a seeded sequence
    for (size_t i = 0; i < kNetTokenLength; i += 4) {
        const uint32_t bits = source();
        for (size_t j = 0; j < 4; ++j) token[i + j] = hexDigit(int32_t(bits >> (4 * j)));
    }
    token[kNetTokenLength] = '\0';
}

bool isNetToken(const char* token) {
    // strnlen with a bound of one more than the length refuses longer strings without reading past
    // that bound.
    if (!token || strnlen(token, kNetTokenLength + 1) != kNetTokenLength) return false;
    for (size_t i = 0; i < kNetTokenLength; ++i)
        if (hexDigitValue(token[i]) < 0 || (token[i] >= 'A' && token[i] <= 'F')) return false;
    return true;
}

// Clears both the buffered bytes and a fault, so a reader can be used again for a new connection.
void resetNetLineReader(NetLineReader* reader) {
    reader->used = 0;
    reader->fault = NetFault::none;
}

size_t netReaderRoom(const NetLineReader& reader) { return sizeof reader.bytes - reader.used; }

// A piece is taken whole or not at all: one that does not fit sets flood, one with a refused byte
// sets binaryBytes, and either fault makes later calls refuse until reset.
bool netReaderAdd(NetLineReader* reader, const char* bytes, size_t count) {
    if (reader->fault != NetFault::none) return false;
    if (count > netReaderRoom(*reader)) {
        reader->fault = NetFault::flood;
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!isReaderByte(bytes, i, count)) {
            reader->fault = NetFault::binaryBytes;
            return false;
        }
    std::memcpy(reader->bytes + reader->used, bytes, count);
    reader->used += count;
    // An unfinished line already over the limit will never be a message.
    const char* lastEnd = static_cast<const char*>(memrchr(reader->bytes, '\n', reader->used));
    // tail is the unfinished line after the last newline. The limit is kNetLineCapacity + 1
    // because its carriage return may still be in it: with a capacity of 100, a tail of 101 bytes
    // can be a full line plus "\r", while 102 cannot.
    const size_t tail = lastEnd ? reader->used - size_t(lastEnd + 1 - reader->bytes) : reader->used;
    if (tail > kNetLineCapacity + 1) reader->fault = NetFault::lineTooLong;
    return reader->fault == NetFault::none;
}

// Returns false with no fault while no whole line is buffered. line must hold kNetLineCapacity + 1
// bytes.
bool netReaderTakeLine(NetLineReader* reader, char* line, size_t* length) {
    if (reader->fault != NetFault::none) return false;
    const char* end = static_cast<const char*>(std::memchr(reader->bytes, '\n', reader->used));
    if (!end) return false;
    size_t lineLength = static_cast<size_t>(end - reader->bytes);
    const size_t consumed = lineLength + 1;
    if (lineLength > 0 && reader->bytes[lineLength - 1] == '\r') --lineLength;
    // The tail check in netReaderAdd sees only the last unfinished line, so a finished line inside
    // one piece can still be over the limit here.
    if (lineLength > kNetLineCapacity) {
        reader->fault = NetFault::lineTooLong;
        return false;
    }
    std::memcpy(line, reader->bytes, lineLength);
    line[lineLength] = '\0';
    *length = lineLength;
    // The bytes after the line are moved to the front, so the next line always starts at the
    // buffer's start.
    std::memmove(reader->bytes, reader->bytes + consumed, reader->used - consumed);
    reader->used -= consumed;
    return true;
}
