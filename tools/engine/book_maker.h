#pragma once
// Makes the master's opening book (rules/master_book.h) from the games it loses: plays seeded
// games between the master, searching as in a match, and the classic levels 4 and 3, the master
// on both sides. After a lost game a deep search from clean tables goes over the master's
// searched moves backwards from the end, and the latest move it would have played otherwise, in
// a position it does not see going the other side's way, goes in the book with the deep
// search's peg. The games that follow play by the book made so far, so a line lost once is left
// where it went wrong, while the master's own play stays as it is wherever it did not lose. Runs
// on the calling thread with the master's tables and the classic levels' worker: nothing else
// may search meanwhile.
#include <cstdint>
#include <cstdio>

struct BookMaking {
    int32_t games;          // games to play
    uint32_t seed;          // the game generator's seed, as for a match
    int64_t playPositions;  // the master's positions a move in the games, as in a match
    int64_t deepPositions;  // the deep search's positions a move
    int32_t fewerThan;      // only positions with fewer spheres down than this go in the book
};

// Writes the book's text to out (a head of comments, then one line a position in the order
// found, each as soon as it is found); progress goes to progress when not null, with a line
// "; game N: L lines" after each game, so the first N games' book can be cut from a long run.
// False for bad arguments or when a move could not be computed.
bool makeMasterBook(const BookMaking& making, FILE* out, FILE* progress);
