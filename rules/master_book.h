#pragma once
// The master's opening book: pegs chosen by deep searches (millions of positions a move) where
// the master, searching within a move's budget, walked into lost games against the classic
// levels: traps that close a dozen spheres later than it sees, met again and again because the
// master plays deterministically and the classic levels steer into them. The book is the text
// file data/master_book.txt, made by the engine program and built into the program; the table
// made from it on first use lives in this module and never changes. Positions are filed up to
// the eight turns and mirrors of the square and whatever the colours, so a position and its
// images share one entry.
//
// A book line reads "<moves> <peg>": the pegs in the order played from the empty board
// (a = peg 0 .. p = peg 15), then the peg the side to move plays. Lines starting with ';' are
// comments.
#include <cstddef>
#include <cstdint>

#include "rules/board.h"

struct BookEntry {
    int32_t pegs[kCellCount];
    int32_t pegCount;
    int32_t peg;  // the book's answer
};

// Parses one book line (without '\n'; a trailing '\r' is allowed). False for a comment, a blank
// line or a line that is not a playable entry: bad letters, a full peg, a position already won,
// an answer on a full peg.
bool parseBookLine(const char* line, size_t length, BookEntry* entry);

// The book as built into the program.
const char* masterBookText();
// The number of positions the built-in book holds.
int32_t masterBookSize();

// A position as the side to move sees it, up to the eight symmetries: its own spheres and the
// other side's, one bit a cell (16 * height + peg), in the image that makes the pair smallest,
// and the symmetry (rules/master_search.h) that turns the board into that image.
struct BookPosition {
    uint64_t mine;
    uint64_t theirs;
    int32_t symmetry;
};
// The position on board for player (1 or 2) to move; all zero for a bad argument.
BookPosition bookPosition(const BoardState* board, int32_t player);

// The book's peg for the side to move on board (player, 1 or 2), or -1 when the position (or
// any of its images, in either colours) is not in the book.
int32_t masterBookPeg(const BoardState* board, int32_t player);
