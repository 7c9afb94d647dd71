// The switch from the logo intro to the main menu with the real frame loop, the real screens
// and the mixer open (SDL's dummy audio device unless the run chooses another): the frames
// around the switch are timed and printed, and a frame long enough to be a freeze fails.
// The mixer holds the main thread while a fading piece finishes before it starts the next,
// which is what a fade begun in the intro's leave would cost the menu's first frame.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "audio/audio.h"
#include "screens/logo_intro.h"
#include "screens/main_menu.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "shell/window_sizes.h"
#include "tests/main_menu/menu_window.h"
#include "ui/menu.h"

namespace {

using Clock = std::chrono::steady_clock;
// A frame of a busy machine's software renderer may take a few hundred milliseconds; waiting
// for a fade takes the whole second of the fade.
constexpr double freezeMs = 900.0;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A program that ends inside the loop (the menu's "quit") must not pass for a finished test.
bool endingExpected = false;
void failIfTheGameEnds() {
    std::atexit([] {
        if (endingExpected) return;
        std::fprintf(stderr, "the program ended inside the frame loop\n");
        std::_Exit(1);
    });
}

struct SwitchTiming {
    int switchFrame = -1;  // the frame in which the menu was entered
    std::vector<double> frames;
    double longest() const { return longestFrom(0, int(frames.size())); }
    // The switch's own frame and the two after it, where the menu starts its music.
    double longestAtTheSwitch() const { return longestFrom(switchFrame, switchFrame + 3); }
    double longestFrom(int first, int end) const {
        double most = 0;
        for (int i = std::max(0, first); i < std::min(end, int(frames.size())); i++)
            most = std::max(most, frames[size_t(i)]);
        return most;
    }
};

// Runs frames until the menu has been up for menuFrames frames, or the time is up.
SwitchTiming runThroughTheSwitch(int menuFrames, double seconds) {
    SwitchTiming timing;
    const Clock::time_point start = Clock::now();
    while (msSince(start) < seconds * 1000.0) {
        const Clock::time_point frameStart = Clock::now();
        runOneFrame();
        timing.frames.push_back(msSince(frameStart));
        if (timing.switchFrame < 0 && currentScreen() == ScreenId::mainMenu)
            timing.switchFrame = int(timing.frames.size()) - 1;
        if (timing.switchFrame >= 0 && int(timing.frames.size()) > timing.switchFrame + menuFrames)
            break;
    }
    return timing;
}

void printAroundTheSwitch(const char* what, const SwitchTiming& t) {
    std::printf("%s: %zu frames, longest %.1f ms; around the switch:", what, t.frames.size(),
                t.longest());
    for (int i = std::max(0, t.switchFrame - 3);
         i < std::min(int(t.frames.size()), t.switchFrame + 4); i++)
        std::printf(" %s%.1f", i == t.switchFrame ? "*" : "", t.frames[i]);
    std::printf(" ms\n");
}

struct Size {
    int32_t width, height;
};

class IntroSwitchTest : public MenuWindowTest<640, 480> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        MenuWindowTest::SetUpTestSuite();
        wireLayers();  // as the game does: the audio plays the skin's files
        audioOpen();
        registerLogoIntroScreen();
        registerMainMenuScreen();
        registerScreen(ScreenId::game, Screen{});
        failIfTheGameEnds();
    }
    static void TearDownTestSuite() {
        switchScreen(currentScreen(), ScreenId::none);
        audioClose();
        MenuWindowTest::TearDownTestSuite();
        endingExpected = true;
    }
};

TEST_F(IntroSwitchTest, TheIntroEndingByItselfHandsOverToTheMenuWithoutAFreeze) {
    frameLoopStart();
    const SwitchTiming t = runThroughTheSwitch(60, 20.0);
    ASSERT_GE(t.switchFrame, 0) << "the menu never came";
    printAroundTheSwitch("intro ending by itself", t);
    EXPECT_LT(t.longestAtTheSwitch(), freezeMs);
}

// Where the menu's "quit" item will be, learnt from a visit of the menu.
void quitItemCentre(int32_t* x, int32_t* y) {
    ASSERT_TRUE(mainMenuEnter());
    const MenuItem* quit = menuItemAt(mainMenuPageMenu(MainMenuPage::main), mainMenuQuitIndex());
    ASSERT_NE(quit, nullptr);
    *x = quit->x + quit->width / 2;
    *y = quit->y + quit->height / 2;
    mainMenuLeave();
}

// The player clicks on the spot where "quit" will show and keeps the button down: the intro
// ends, the music stops without a fade to wait for, and the click opens nothing.
TEST_F(IntroSwitchTest, AClickEndsTheIntroWithoutAFreezeAndOpensNothingInTheMenu) {
    int32_t x = 0, y = 0;
    quitItemCentre(&x, &y);
    const std::string click =
        "(sleep 1.5; w=$(xdotool search --name '^Orbalon by Kelvane$' | head -n 1); "
        "xdotool mousemove --window \"$w\" " +
        std::to_string(x) + " " + std::to_string(y) +
        " mousedown 1 sleep 1.5 mouseup 1) >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(click.c_str()), 0);
    frameLoopStart();
    const SwitchTiming t = runThroughTheSwitch(150, 8.0);
    ASSERT_GE(t.switchFrame, 0) << "the click did not end the intro";
    printAroundTheSwitch("intro ended by a click", t);
    EXPECT_LT(t.longestAtTheSwitch(), freezeMs);
    // The button has been let go by now, and the menu still shows its main page.
    EXPECT_EQ(currentScreen(), ScreenId::mainMenu);
    EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::main);
}

