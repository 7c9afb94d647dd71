// What the game screen's source files share: the visit's menus and resources, and the panel
// fitting of its menus. Also read by the game screen's tests.
#pragma once
#include <cstdint>

#include "render/texture.h"
#include "shell/frame_loop.h"

struct Menu;
struct BitmapFont;

struct GameScreenState {
    Menu* inGame = nullptr;
    Menu* confirmNew = nullptr;
    Menu* confirmQuit = nullptr;
    // Over the network: the peer's undo or new-game request, answered by accept or decline.
    Menu* peerAsksUndo = nullptr;
    Menu* peerAsksNewGame = nullptr;
    Menu* caption = nullptr;  // only against the computer
    Menu* current = nullptr;  // the menu shown and updated in this frame
    TextureHandle background = 0;
    BitmapFont* font = nullptr;
    bool menuTookInput = false;  // a menu item was activated in this frame
    // The keyboard's place: the board (arrows move the marker, Return and Space drop) or the
    // in-game menu (its own arrow keys); Tab moves it. A confirmation always has it.
    bool boardHasKeys = true;
    int32_t lastKeyboardPeg = -1;         // where the keys were before the menu took them
    uint32_t pointerX = 0, pointerY = 0;  // in the previous frame
    ScreenId nextScreen = ScreenId::game;
    // A replay became a game: the in-game menu and the caption are made again once the menu
    // that asked has finished its frame.
    bool menusOutdated = false;
};
GameScreenState& gameScreenState();
