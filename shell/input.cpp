// One pass over SDL's events and device state per frame. What is held is sampled once the
// events are drained; presses are read from the events as well, so a key or click that comes
// and goes between two frames still acts once, as the window's quit request always does.
#include "shell/input.h"

#include <SDL/SDL.h>

#include "audio/audio.h"
#include "shell/input_state.h"
#include "shell/video.h"

namespace {

// The keys the game reads, and where a sample of the devices holds each.
constexpr struct {
    SDLKey key;
    bool DeviceSample::*held;
} readKeys[] = {
    {SDLK_UP, &DeviceSample::upKey},         {SDLK_DOWN, &DeviceSample::downKey},
    {SDLK_LEFT, &DeviceSample::leftKey},     {SDLK_RIGHT, &DeviceSample::rightKey},
    {SDLK_RETURN, &DeviceSample::returnKey}, {SDLK_SPACE, &DeviceSample::spaceKey},
    {SDLK_ESCAPE, &DeviceSample::escapeKey}, {SDLK_LALT, &DeviceSample::altKey},
    {SDLK_RALT, &DeviceSample::altKey},      {SDLK_h, &DeviceSample::hKey},
    {SDLK_PAGEUP, &DeviceSample::pageUpKey}, {SDLK_PAGEDOWN, &DeviceSample::pageDownKey},
    {SDLK_HOME, &DeviceSample::homeKey},     {SDLK_END, &DeviceSample::endKey},
    {SDLK_TAB, &DeviceSample::tabKey},       {SDLK_t, &DeviceSample::threatKey},
    {SDLK_l, &DeviceSample::layerMapKey},    {SDLK_r, &DeviceSample::redoKey},
};

struct InputState {
    InputMasks masks{};
    uint32_t pressed = 0;  // codes whose key or button went down during this frame's events
    uint32_t mouseX = 0;
    uint32_t mouseY = 0;
    int32_t motionX = 0;
    int32_t motionY = 0;
    bool background = false;
    // The size the window manager last asked for in this frame's events (0: none), and
    // whether the window took a new size since the screen last asked.
    int32_t wantedWidth = 0, wantedHeight = 0;
    bool resized = false;
    // This frame's typed keys; SDL translates keys to characters only once asked to.
    TypedKey typed[kTypedKeysPerFrame] = {};
    int32_t typedCount = 0;
    bool unicodeOn = false;
    bool stayAwake = false;  // a network game is on: never wait for an event
};

InputState input;

void setBackground(bool background) {
    if (background == input.background) return;
    input.background = background;
    silenceAudio(background);
}

// Focus changes send the game to the background or bring it back; without focus it stands
// still until the window receives any event.
void handleFocusChange() {
    uint8_t appState = SDL_GetAppState();
    setBackground(nextBackground(input.background, isFullScreen(), appState));
    if (!input.stayAwake && shouldWaitForEvent(appState)) SDL_WaitEvent(nullptr);
}

// The codes one key's press sets: with Alt held, Return is the full-screen key alone.
uint32_t codesOfKeyPress(const SDL_keysym& keysym) {
    DeviceSample sample{};
    for (const auto& read : readKeys)
        if (read.key == keysym.sym) sample.*read.held = true;
    sample.altKey = sample.altKey || (keysym.mod & KMOD_ALT);
    return inputMaskFromDevices(sample);
}

uint32_t codesOfButtonPress(uint8_t button) {
    DeviceSample sample{};
    sample.leftButton = button == SDL_BUTTON_LEFT;
    sample.rightButton = button == SDL_BUTTON_RIGHT;
    return inputMaskFromDevices(sample);
}

// The editing keys a text field reads, by SDL's key.
constexpr struct {
    SDLKey key;
    TypedKind kind;
} editingKeys[] = {
    {SDLK_BACKSPACE, TypedKind::backspace}, {SDLK_DELETE, TypedKind::deleteKey},
    {SDLK_LEFT, TypedKind::left},           {SDLK_RIGHT, TypedKind::right},
    {SDLK_HOME, TypedKind::home},           {SDLK_END, TypedKind::end},
    {SDLK_RETURN, TypedKind::enter},        {SDLK_KP_ENTER, TypedKind::enter},
};

void keepTypedKey(const SDL_keysym& keysym) {
    if (input.typedCount >= kTypedKeysPerFrame) return;
    TypedKey typed{TypedKind::character, keysym.unicode};
    for (const auto& editing : editingKeys)
        if (editing.key == keysym.sym) typed = TypedKey{editing.kind, 0};
    if (typed.kind == TypedKind::character && typed.character == 0) return;
    input.typed[input.typedCount++] = typed;
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_ACTIVEEVENT: handleFocusChange(); break;
        case SDL_MOUSEMOTION:
            input.mouseX = event.motion.x;
            input.mouseY = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A click counts where it happened.
            input.mouseX = event.button.x;
            input.mouseY = event.button.y;
            input.pressed |= codesOfButtonPress(event.button.button);
            break;
        case SDL_KEYDOWN:
            input.pressed |= codesOfKeyPress(event.key.keysym);
            keepTypedKey(event.key.keysym);
            break;
        case SDL_QUIT: input.masks.current |= inputBit(InputCode::closeRequest); break;
        case SDL_VIDEOEXPOSE: resetGLState(); break;
        case SDL_VIDEORESIZE:
            input.wantedWidth = event.resize.w;
            input.wantedHeight = event.resize.h;
            break;
        default: break;
    }
}

