// The window the intro and menu tests draw in: the build's data directory, its settings and
// fonts for the window's width, the English texts and the skins, the frame timer; and the
// back buffer saved as a PNG artifact under the build directory for a person to look at.
#pragma once
#include <cstdint>
#include <string>

#include "screens/main_menu.h"
#include "tests/gl/gl_window.h"

// Enters Data/, reads the settings and the font for this width, the texts and the skins,
// opens the window and starts the timer.
bool openMenuTestWindow(int32_t width, int32_t height);
void closeMenuTestWindow();

template <int32_t Width, int32_t Height>
class MenuWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openMenuTestWindow(Width, Height)); }
    static void TearDownTestSuite() { closeMenuTestWindow(); }
    void SetUp() override { resetTestWindowState(); }
};

// Writes the back buffer to <build>/test-artifacts/main_menu/<name>.png.
void saveScreenshot(const std::string& name);

// Fills dir with links to every file of the built data but `missing`.
class ScratchDir;
bool linkDataExcept(const ScratchDir& dir, const std::string& missing);

// Where "Quit" is on the main page: its last item, whatever pages are added above it.
int32_t mainMenuQuitIndex();

// Chooses an item of a menu page as a press of Return on it would: selected, then its handler
// run. False when the page has no such item.
bool activateMenuItem(MainMenuPage page, int32_t index);

// Share of the window's pixels (sampled on a grid) that are not black.
float litShare(int32_t width, int32_t height);
