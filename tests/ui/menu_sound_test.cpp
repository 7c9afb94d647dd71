// What the player hears from menus and volume sliders, in order with what the items are told:
// the audio is the recording back end and the input the scripted one, both linked in place
// of the game's modules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "tests/ui/recording_audio.h"
#include "tests/ui/scripted_input.h"
#include "ui/menu.h"
#include "ui/slider.h"

namespace {

using Calls = std::vector<std::string>;

struct MenuDeleter {
    void operator()(Menu* m) const { menuDelete(m); }
};
using MenuPtr = std::unique_ptr<Menu, MenuDeleter>;

int32_t tenPerCharacter(const char* text) { return int32_t(std::strlen(text)) * 10; }

const char* eventName(MenuEvent event) {
    switch (event) {
        case MenuEvent::hover: return "hover";
        case MenuEvent::leave: return "leave";
        case MenuEvent::activate: return "activate";
        case MenuEvent::left: return "left";
        case MenuEvent::right: return "right";
        case MenuEvent::none: break;
    }
    return "none";
}

// The handlers write into the same record as the audio, so the order of both shows.
void plainHandler(Menu*, int32_t, int32_t userData, MenuEvent event) {
    audioCalls().push_back(std::string("handler ") + eventName(event) + " " +
                           std::to_string(userData));
}
void pointerHandler(Menu*, int32_t, int32_t userData, MenuEvent event, int32_t, int32_t) {
    audioCalls().push_back(std::string("pointer ") + eventName(event) + " " +
                           std::to_string(userData));
}

// ---- the menu's two sounds ----

// A keyboard menu: "first" (a plain handler), "second" (a plain and a pointer handler) and a
// volume slider as the screens make it, which has no handler. "first" starts selected.
MenuPtr soundMenu() {
    MenuPtr m(menuNew({menuAreaWidth(640), menuAreaHeight(480)}));
    EXPECT_TRUE(
        menuAddItem(m.get(), {itemText("first"), itemUserData(0), itemHandler(plainHandler)}));
    EXPECT_TRUE(
        menuAddItem(m.get(), {itemText("second"), itemUserData(1), itemHandler(plainHandler),
                              itemPointerHandler(pointerHandler)}));
    EXPECT_TRUE(menuAddItem(m.get(), {itemDrawCallback(sliderDraw), itemUserData(musicSlider),
                                      itemWidth(sliderWidth), itemHeight(sliderHeight)}));
    menuArrange(m.get(), 20, tenPerCharacter);
    return m;
}

MenuInput keysInput(bool down, bool left, bool right, bool activate) {
    MenuInput in{};
    in.down = down;
    in.left = left;
    in.right = right;
    in.activate = activate;
    return in;
}
MenuInput pointerOn(const Menu* m, int32_t index, bool activate) {
    MenuInput in{};
    in.pointerMode = true;
    const MenuItem* item = menuItemAt(m, index);
    in.pointerX = item ? item->x + 3 : 0;
    in.pointerY = item ? item->y + 3 : 0;
    in.activate = activate;
    return in;
}

TEST(MenuSounds, TheClickComesBeforeTheHandlerAndTheMouseOverAfterIt) {
    struct Case {
        const char* name;
        int32_t selected;  // before the frame
        MenuInput (*input)(const Menu*);
        Calls expected;
    };
    const Case cases[] = {
        {"Return",
         0,
         [](const Menu*) { return keysInput(false, false, false, true); },
         {"click", "handler activate 0"}},
        {"Down",
         0,
         [](const Menu*) { return keysInput(true, false, false, false); },
         {"handler leave 0", "handler hover 1", "mouse-over"}},
        {"Left",
         0,
         [](const Menu*) { return keysInput(false, true, false, false); },
         {"handler left 0"}},
        {"Right",
         0,
         [](const Menu*) { return keysInput(false, false, true, false); },
         {"handler right 0"}},
        {"the pointer onto an item",
         0,
         [](const Menu* m) { return pointerOn(m, 1, false); },
         {"handler leave 0", "pointer hover 1", "mouse-over"}},
        {"a click on an item",
         0,
         [](const Menu* m) { return pointerOn(m, 1, true); },
         {"handler leave 0", "click", "pointer activate 1"}},
        {"the pointer off every item",
         0,
         [](const Menu* m) { return pointerOn(m, -1, false); },
         {"handler leave 0"}},
        // A slider makes its own sounds: the menu only greets the pointer arriving on it.
        {"the pointer onto the slider",
         0,
         [](const Menu* m) { return pointerOn(m, 2, false); },
         {"handler leave 0", "mouse-over"}},
        {"a click on the slider",
         0,
         [](const Menu* m) { return pointerOn(m, 2, true); },
         {"handler leave 0"}},
        {"Return on the slider",
         2,
         [](const Menu*) { return keysInput(false, false, false, true); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPtr m = soundMenu();
        m->selected = c.selected;
        const MenuInput input = c.input(m.get());
        audioCalls().clear();
        menuDeliver(m.get(), menuStep(m.get(), input, 0.0f), input);
        EXPECT_EQ(audioCalls(), c.expected);
    }
}

// ---- the sliders ----

constexpr int32_t itemX = 100;
constexpr int32_t itemY = 200;

// One frame of the mouse over a slider at (itemX, itemY): the left button held or not, at
// (mx, my) from the slider's corner.
struct MouseFrame {
    bool held;
    int32_t mx, my;
};
void playMouse(const MouseFrame& f) {
    if (f.held)
        scriptFrame({InputCode::activate, InputCode::leftButton}, itemX + f.mx, itemY + f.my);
    else
        scriptFrame({}, itemX + f.mx, itemY + f.my);
}

struct SliderCase {
    const char* name;
    int32_t slider;
    float volume;
    bool muted;
    std::vector<MouseFrame> frames;
    Calls expected;
};

// At volume 0.5 the knob answers from mx 73 to 85; the mute box is left of mx 26.
const SliderCase sliderCases[] = {
    {"muting the music pauses it, unmuting resumes it at its volume",
     musicSlider,
     0.6f,
     false,
     {{true, 10, 10}, {false, 10, 10}, {true, 10, 10}, {false, 10, 10}},
     {"music volume 0.00", "click", "music volume 0.60", "click"}},
    {"muting the sound",
     soundSlider,
     1.0f,
     false,
     {{true, 10, 10}, {false, 10, 10}},
     {"sound volume 0.00", "click"}},
    {"a bar step is silent",
     musicSlider,
     0.5f,
     false,
     {{true, 86, 10}, {false, 86, 10}},
     {"music volume 0.60"}},
    {"a bar step while muted keeps the music silent",
     musicSlider,
     0.5f,
     true,
     {{true, 72, 10}, {false, 72, 10}},
     {"music volume 0.00"}},
    {"a held button does not step again",
     soundSlider,
     0.5f,
     false,
     {{true, 86, 10}, {true, 86, 10}, {true, 86, 10}},
     {"sound volume 0.60"}},
    {"a drag: nothing on the grab, the volume while held, one click on release",
     musicSlider,
     0.5f,
     false,
     {{true, 77, 10}, {true, 106, 10}, {true, 106, 40}, {false, 106, 40}, {false, 106, 40}},
     {"music volume 0.80", "music volume 0.80", "click"}},
    {"a muted drag sends silence",
     soundSlider,
     0.5f,
     true,
     {{true, 77, 10}, {true, 106, 10}, {false, 106, 10}},
     {"sound volume 0.00", "click"}},
};

TEST(SliderSounds, EveryChangeReachesTheAudioAndOnlyMuteAndReleaseClick) {
    for (const SliderCase& c : sliderCases) {
        SCOPED_TRACE(c.name);
        appSettings.musicvolume = appSettings.noisevolume = c.volume;
        appSettings.musicmute = appSettings.noisemute = c.muted;
        playMouse({false, -50, -50});  // the button up, away from the slider
        sliderFrame(c.slider, itemX, itemY);
        audioCalls().clear();
        for (const MouseFrame& f : c.frames) {
            playMouse(f);
            sliderFrame(c.slider, itemX, itemY);
        }
        EXPECT_EQ(audioCalls(), c.expected);
        EXPECT_EQ(sliderDragged(), -1);
    }
}

// The same inside a menu, as a screen shows a slider: the menu's update runs the slider's
// frame, and adds no click of its own to the slider's.
TEST(SliderSounds, InAMenuTheSliderStillClicksOnlyOnMuteAndRelease) {
    for (const SliderCase& c : sliderCases) {
        SCOPED_TRACE(c.name);
        appSettings.musicvolume = appSettings.noisevolume = c.volume;
        appSettings.musicmute = appSettings.noisemute = c.muted;
        MenuPtr m(menuNew({menuAreaWidth(640), menuAreaHeight(480)}));
        ASSERT_TRUE(menuAddItem(
            m.get(), {itemDrawCallback(sliderDraw), itemFrameCallback(sliderFrame),
                      itemUserData(c.slider), itemWidth(sliderWidth), itemHeight(sliderHeight)}));
        menuArrange(m.get(), 20, tenPerCharacter);
        const int32_t x = menuItemAt(m.get(), 0)->x;
        const int32_t y = menuItemAt(m.get(), 0)->y;
        auto frame = [&](const MouseFrame& f) {
            if (f.held)
                scriptFrame({InputCode::activate, InputCode::leftButton}, x + f.mx, y + f.my);
            else
                scriptFrame({}, x + f.mx, y + f.my);
            menuUpdate(m.get());
        };
        frame({false, c.frames[0].mx, c.frames[0].my});  // the pointer arrives, button up
        audioCalls().clear();
        for (const MouseFrame& f : c.frames) frame(f);
        EXPECT_EQ(audioCalls(), c.expected);
    }
}

}  // namespace
