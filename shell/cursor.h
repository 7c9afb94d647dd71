// The game's own mouse pointer, drawn last in every frame of the menu and game screens and of
// modal requests. Drawing first saves the pixels it covers so that cursorErase can put them
// back. Loaded at start-up, freed at shutdown.
#pragma once
#include <cstdint>

// The pointer's hot spot is this pixel of the image.
constexpr int32_t cursorHotSpotX = 2;
constexpr int32_t cursorHotSpotY = 4;

bool cursorLoad();    // "cursor_1-4s.png"; false when it does not load
void cursorFree();    // the image and the saved background; harmless when never loaded
void cursorUpdate();  // takes the mouse position for this frame
void cursorDraw();    // saves what lies under the pointer, then draws it
void cursorErase();   // puts the saved pixels back; nothing when none are saved
