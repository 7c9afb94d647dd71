/*
 * Turns one sample of the keyboard and mouse into the frame's mask of held codes, and keeps the
 * once-per-hold rule of wasPressed in four masks. Each frame runs inputMasksBeginFrame, then
 * inputMasksEndFrame with the held and newly pressed codes, then any number of
 * inputMasksWasPressed calls. inputMasksKeep may come at any point and sticks until a code is
 * taken. The focus helpers read SDL's application state bits to decide whether the game goes to
 * the background and whether it sleeps until the next event.
 */
#include "shell/input_state.h"

namespace {

uint32_t bitIf(bool held, InputCode code) { return held ? inputBit(code) : 0; }

}  // namespace

uint32_t inputMaskFromDevices(const DeviceSample& s) {
    // Alt+Return toggles full screen and must not also activate the item under the pointer.
    if (s.returnKey && s.altKey) return inputBit(InputCode::fullScreenKey);
    return bitIf(s.hKey, InputCode::hintKey) | bitIf(s.pageUpKey, InputCode::pageUp) |
           bitIf(s.pageDownKey, InputCode::pageDown) | bitIf(s.homeKey, InputCode::home) |
           bitIf(s.endKey, InputCode::end) | bitIf(s.tabKey, InputCode::tab) |
           bitIf(s.upKey, InputCode::up) | bitIf(s.downKey, InputCode::down) |
           bitIf(s.leftKey, InputCode::left) | bitIf(s.rightKey, InputCode::right) |
           bitIf(s.escapeKey, InputCode::escape) |
           bitIf(s.returnKey || s.spaceKey || s.leftButton, InputCode::activate) |
           bitIf(s.leftButton, InputCode::leftButton) |
           bitIf(s.rightButton, InputCode::rightButton) |
           bitIf(s.threatKey, InputCode::threatViewKey) |
           bitIf(s.layerMapKey, InputCode::layerMapKey) | bitIf(s.redoKey, InputCode::redoKey);
}

void inputMasksBeginFrame(InputMasks* masks) {
    masks->previousConsumed = masks->consumed;
    masks->current = masks->kept;
}

// Tracing one hold: in its first frame the bit is in pressed, so consumed and previousConsumed
// lose it and wasPressed answers true. In the next frame previousConsumed holds it, so the answer
// is false. After release, current lacks the bit and consumed drops it.
void inputMasksEndFrame(InputMasks* masks, uint32_t held, uint32_t pressed) {
    masks->current |= held | pressed;
    masks->consumed &= masks->current & ~pressed;
    masks->previousConsumed &= ~pressed;
}

// This checks previousConsumed rather than consumed, so later callers in the same frame get true
// as well.
bool inputMasksWasPressed(InputMasks* masks, InputCode code) {
    uint32_t bit = inputBit(code);
    if (!(masks->current & bit) || (masks->previousConsumed & bit)) return false;
    masks->consumed |= bit;
    masks->kept &= ~bit;
    return true;
}

void inputMasksKeep(InputMasks* masks, InputCode code) {
    const uint32_t bit = inputBit(code);
    masks->kept |= bit;
    masks->current |= bit;
    masks->consumed &= ~bit;  // taken or not before, the next frame offers it anew
}

// In full screen, losing either the mouse or the input focus sends the game back, but returning
// needs all three bits: appState 0x03 leaves a backgrounded game in the background.
bool nextBackground(bool background, bool fullScreen, uint8_t appState) {
    const bool mouseFocus = appState & appMouseFocus;
    const bool inputFocus = appState & appInputFocus;
    const bool active = appState & appActive;
    if (fullScreen) {
        if (!background) return !mouseFocus || !inputFocus;
        return !(mouseFocus && inputFocus && active);
    }
    // In a window only iconifying sends the game to the background.
    return !active;
}

bool shouldWaitForEvent(uint8_t appState) { return appState == 0 || appState == appActive; }