// The window manager gives the window a new size, as when the player drags its edge: the menu
// lays itself out again for it with every picture still there, and the preferences keep it.
TEST_F(IntroSwitchTest, AResizedWindowShowsTheMenuLaidOutAgainWithItsPictures) {
    frameLoopStart();
    ASSERT_GE(runThroughTheSwitch(10, 20.0).switchFrame, 0) << "the menu never came";
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string resize = "xdotool search --name '^Orbalon by Kelvane$' windowsize " +
                                   std::to_string(size.width) + " " + std::to_string(size.height) +
                                   " >/dev/null 2>&1";
        ASSERT_EQ(std::system(resize.c_str()), 0);
        const Clock::time_point start = Clock::now();
        while (screenWidth() != size.width && msSince(start) < 10000.0) runOneFrame();
        ASSERT_EQ(screenWidth(), size.width) << "the window never took its new size";
        ASSERT_EQ(screenHeight(), size.height);
        runOneFrame();
        EXPECT_EQ(appSettings.windowWidth, size.width);
        EXPECT_EQ(appSettings.windowHeight, size.height);
        const Menu* page = mainMenuPageMenu(MainMenuPage::main);
        EXPECT_EQ(page->areaWidth, size.width);
        EXPECT_EQ(page->areaHeight, size.height);
        EXPECT_GE(page->left, 0);
        EXPECT_LE(page->left + page->width, size.width);
        EXPECT_LE(page->top + page->height, size.height);
        drawFrameWithoutPointer();
        EXPECT_GT(litShare(size.width, size.height), 0.9f) << "the pictures are gone";
        saveScreenshot("resized_" + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
}

// Activates an item of a page of the menu, as a click or Return on it does.
// The menu's page fills the window shown, its pictures still there.
void expectLaidOutFor(int32_t width, int32_t height) {
    const Menu* page = mainMenuPageMenu(MainMenuPage::options);
    EXPECT_EQ(page->areaWidth, width);
    EXPECT_EQ(page->areaHeight, height);
    EXPECT_LE(page->left + page->width, width);
    EXPECT_LE(page->top + page->height, height);
    drawFrameWithoutPointer();
    EXPECT_GT(litShare(width, height), 0.9f) << "the pictures are gone";
}

// The menu through the real loop, on its options page, with the desktop made 1280 x 1024
// whatever the test's display is.
void showOptionsOnADesktopOf1280By1024() {
    frameLoopStart();
    ASSERT_GE(runThroughTheSwitch(10, 20.0).switchFrame, 0) << "the menu never came";
    setDesktopSize({1280, 1024});
    ASSERT_TRUE(activateMenuItem(MainMenuPage::main, 2));
}

// A size chosen on the options page: the window takes it at once, and the next frame shows
// the menu laid out again for it, on the page the player was on (the desktop is made
// 1280 x 1024 here, so 1600 x 900 and larger are not offered).
TEST_F(IntroSwitchTest, ASizeChosenOnTheOptionsPageLaysTheMenuOutAgain) {
    ASSERT_NO_FATAL_FAILURE(showOptionsOnADesktopOf1280By1024());
    constexpr int32_t windowSizeItem = 10;
    for (const Size size :
         {Size{800, 600}, Size{1024, 768}, Size{1280, 720}, Size{1280, 960}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_TRUE(activateMenuItem(MainMenuPage::options, windowSizeItem));
        ASSERT_EQ(screenWidth(), size.width);
        ASSERT_EQ(screenHeight(), size.height);
        runOneFrame();
        EXPECT_EQ(mainMenuCurrentPage(), MainMenuPage::options);
        EXPECT_EQ(mainMenuPageMenu(MainMenuPage::options)->selected, windowSizeItem);
        expectLaidOutFor(size.width, size.height);
        saveScreenshot("options_size_" + std::to_string(size.width) + "x" +
                       std::to_string(size.height));
    }
    setDesktopSize({0, 0});
}

// Full screen from the options page shows the desktop's size (1280 x 1024, the test's
// display), not the window's stretched, with the menu laid out for it; back in the window,
// the window's own size returns. A display that refuses full screen leaves the window.
TEST_F(IntroSwitchTest, FullScreenShowsTheDesktopsSizeAndTheWindowComesBack) {
    ASSERT_NO_FATAL_FAILURE(showOptionsOnADesktopOf1280By1024());
    constexpr int32_t fullScreenItem = 1;
    ASSERT_TRUE(activateMenuItem(MainMenuPage::options, fullScreenItem));
    if (!isFullScreen()) {
        setDesktopSize({0, 0});
        GTEST_SKIP() << "this display refused full screen";
    }
    EXPECT_EQ(screenWidth(), 1280);
    EXPECT_EQ(screenHeight(), 1024);
    EXPECT_EQ(windowedWidth(), 640);
    runOneFrame();
    expectLaidOutFor(1280, 1024);
    saveScreenshot("options_full_screen_1280x1024");
    ASSERT_TRUE(activateMenuItem(MainMenuPage::options, fullScreenItem));
    EXPECT_FALSE(isFullScreen());
    EXPECT_EQ(screenWidth(), 640);
    EXPECT_EQ(screenHeight(), 480);
    runOneFrame();
    expectLaidOutFor(640, 480);
    EXPECT_EQ(appSettings.windowWidth, 640);
    EXPECT_EQ(appSettings.windowHeight, 480);
    setDesktopSize({0, 0});
}

// What the other order would cost: a piece started while the last one fades out.
TEST_F(IntroSwitchTest, FigureStartingAPieceWhileTheLastOneFadesOut) {
    playMusic(musicLogo);
    SDL_Delay(300);
    fadeOutMusic();
    const Clock::time_point start = Clock::now();
    playMusic(musicMenu);
    std::printf("starting the menu's music during the logo music's fade-out took %.1f ms\n",
                msSince(start));
}

}  // namespace
