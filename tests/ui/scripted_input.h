// The player's input played from a script instead of the window. A test program links
// scripted_input.cpp in place of the game's input module: each scriptFrame is one frame of
// input, seen by isDown, wasPressed and the mouse queries exactly as the game's input
// reports a frame (presses taken once per hold, motion as the change of position).
#pragma once
#include <cstdint>
#include <initializer_list>

#include "shell/input.h"

// Starts a frame in which these codes are held and the mouse is at (x, y).
void scriptFrame(std::initializer_list<InputCode> held, int32_t x, int32_t y);
// The keys typed in the frame begun last (call it after scriptFrame); a new frame types none.
void scriptTyping(std::initializer_list<TypedKey> keys);
