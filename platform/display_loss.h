// A lost X display. When the connection to the X server breaks (the session ends, the server
// stops), Xlib's fatal path calls exit, and the exit handlers then talk to the dead connection
// and never return. Here the loss runs the game's own last action instead and ends the process
// at once. Main thread only.
#pragma once

// What a lost display does: onLoss runs (it must not touch the display), then the process ends
// with status without running its exit handlers. Until set, it only ends with status 1.
void setDisplayLossAction(void (*onLoss)(), int status);
// Puts the handler in place in Xlib. Called after each window SDL opens, as SDL's own video
// start-up may put another there.
void watchDisplayLoss();
