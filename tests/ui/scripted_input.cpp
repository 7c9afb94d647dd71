// The scripted input: the game's own rules of the input mask (input_state.h) fed from
// scriptFrame instead of SDL's events and devices.
#include "tests/ui/scripted_input.h"

#include "shell/input_state.h"

namespace {

struct Script {
    InputMasks masks{};
    uint32_t held = 0;
    int32_t x = 0, y = 0;
    int32_t motionX = 0, motionY = 0;
    TypedKey typed[kTypedKeysPerFrame] = {};
    int32_t typedCount = 0;
};
Script script;

void beginFrame(uint32_t held, int32_t x, int32_t y) {
    inputMasksBeginFrame(&script.masks);
    script.typedCount = 0;
    script.motionX = x - script.x;
    script.motionY = y - script.y;
    script.x = x;
    script.y = y;
    script.held = held;
    inputMasksEndFrame(&script.masks, held);
}

}  // namespace

void scriptFrame(std::initializer_list<InputCode> held, int32_t x, int32_t y) {
    uint32_t mask = 0;
    for (InputCode code : held) mask |= inputBit(code);
    beginFrame(mask, x, y);
}

void scriptTyping(std::initializer_list<TypedKey> keys) {
    script.typedCount = 0;
    for (const TypedKey& key : keys)
        if (script.typedCount < kTypedKeysPerFrame) script.typed[script.typedCount++] = key;
}

int32_t typedKeys(TypedKey* keys, int32_t capacity) {
    int32_t count = 0;
    for (; count < script.typedCount && count < capacity; ++count)
        keys[count] = script.typed[count];
    return count;
}

// A frame in which nothing changed: the same codes held, the mouse still.
void inputUpdate() { beginFrame(script.held, script.x, script.y); }
bool isDown(InputCode code) { return script.masks.current & inputBit(code); }
bool wasPressed(InputCode code) { return inputMasksWasPressed(&script.masks, code); }
void inputStayAwake(bool) {}  // a script never waits
void inputKeepCloseRequest() { inputMasksKeep(&script.masks, InputCode::closeRequest); }
bool takeWindowResized() { return false; }  // a scripted window keeps its size

void mouseMotion(int32_t* x, int32_t* y) {
    if (x) *x = script.motionX;
    if (y) *y = script.motionY;
}
void mousePosition(uint32_t* x, uint32_t* y) {
    if (x) *x = uint32_t(script.x);
    if (y) *y = uint32_t(script.y);
}
bool mouseMoved() { return script.motionX != 0 || script.motionY != 0; }
int32_t mouseMotionX() { return script.motionX; }
int32_t mouseMotionY() { return script.motionY; }
uint32_t mouseX() { return uint32_t(script.x); }
uint32_t mouseY() { return uint32_t(script.y); }
