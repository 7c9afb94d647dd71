/*
 * Suite setup and teardown: the data directory, the test font, the GL window, then a timer primed
 * with long frames.
 */
#include "tests/ui/ui_window.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include "shell/frame_loop.h"
#include "shell/settings.h"

char uiTestFontName[] = "font640.fnt";

void UiWindowTest::SetUpTestSuite() {
    ASSERT_EQ(chdir(ORBALON_DATA_DIR), 0);
    appSettings.fontFile = uiTestFontName;
    GlWindowTest::SetUpTestSuite();
    ASSERT_TRUE(timerInit());
    for (int i = 0; i < 3; i++) {
        // Each wait passes 0.2 s, so frames read at their longest.
        SDL_Delay(210);
        updateFrameTime();
    }
}

void UiWindowTest::TearDownTestSuite() {
    timerShutdown();
    GlWindowTest::TearDownTestSuite();
}
