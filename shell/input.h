// The player's input for one frame: inputUpdate drains the window's events and samples the
// keyboard and mouse into a mask of InputCode bits, the mouse position and the motion of the
// frame. Screens and widgets ask isDown / wasPressed and never see SDL events. The state
// lives for the whole program and needs no set-up. Main thread only.
#pragma once
#include <cstdint>

// Bit numbers of the input mask.
enum class InputCode : uint32_t {
    redoKey = 13,        // R: puts back what "Undo move" took back
    layerMapKey = 14,    // L: shows or hides the map of the board's four layers
    threatViewKey = 15,  // T: shows or hides the threats on the board
    up = 16,
    down = 17,
    left = 18,
    right = 19,
    activate = 20,  // Return, Space or the left mouse button
    leftButton = 21,
    rightButton = 22,
    hintKey = 23,  // H
    escape = 24,
    fullScreenKey = 25,  // Alt+Return; suppresses codes 16 to 24 in its frame
    closeRequest = 26,   // the window's close button or the system's quit, for one frame
                         // (or until taken, once inputKeepCloseRequest keeps it)
    // Keyboard play on the game screen: turning and tilting the board, and moving the keyboard
    // between the board and the menu.
    pageUp = 27,
    pageDown = 28,
    home = 29,
    end = 30,
    tab = 31,
};

// Collects this frame's input; called once per frame by the frame loop and the request loop.
// Also handles focus changes (silencing the audio, waiting while in the background) and
// window exposure (resetGLState).
void inputUpdate();

// Whether code is held in this frame.
bool isDown(InputCode code);
// True when code is held and was not taken in an earlier frame of the same hold; marks it
// taken. Every caller within one frame gets the same answer.
bool wasPressed(InputCode code);

// True once after the window took a new size that the window manager asked for (the player
// dragged its edge): the screen shown then lays itself out again.
bool takeWindowResized();

// What the player typed in this frame, key by key in order, for a text field: a character
// (SDL's Unicode translation of the key, 0 for none), or one of the editing keys. Key repeats
// come as further presses.
enum class TypedKind : uint8_t { character, backspace, deleteKey, left, right, home, end, enter };
struct TypedKey {
    TypedKind kind;
    uint32_t character;  // the Unicode code point of a character, else 0
};
// Keys typed beyond this in one frame are left out.
constexpr int32_t kTypedKeysPerFrame = 32;
// Copies this frame's typed keys (at most capacity) to keys; their count. Every caller within
// one frame gets the same keys.
int32_t typedKeys(TypedKey* keys, int32_t capacity);

// While on, the game never stands still in the background: a network game must answer its
// peer whether or not its window has the focus. Off at start.
void inputStayAwake(bool on);

// Keeps closeRequest set, from this frame on, until a wasPressed takes it. A loop of its own
// that answers a close (a modal request) leaves it so to the frame loop, which quits.
void inputKeepCloseRequest();

// Relative mouse motion of this frame; either out pointer may be null.
void mouseMotion(int32_t* x, int32_t* y);
// Last mouse position reported by the window (pixels, origin top left); either may be null.
void mousePosition(uint32_t* x, uint32_t* y);
bool mouseMoved();
int32_t mouseMotionX();
int32_t mouseMotionY();
uint32_t mouseX();
uint32_t mouseY();
