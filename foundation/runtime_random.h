// The runtime library's random generator seen as 15 bits (0..32767), the range the game's
// random mappings (flowers, snow, particles) are written for; the C library here goes
// further, up to 2^31 - 1.
#pragma once
#include <cstdint>
#include <cstdlib>

inline int32_t random15() { return std::rand() & 0x7FFF; }