// The pointer stays inside the window while the right button turns the board.
void grabWhileRightButtonHeld(bool rightButton) {
    SDL_GrabMode wanted = rightButton ? SDL_GRAB_ON : SDL_GRAB_OFF;
    if (SDL_WM_GrabInput(SDL_GRAB_QUERY) != wanted) SDL_WM_GrabInput(wanted);
}

DeviceSample sampleDevices() {
    int dx = 0;
    int dy = 0;
    Uint8 buttons = SDL_GetRelativeMouseState(&dx, &dy);
    input.motionX = dx;
    input.motionY = dy;
    const Uint8* keys = SDL_GetKeyState(nullptr);
    DeviceSample sample{};
    for (const auto& read : readKeys)
        if (keys[read.key]) sample.*read.held = true;
    sample.leftButton = buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    sample.rightButton = buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    return sample;
}

}  // namespace

void inputUpdate() {
    inputMasksBeginFrame(&input.masks);
    input.pressed = 0;
    input.typedCount = 0;
    if (!input.unicodeOn) {
        SDL_EnableUNICODE(1);
        input.unicodeOn = true;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // A drag sends many sizes: only the last one is taken.
    if (input.wantedWidth > 0 && videoResize(input.wantedWidth, input.wantedHeight))
        input.resized = true;
    input.wantedWidth = input.wantedHeight = 0;
    DeviceSample sample = sampleDevices();
    grabWhileRightButtonHeld(sample.rightButton);
    inputMasksEndFrame(&input.masks, inputMaskFromDevices(sample), input.pressed);
}

bool isDown(InputCode code) { return input.masks.current & inputBit(code); }
bool wasPressed(InputCode code) { return inputMasksWasPressed(&input.masks, code); }

bool takeWindowResized() {
    const bool resized = input.resized;
    input.resized = false;
    return resized;
}

void inputStayAwake(bool on) { input.stayAwake = on; }

int32_t typedKeys(TypedKey* keys, int32_t capacity) {
    int32_t count = 0;
    for (; count < input.typedCount && count < capacity; ++count) keys[count] = input.typed[count];
    return count;
}

void inputKeepCloseRequest() { inputMasksKeep(&input.masks, InputCode::closeRequest); }

void mouseMotion(int32_t* x, int32_t* y) {
    if (x) *x = input.motionX;
    if (y) *y = input.motionY;
}

void mousePosition(uint32_t* x, uint32_t* y) {
    if (x) *x = input.mouseX;
    if (y) *y = input.mouseY;
}

bool mouseMoved() { return input.motionX != 0 || input.motionY != 0; }
int32_t mouseMotionX() { return input.motionX; }
int32_t mouseMotionY() { return input.motionY; }
uint32_t mouseX() { return input.mouseX; }
uint32_t mouseY() { return input.mouseY; }
