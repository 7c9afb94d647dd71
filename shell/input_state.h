// The rules of the per-frame input mask as plain data, apart from SDL: which codes a sample
// of the keyboard and mouse sets, how wasPressed remembers what was taken during a hold, how a
// press that came and went between two frames still counts once, and when a focus change
// sends the game to the background. input.cpp feeds them from SDL.
#pragma once
#include <cstdint>

#include "shell/input.h"

constexpr uint32_t inputBit(InputCode code) { return 1u << uint32_t(code); }

// What the devices report at the end of a frame's event pass.
struct DeviceSample {
    bool upKey = false, downKey = false, leftKey = false, rightKey = false;
    bool returnKey = false, spaceKey = false, escapeKey = false;
    bool altKey = false;  // either Alt
    bool leftButton = false, rightButton = false;
    // Keys of the game screen alone.
    bool hKey = false, pageUpKey = false, pageDownKey = false, homeKey = false, endKey = false,
         tabKey = false;
    bool threatKey = false;    // T
    bool layerMapKey = false;  // L
    bool redoKey = false;      // R
};

// The codes held: Alt+Return alone as fullScreenKey, else the keys and buttons.
uint32_t inputMaskFromDevices(const DeviceSample& sample);

struct InputMasks {
    uint32_t current;           // codes held in this frame
    uint32_t consumed;          // codes taken by wasPressed and still held
    uint32_t previousConsumed;  // consumed at the start of this frame
    uint32_t kept;              // codes set again in every frame until wasPressed takes them
};

// Start of a frame: nothing held yet, and what was taken so far is remembered.
void inputMasksBeginFrame(InputMasks* masks);
// End of the event pass: adds what is held and what was newly pressed during the pass; a
// released code can be taken again. A code in pressed is set in this frame even when it was
// let go before the frame sampled the devices, and counts as a fresh press even when it was
// let go and pressed again between two frames: every press acts once, however short.
void inputMasksEndFrame(InputMasks* masks, uint32_t held, uint32_t pressed = 0);
bool inputMasksWasPressed(InputMasks* masks, InputCode code);
// Sets code in this frame and every later one until wasPressed takes it, as a fresh press.
void inputMasksKeep(InputMasks* masks, InputCode code);

// SDL's application state bits.
constexpr uint8_t appMouseFocus = 0x01;
constexpr uint8_t appInputFocus = 0x02;
constexpr uint8_t appActive = 0x04;

// Whether the game is in the background after a focus event with this application state.
bool nextBackground(bool background, bool fullScreen, uint8_t appState);
// Whether the game should stand still until the next event arrives.
bool shouldWaitForEvent(uint8_t appState);
