// What the volume sliders do with the mouse. The bar is hit-tested and dragged with a factor
// of 95 while the knob is drawn with 96, so a full volume shows the knob one pixel to the right.
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"

namespace {

constexpr int32_t hitWidth = 134;     // the press area reaches 6 pixels past the bar's picture
constexpr int32_t hitBottom = 34;     // last row that counts
constexpr int32_t muteBoxRight = 26;  // presses left of this toggle mute
// Picture column where volume 0 lies; the knob's centre sits at barStart plus volume times
// hitScale for the mouse.
constexpr int32_t barStart = 32;
constexpr int32_t knobHalf = 6;
constexpr int32_t knobSize = 12;
constexpr float hitScale = 95.0f;
// A click beside the knob moves the volume by a tenth, clamped to 0..1.
constexpr float volumeStep = 0.1f;

// slider is -1 while no knob is held; grabOffset is where inside the knob the press landed, so the
// knob does not jump to the pointer.
struct DragState {
    int32_t slider = -1;
    int32_t grabOffset = 0;
};
DragState drag;

// Any number but musicSlider means sound; sliderStep turns other numbers away before this is
// reached.
float* volumeOf(int32_t slider) {
    return slider == musicSlider ? &appSettings.musicvolume : &appSettings.noisevolume;
}
int16_t* muteOf(int32_t slider) {
    return slider == musicSlider ? &appSettings.musicmute : &appSettings.noisemute;
}

float clampVolume(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// A window distance in the slider picture's own pixels.
int32_t inPicture(int32_t windowPixels, const SliderInput& input) {
    // floor keeps points left of or above the item negative: -1 window pixel at scale 1.25 gives
    // -0.8, floored to -1 and rejected, where truncation would give 0, inside the slider.
    return int32_t(std::floor(float(windowPixels) / input.scale));
}

float currentScale() { return sliderScaleFor(screenWidth(), screenHeight()); }

// While the button stays down the volume follows the pointer; letting go ends the drag and reports
// released once.
SliderAction followDrag(int32_t slider, int32_t itemX, const SliderInput& input) {
    if (!input.held) {
        drag.slider = -1;
        return SliderAction::released;
    }
    const int32_t mx = inPicture(input.mouseX - itemX, input);
    *volumeOf(slider) = clampVolume(float(mx - barStart - drag.grabOffset + knobHalf) / hitScale);
    return SliderAction::dragged;
}

SliderAction pressBar(int32_t slider, int32_t mx) {
    float* volume = volumeOf(slider);
    const int32_t bx = mx - barStart;
    // The conversion truncates toward zero; at volume 0 the knob's left edge is -6.
    const int32_t knobLeft = int32_t(*volume * hitScale - float(knobHalf));
    if (bx < knobLeft) {
        *volume = clampVolume(*volume - volumeStep);
        return SliderAction::stepDown;
    }
    // The knob takes presses from knobLeft to knobLeft + 12 inclusive, 13 columns.
    if (bx > knobLeft + knobSize) {
        *volume = clampVolume(*volume + volumeStep);
        return SliderAction::stepUp;
    }
    // Grabbing changes no volume; the next frame's followDrag does.
    drag.slider = slider;
    drag.grabOffset = bx - knobLeft;
    return SliderAction::grabbed;
}

// pressed stays false here; sliderFrame fills it in.
SliderInput readSliderInput() {
    SliderInput input{};
    input.held = isDown(InputCode::leftButton);
    uint32_t x = 0;
    uint32_t y = 0;
    mousePosition(&x, &y);
    input.mouseX = int32_t(x);
    input.mouseY = int32_t(y);
    input.scale = currentScale();
    return input;
}

}  // namespace

SliderAction sliderStep(int32_t slider, int32_t itemX, int32_t itemY, const SliderInput& input) {
    if (slider != musicSlider && slider != soundSlider) return SliderAction::none;
    // A held knob keeps following the pointer even outside the slider's area, and no new press is
    // looked at.
    if (drag.slider == slider) return followDrag(slider, itemX, input);
    if (!input.pressed) return SliderAction::none;
    const int32_t mx = inPicture(input.mouseX - itemX, input);
    const int32_t my = inPicture(input.mouseY - itemY, input);
    // Columns 0..133 and rows 0..34 of the picture count as hits.
    if (mx < 0 || mx >= hitWidth || my < 0 || my > hitBottom) return SliderAction::none;
    if (mx < muteBoxRight) {
        int16_t* mute = muteOf(slider);
        *mute = !*mute;
        return SliderAction::muteToggled;
    }
    return pressBar(slider, mx);
}

int32_t sliderDragged() { return drag.slider; }

// Scale 1 until the font grows past 1024 wide; a font width of 1280 gives 1.25.
float sliderScaleFor(int32_t windowWidth, int32_t windowHeight) {
    constexpr int32_t plainFontWidth = 1024;
    return std::max(1.0f, float(fontWidthForWindow(windowWidth, windowHeight)) / plainFontWidth);
}

// Rounded: at scale 1.25 the item is 160 by 44 (43.75 rounded).
int32_t sliderItemWidth() { return int32_t(std::lround(sliderWidth * currentScale())); }
int32_t sliderItemHeight() { return int32_t(std::lround(sliderHeight * currentScale())); }

void sliderApplyVolume(int32_t slider) {
    const float effective = *muteOf(slider) ? 0.0f : *volumeOf(slider);
    if (slider == musicSlider)
        setMusicVolume(effective);
    else
        setSoundVolume(effective);
}

void sliderFrame(int32_t userData, int32_t itemX, int32_t itemY) {
    SliderInput input = readSliderInput();
    // Only a slider not being dragged looks for a new press.
    if (drag.slider != userData) input.pressed = wasPressed(InputCode::leftButton);
    // Volume changes go to the audio at once; mute toggles and releases also click, while a grab
    // waits for the drag.
    switch (sliderStep(userData, itemX, itemY, input)) {
        case SliderAction::muteToggled:
            sliderApplyVolume(userData);
            playSound(soundClick);
            break;
        case SliderAction::stepDown:
        case SliderAction::stepUp:
        case SliderAction::dragged: sliderApplyVolume(userData); break;
        case SliderAction::released: playSound(soundClick); break;
        case SliderAction::none:
        case SliderAction::grabbed: break;
    }
}
