// The window the widget tests draw in: 640 x 480 in the build's data directory, with the menu
// font of that width, and frames measured at their longest (0.2 s) so that widgets advance by
// known steps without the tests waiting.
#pragma once
#include "tests/gl/gl_window.h"

extern char uiTestFontName[];  // "font640.fnt"

class UiWindowTest : public GlWindowTest<640, 480> {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};
