// The studio's logo intro, the first screen after start-up: the logo glides in from the right
// over a band of blue sky while four clouds drift through it, with the skin's logo music.
// It ends with a one-second fade to black once every cloud has left the band, or at once on
// Escape or a left click; the main menu follows. Lives from logoIntroEnter to logoIntroLeave.
#pragma once
#include <cstdint>

#include "shell/frame_loop.h"
#include "shell/input.h"

constexpr int32_t introCloudCount = 4;
constexpr float introFadeSeconds = 1.0f;
// The sky band in the intro's 640 x 480 space.
constexpr int32_t introBandTop = 190;
constexpr int32_t introBandHeight = 100;
constexpr int32_t introBandWidth = 640;

// The animation as plain data, advanced by introAdvance.
struct IntroAnimation {
    float time;
    float logoX;
    float cloudX[introCloudCount];  // relative to the band's top-left corner
    float cloudY[introCloudCount];
    float brightness;  // 0 black .. 1 full colour
    bool ending;       // the final fade has started
    float fadeStart;
};
IntroAnimation introStart();
// Moves the animation on by frameSeconds; true once the final fade is over.
bool introAdvance(IntroAnimation* animation, float frameSeconds);

// Whether the player ends the intro in this frame (Escape, then the left button). Every
// press held now is taken, so that the key or click that ends the intro does not also act
// on the menu that follows while it is still held; presses come from `pressed`, which marks
// them taken (wasPressed in the game).
using IntroPressQuery = bool (*)(InputCode code);
bool introSkippedBy(IntroPressQuery pressed);

// How the intro's 640 x 480 space sits in a window of another shape (layoutSpaceFor): a wider
// window lengthens the band, over which the logo and the clouds travel the whole width at their
// own size; a taller one centres the band. In layout units, one as wide as it is high.
struct IntroLayout {
    int32_t width, height;  // the layout space
    int32_t bandTop;
};
IntroLayout introLayout(int32_t windowWidth, int32_t windowHeight);

// The band in OpenGL window coordinates (y upwards) for a window of width x height.
struct IntroScissorBox {
    int32_t x, y, width, height;
};
IntroScissorBox introScissorBox(int32_t windowWidth, int32_t windowHeight);

bool logoIntroEnter();
ScreenId logoIntroUpdate();
void logoIntroDraw();
void logoIntroLeave();

// Puts the intro into the frame loop's table.
void registerLogoIntroScreen();
