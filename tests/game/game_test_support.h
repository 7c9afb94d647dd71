#pragma once
// Shared fixtures of the board, opponent and engine tests.
#include <cstdint>

// A whole game, as pegs in hex digits with player 1 first, that fills the board without a line.
inline constexpr const char* kDrawnGame =
    "17e9b0e9c5a2bd3815c0314b5b667e527718a388d4a4904d03966a2f2ffefccd";

inline int32_t hexPeg(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }
