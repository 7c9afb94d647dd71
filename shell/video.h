// The game's window and its OpenGL context: opened once at start-up, closed and re-opened by
// the full-screen toggle (which destroys every OpenGL object; the texture cache restores its
// own), closed at shutdown. Also the board's perspective and the default state every screen
// starts from; the 2D projection is 2D drawing's (render/draw2d.h). Main thread only.
#pragma once
#include <cstdint>

#include "render/draw2d.h"  // set2DProjection, the 2D projection, lives with 2D drawing

// Finds the desktop's size (shell/window_sizes.h) before any window opens; false when the
// video system cannot tell it, and then every window size is offered.
bool videoReadDesktopSize();
// Stores the window's size and the mode for the next videoOpen; opens nothing. Full screen
// shows the desktop's size when it is known.
void videoConfigure(int32_t width, int32_t height, bool windowed);
// Opens the window (or full-screen mode) with caption, icon and the default OpenGL state.
// False when the video subsystem, the video information or the mode is not available.
bool videoOpen();
// Destroys the window and its context; harmless when nothing is open, or twice.
void videoClose();
// Switches between window and full screen and restores every cached texture.
// 1: switched; -1: the other mode failed and the previous one is back; 0: no window left.
int toggleFullScreen();
// The window takes the size the player dragged it to or chose (at least 640 x 480), keeping
// its textures, and the preferences keep it. True when the size shown changed: in full screen
// the size only waits for the return to the window.
bool videoResize(int32_t width, int32_t height);
// Shows the frame drawn into the back buffer.
void swapBuffers();

// Viewport (0, 0, width, height) and the board's perspective: vertical field of view
// 2 * atan(0.25) at every size, near plane nearPlane(), far plane 100.
void setPerspective(int32_t width, int32_t height);
// The perspective again with the stored aspect; the viewport is left alone.
void applyPerspective();
// Depth test, culling, perspective and the rest of the default state; always true.
bool resetGLState();

bool isVideoOpen();
bool isFullScreen();
int32_t screenWidth();
int32_t screenHeight();
// The window's size, also while full screen shows the desktop's.
int32_t windowedWidth();
int32_t windowedHeight();
float nearPlane();
