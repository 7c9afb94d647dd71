// One pass over SDL's events and device state per frame. Held state is sampled, not
// accumulated: a key pressed and released between two frames is not seen; the window's quit
// request is an event of its own and always is.
#include "shell/input.h"

#include <SDL/SDL.h>

#include "audio/audio.h"
#include "shell/input_state.h"
#include "shell/video.h"

namespace {

struct InputState {
    InputMasks masks{};
    uint32_t mouseX = 0;
    uint32_t mouseY = 0;
    int32_t motionX = 0;
    int32_t motionY = 0;
    bool background = false;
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
    if (shouldWaitForEvent(appState)) SDL_WaitEvent(nullptr);
}

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_ACTIVEEVENT: handleFocusChange(); break;
        case SDL_MOUSEMOTION:
            input.mouseX = event.motion.x;
            input.mouseY = event.motion.y;
            break;
        case SDL_QUIT: input.masks.current |= inputBit(InputCode::closeRequest); break;
        case SDL_VIDEOEXPOSE: resetGLState(); break;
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
    sample.upKey = keys[SDLK_UP];
    sample.downKey = keys[SDLK_DOWN];
    sample.leftKey = keys[SDLK_LEFT];
    sample.rightKey = keys[SDLK_RIGHT];
    sample.returnKey = keys[SDLK_RETURN];
    sample.spaceKey = keys[SDLK_SPACE];
    sample.escapeKey = keys[SDLK_ESCAPE];
    sample.altKey = keys[SDLK_LALT] || keys[SDLK_RALT];
    sample.hKey = keys[SDLK_h];
    sample.pageUpKey = keys[SDLK_PAGEUP];
    sample.pageDownKey = keys[SDLK_PAGEDOWN];
    sample.homeKey = keys[SDLK_HOME];
    sample.endKey = keys[SDLK_END];
    sample.tabKey = keys[SDLK_TAB];
    sample.leftButton = buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    sample.rightButton = buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    sample.threatKey = keys[SDLK_t];
    return sample;
}

}  // namespace

void inputUpdate() {
    inputMasksBeginFrame(&input.masks);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    DeviceSample sample = sampleDevices();
    grabWhileRightButtonHeld(sample.rightButton);
    inputMasksEndFrame(&input.masks, inputMaskFromDevices(sample));
}

bool isDown(InputCode code) { return input.masks.current & inputBit(code); }
bool wasPressed(InputCode code) { return inputMasksWasPressed(&input.masks, code); }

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
