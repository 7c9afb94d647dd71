// Keeps one connection to the test's X display open for the rest of the test program.
// Xvfb starts over whenever its last client leaves, and refuses every connection while it
// does: a game started in that moment would find no display. Holding a connection keeps the
// server from ever starting over between two games, tools and screenshots.
#pragma once

// Opens the connection once (later calls do nothing); false when there is no display.
bool holdDisplayOpen();
