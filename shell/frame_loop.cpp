// The loop itself, the screen table and the switch between screens, and the SDL side of the
// frame timer. Changes between the main menu and the game fade through black: the old screen
// is drawn but no longer updated while the overlay darkens, then the new one is entered under
// an opaque overlay that clears.
#include "shell/frame_loop.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>

#include "audio/audio.h"
#include "shell/cursor.h"
#include "shell/frame_loop_draw.h"
#include "shell/frame_loop_timing.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"

namespace {

constexpr int exitQuit = 0;
constexpr int exitFailure = 10;
constexpr float switchFadeSeconds = 1.0f;
constexpr ColourRGBA transparentBlack = 0x00000000;
constexpr ColourRGBA opaqueBlack = 0x000000FF;
constexpr const char* criticalFailureText =
    "Critical failure.\nPlease try again after a reboot,\nor reinstall the game.";

struct LoopState {
    Screen screens[screenIdCount] = {};
    ScreenId current = ScreenId::none;
    ScreenId next = ScreenId::none;
    bool fading = false;    // a fade-out before a switch is running
    bool fadeDone = false;  // the last result of updateFade
    FrameTimer timer = frameTimerInitial();
    Fade fade = {};
    bool timerStarted = false;
    void (*showCriticalMessage)(const char* key) = nullptr;
    // The size the current screen was laid out for.
    int32_t laidOutWidth = 0;
    int32_t laidOutHeight = 0;
};

LoopState loop;

bool isScreen(ScreenId id) {
    return id == ScreenId::logoIntro || id == ScreenId::mainMenu || id == ScreenId::game;
}

const Screen& screenOf(ScreenId id) { return loop.screens[int32_t(id)]; }

// The menu and the game are the screens that fade, show the cursor and the overlay.
bool fadesBetween(ScreenId id) { return id == ScreenId::mainMenu || id == ScreenId::game; }

void leaveScreen(ScreenId id) {
    if (isScreen(id) && screenOf(id).leave) screenOf(id).leave();
}

void noteLayoutSize() {
    loop.laidOutWidth = screenWidth();
    loop.laidOutHeight = screenHeight();
}

// The window was dragged, given a size on the options page, or changed to or from full screen.
bool sizeChangedSinceLayout() {
    return screenWidth() != loop.laidOutWidth || screenHeight() != loop.laidOutHeight;
}

bool enterScreen(ScreenId id) {
    if (!isScreen(id)) return true;
    noteLayoutSize();
    const Screen& screen = screenOf(id);
    bool entered = !screen.enter || screen.enter();
    if (fadesBetween(id)) {
        startFade(opaqueBlack, transparentBlack, switchFadeSeconds);
        playMusic(id == ScreenId::mainMenu ? musicMenu : musicGame);
    }
    return entered;
}

// The fonts follow the window's size.
void relayoutScreen(ScreenId id) {
    noteLayoutSize();
    loadFontSetting(screenWidth(), screenHeight());
    if (isScreen(id) && screenOf(id).relayout) screenOf(id).relayout();
}

ScreenId updateScreen(ScreenId id) {
    const Screen& screen = screenOf(id);
    return screen.update ? screen.update() : id;
}

void drawScreen(ScreenId id) {
    const Screen& screen = screenOf(id);
    if (screen.draw) {
        screen.draw();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// The text is a language key whose English text is the key itself.
[[noreturn]] void failCritically() {
    if (loop.showCriticalMessage) loop.showCriticalMessage(criticalFailureText);
    std::exit(exitFailure);
}

void updateCurrentScreen() {
    if (loop.current == ScreenId::logoIntro) {
        loop.next = updateScreen(loop.current);
    } else if (fadesBetween(loop.current)) {
        if (!loop.fading) loop.next = updateScreen(loop.current);
        loop.fadeDone = updateFade();
    }
}

void drawCurrentScreen(bool withPointer) {
    if (loop.current == ScreenId::logoIntro) {
        drawScreen(loop.current);
    } else if (fadesBetween(loop.current)) {
        drawScreen(loop.current);
        if (withPointer) cursorDraw();
        drawFade();
    }
}

// Between the menu and the game the switch waits for a fade-out to black; elsewhere it is
// immediate.
void followRequestedScreen() {
    if (loop.next == loop.current) return;
    if (!fadesBetween(loop.current)) {
        switchScreen(loop.current, loop.next);
        return;
    }
    if (!loop.fading) {
        startFade(transparentBlack, opaqueBlack, switchFadeSeconds);
        fadeOutMusic();
        loop.fading = true;
    } else if (loop.fadeDone) {
        loop.fading = false;
        switchScreen(loop.current, loop.next);
    }
}

}  // namespace

void setCriticalMessage(void (*show)(const char* key)) { loop.showCriticalMessage = show; }

void registerScreen(ScreenId id, const Screen& screen) {
    if (isScreen(id)) loop.screens[int32_t(id)] = screen;
}

ScreenId currentScreen() { return loop.current; }

void drawFrameWithoutPointer() {
    if (isScreen(loop.current)) {
        drawCurrentScreen(false);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void switchScreen(ScreenId from, ScreenId to) {
    leaveScreen(from);
    // Left, it has nothing left to draw with: not even the critical-failure message of a
    // failing enter may show it behind.
    loop.current = ScreenId::none;
    if (to == ScreenId::quit) std::exit(exitQuit);
    if (!enterScreen(to)) failCritically();
    loop.current = to;
    loop.next = to;
}

void frameLoopStart() {
    switchScreen(ScreenId::none, ScreenId::logoIntro);
    // Transparent, so that nothing shows until a real fade starts.
    startFade(transparentBlack, transparentBlack, switchFadeSeconds);
    loop.fading = false;
}

void runOneFrame() {
    SDL_Delay(appSettings.delayms);
    updateFrameTime();
    inputUpdate();
    if (takeWindowResized() || sizeChangedSinceLayout()) relayoutScreen(loop.current);
    cursorUpdate();
    updateCurrentScreen();
    if (wasPressed(InputCode::closeRequest)) loop.next = ScreenId::quit;
    drawCurrentScreen(true);
    swapBuffers();
    followRequestedScreen();
    if (wasPressed(InputCode::fullScreenKey) && toggleFullScreen() == 0) std::exit(exitFailure);
}

void runFrameLoop() {
    frameLoopStart();
    for (;;) runOneFrame();
}

bool timerInit() {
    if (SDL_InitSubSystem(SDL_INIT_TIMER) < 0) return false;
    loop.timerStarted = true;
    loop.timer.frameTime = 0.0f;
    return true;
}

void timerShutdown() {
    if (!loop.timerStarted) return;
    loop.timerStarted = false;
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

void updateFrameTime() { frameTimerMeasure(&loop.timer, SDL_GetTicks()); }

float frameTime() { return loop.timer.frameTime; }

void startFade(ColourRGBA from, ColourRGBA to, float durationSeconds) {
    fadeStart(&loop.fade, from, to, durationSeconds);
}

bool updateFade() { return fadeAdvance(&loop.fade, frameTime()); }

void drawFade() { drawFadeOverlay(loop.fade.current); }
