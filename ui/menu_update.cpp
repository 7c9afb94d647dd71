// One frame of a menu: where the pointer and the keys move the selection, which single event
// that raises, and its delivery to the item's handler with the interface sounds.
#include "audio/audio.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "ui/menu.h"

namespace {

constexpr float phasePerSecond = 1.5f;

bool contains(const MenuItem& item, int32_t x, int32_t y) {
    return item.x <= x && x < item.x + item.width && item.y <= y && y < item.y + item.height;
}

int32_t firstEnabledItemAt(const Menu* menu, int32_t x, int32_t y) {
    const int32_t count = menuItemCount(menu);
    for (int32_t i = 0; i < count; i++) {
        const MenuItem* item = menuItemAt(menu, i);
        if (item->enabled && contains(*item, x, y)) return i;
    }
    return -1;
}

int32_t previousIndex(int32_t index, int32_t count) { return index <= 0 ? count - 1 : index - 1; }
int32_t nextIndex(int32_t index, int32_t count) { return index >= count - 1 ? 0 : index + 1; }

// Moves one way until an enabled item is reached or the search is back where it started.
void moveSelection(Menu* menu, bool upwards) {
    const int32_t count = menuItemCount(menu);
    if (count == 0) return;
    if (menu->selected == -1) menu->selected = 0;
    const int32_t start = menu->selected;
    do {
        menu->selected =
            upwards ? previousIndex(menu->selected, count) : nextIndex(menu->selected, count);
    } while (!menuItemAt(menu, menu->selected)->enabled && menu->selected != start);
}

void callHandler(Menu* menu, int32_t index, MenuEvent event) {
    const MenuItem* item = menuItemAt(menu, index);
    if (item && item->handler) item->handler(menu, index, item->userData, event);
}

void callFrameCallbacks(Menu* menu) {
    // By index: a callback may add items, which moves the array.
    for (int32_t i = 0; i < menuItemCount(menu); i++) {
        const MenuItem* item = menuItemAt(menu, i);
        if (item->frameCallback) item->frameCallback(item->userData, item->x, item->y);
    }
}

}  // namespace

MenuInput menuGatherInput(const Menu* menu, MenuPressQuery pressed, bool mouseMoved,
                          int32_t pointerX, int32_t pointerY) {
    MenuInput input{};
    input.pointerMode = mouseMoved || pressed(InputCode::leftButton);
    input.pointerX = pointerX;
    input.pointerY = pointerY;
    if (menu && menu->keyboard) {
        input.up = pressed(InputCode::up);
        input.down = pressed(InputCode::down);
        input.left = pressed(InputCode::left);
        input.right = pressed(InputCode::right);
        input.activate = pressed(InputCode::activate);
    } else {
        input.activate = pressed(InputCode::leftButton);
    }
    return input;
}

MenuInput menuReadInput(const Menu* menu) {
    return menuGatherInput(menu, wasPressed, mouseMoved(), int32_t(mouseX()), int32_t(mouseY()));
}

MenuStep menuStep(Menu* menu, const MenuInput& input, float frameSeconds) {
    MenuStep step{-1, MenuEvent::none};
    if (!menu) return step;
    const int32_t previous = menu->selected;
    menu->phase += phasePerSecond * frameSeconds;
    // Over empty space the selection clears; while the mouse rests the keys keep theirs.
    if (input.pointerMode)
        menu->selected = firstEnabledItemAt(menu, input.pointerX, input.pointerY);
    if (input.up) moveSelection(menu, true);
    if (input.down) moveSelection(menu, false);
    if (menu->selected != previous) {
        step.leaving = previous;
        step.event = MenuEvent::hover;
    }
    if (input.left) step.event = MenuEvent::left;
    if (input.right) step.event = MenuEvent::right;
    if (input.activate) step.event = MenuEvent::activate;
    return step;
}

void menuDeliver(Menu* menu, const MenuStep& step, const MenuInput& input) {
    if (!menu) return;
    if (step.leaving != -1) callHandler(menu, step.leaving, MenuEvent::leave);
    const MenuItem* item = menuItemAt(menu, menu->selected);
    if (step.event != MenuEvent::none && item) {
        // Copies: the handler may change the menu.
        const int32_t index = menu->selected;
        const MenuItem target = *item;
        const bool byPointer = input.pointerMode && target.pointerHandler;
        // The click confirms an activation that an item acts on. An item without a handler
        // (a volume slider, which clicks for itself on mute and on release) makes no click:
        // a mute would otherwise click twice and a bar step once.
        if (step.event == MenuEvent::activate && (byPointer || target.handler))
            playSound(soundClick);
        if (byPointer) {
            target.pointerHandler(menu, index, target.userData, step.event,
                                  input.pointerX - target.x, input.pointerY - target.y);
        } else if (target.handler) {
            target.handler(menu, index, target.userData, step.event);
        }
        if (step.event == MenuEvent::hover) playSound(soundMouseOver);
    }
    callFrameCallbacks(menu);
}

void menuUpdate(Menu* menu) {
    if (!menu) return;
    const MenuInput input = menuReadInput(menu);
    const MenuStep step = menuStep(menu, input, frameTime());
    menuDeliver(menu, step, input);
}
