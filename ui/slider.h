// The music and sound volume sliders: custom menu items (drawCallback sliderDraw, frameCallback
// sliderFrame, userData 0 for music and 1 for sound, sliderWidth by sliderHeight) with a mute
// box and a bar with a knob. Changes apply at once through the audio and land in the
// preferences (appSettings). The screens that show sliders load the graphics on entry and
// free them on leaving. Main thread only.
#pragma once
#include <cstdint>

// The slider's picture size; in a large window it is drawn and pressed larger (sliderScale).
constexpr int32_t sliderWidth = 128;
constexpr int32_t sliderHeight = 35;
constexpr int32_t musicSlider = 0;
constexpr int32_t soundSlider = 1;

// How many times its picture size a slider is drawn in a window of that size: 1 up to the
// 1024-wide font, then growing with the font (1.25 at 1280 x 960, 1.41 at 1920 x 1080), so
// that it stays as large as the texts beside it.
float sliderScaleFor(int32_t windowWidth, int32_t windowHeight);
// The menu item's size in the current window.
int32_t sliderItemWidth();
int32_t sliderItemHeight();

// The atlas "volume3_deltacross.png" and the knob "perle_1a.png"; false (neither kept) when
// either does not load.
bool sliderLoadGraphics();
void sliderFreeGraphics();

// Menu callbacks: the drawing origin is the item's corner, the colour the menu's tint.
void sliderDraw(int32_t userData);
void sliderFrame(int32_t userData, int32_t itemX, int32_t itemY);

// The mouse as a slider sees it in one frame.
struct SliderInput {
    bool held;     // left button down
    bool pressed;  // left button newly pressed
    int32_t mouseX, mouseY;
    float scale = 1.0f;  // sliderScaleFor the window
};
enum class SliderAction {
    none,
    muteToggled,
    stepDown,  // a click on the bar left of the knob
    stepUp,    // right of it
    grabbed,   // the knob is now held; nothing else changes in this frame
    dragged,
    released,  // the knob was let go
};
// The slider's response to one frame of input; changes the volume or mute flag in appSettings
// and the drag state, and asks nothing of the audio. sliderFrame is this plus its effects.
SliderAction sliderStep(int32_t slider, int32_t itemX, int32_t itemY, const SliderInput& input);
// The slider whose knob is held (-1: none).
int32_t sliderDragged();
// Sends the slider's effective volume (0 when muted) to the audio.
void sliderApplyVolume(int32_t slider);
