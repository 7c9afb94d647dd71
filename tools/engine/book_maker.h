#pragma once
// Makes the master's opening book (rules/master_book.h): plays seeded games between the master
// and the classic levels 4 and 3, the master on both sides, and lets a deep search from clean
// tables choose the master's peg in every position it meets below a number of spheres. A
// position met again, or one of its images, is answered from the book made so far, so the games
// follow the book's own lines. Runs on the calling thread with the master's tables and the
// classic levels' worker: nothing else may search meanwhile.
#include <cstdint>
#include <cstdio>

struct BookMaking {
    int32_t games;      // games to play
    uint32_t seed;      // the game generator's seed, as for a match
    int64_t positions;  // the deep search's positions a move
    int32_t fewerThan;  // the master's moves with fewer spheres down than this go in the book
};

// Writes the book's text to out (a head of comments, then one line a position in the order
// met, each as soon as it is found); progress goes to progress when not null, with a line
// "; game N: L lines" after each game, so the first N games' book can be cut from a long run. False for bad arguments or when a move could
// not be computed.
bool makeMasterBook(const BookMaking& making, FILE* out, FILE* progress);
