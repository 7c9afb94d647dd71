// The frame loop with screens standing in for the real ones: switching, the fades through
// black between the menu and the game, quitting and the critical failure.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/wiring.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tests/gl/gl_window.h"

namespace {

// What the stand-in screens did, in order, as "<screen> <operation>" lines.
std::string journal;
int framesUntilLeavingIntro = 0;
ScreenId menuWants = ScreenId::mainMenu;

void note(const char* line) {
    journal += line;
    journal += '\n';
    std::fprintf(stderr, "%s\n", line);  // death tests read it from the dying process
}

const Screen intro = {
    [] {
        note("intro enter");
        return true;
    },
    [] { return --framesUntilLeavingIntro > 0 ? ScreenId::logoIntro : ScreenId::mainMenu; },
    nullptr,
    [] { note("intro leave"); },
};
const Screen menu = {
    [] {
        note("menu enter");
        return true;
    },
    [] {
        note("menu update");
        return menuWants;
    },
    nullptr,
    [] { note("menu leave"); },
};
const Screen game = {
    [] {
        note("game enter");
        return true;
    },
    [] { return ScreenId::game; },
    nullptr,
    [] { note("game leave"); },
};
const Screen failingGame = {
    [] {
        note("game enter");
        return false;
    },
    nullptr,
    nullptr,
    [] { note("game leave"); },
};

// The game's exit handler stops the timer and closes the window before the process ends. The
// tests whose program ends inside the frame loop do the same, so the process does not end with
// the timer's and the OpenGL driver's threads still running.
void closeWindowAtExit() {
    std::atexit([] {
        timerShutdown();
        closeTestWindow();
    });
}

class FrameLoopTest : public GlWindowTest<640, 480> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        wireLayers();  // as the game does: the critical message shows as the interface's
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        appSettings.delayms = 0;
        journal.clear();
        framesUntilLeavingIntro = 3;
        menuWants = ScreenId::mainMenu;
        registerScreen(ScreenId::logoIntro, intro);
        registerScreen(ScreenId::mainMenu, menu);
        registerScreen(ScreenId::game, game);
        ASSERT_TRUE(timerInit());
    }
    void TearDown() override { timerShutdown(); }

    // Runs frames until the current screen is `until` or the time is up; returns the frames run.
    static int runUntil(ScreenId until, double seconds) {
        int frames = 0;
        Uint32 end = SDL_GetTicks() + Uint32(seconds * 1000);
        while (currentScreen() != until && SDL_GetTicks() < end) {
            runOneFrame();
            frames++;
        }
        return frames;
    }
};

size_t countOf(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        count++;
    return count;
}

TEST_F(FrameLoopTest, TheIntroPassesToTheMenuAtOnceAndTheMenuFadesToTheGame) {
    frameLoopStart();
    EXPECT_EQ(currentScreen(), ScreenId::logoIntro);
    runUntil(ScreenId::mainMenu, 5);
    ASSERT_EQ(currentScreen(), ScreenId::mainMenu);
    EXPECT_EQ(journal, "intro enter\nintro leave\nmenu enter\n");

    // The menu asks for the game: it is still drawn, no longer updated, until the overlay
    // is black; then the game comes up under an overlay that clears.
    menuWants = ScreenId::game;
    runOneFrame();
    EXPECT_EQ(countOf(journal, "menu update"), 1u);
    EXPECT_FALSE(updateFade());  // the fade-out has just begun
    runUntil(ScreenId::game, 5);
    ASSERT_EQ(currentScreen(), ScreenId::game);
    EXPECT_EQ(countOf(journal, "menu update"), 1u);
    EXPECT_EQ(journal.substr(journal.find("menu update")), "menu update\nmenu leave\ngame enter\n");
    EXPECT_FALSE(updateFade());  // the fade-in has just begun
}

TEST_F(FrameLoopTest, WithoutScreensTheLoopClearsTheWindow) {
    for (ScreenId id : {ScreenId::logoIntro, ScreenId::mainMenu, ScreenId::game})
        registerScreen(id, Screen{});
    frameLoopStart();
    glClearColor(0, 0, 1, 1);
    for (int i = 0; i < 3; i++) {
        beginPicture2D(640, 480);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 0, 0);
        glRecti(0, 0, 640, 480);
        runOneFrame();
        EXPECT_EQ(frontBufferPixel(5, 5), 0x0000FFu) << "frame " << i;
    }
    EXPECT_EQ(currentScreen(), ScreenId::logoIntro);
    EXPECT_TRUE(journal.empty());
}

// ---- the frame behind a request ----

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, black = 0x000000;

void fillWindow(float r, float g, float b) {
    beginPicture2D(640, 480);
    glDisable(GL_TEXTURE_2D);
    glColor3f(r, g, b);
    glRecti(0, 0, 640, 480);
}

// What a request would freeze behind it now, on a back buffer filled green beforehand.
uint32_t pixelBehindARequest() {
    fillWindow(0, 1, 0);
    drawFrameWithoutPointer();
    return backBufferPixel(5, 5);
}

uint32_t seenWhileEnteringTheGame = green;
const Screen redIntro = {nullptr, nullptr, [] { fillWindow(1, 0, 0); }, nullptr};
// A failing enter shows the critical message from inside the switch, as this one looks.
const Screen gameThatLooksBehind = {[] {
                                        seenWhileEnteringTheGame = pixelBehindARequest();
                                        return true;
                                    },
                                    nullptr, nullptr, nullptr};

TEST_F(FrameLoopTest, BehindARequestAScreenIsDrawnOnlyWhileItIsEntered) {
    registerScreen(ScreenId::logoIntro, redIntro);
    registerScreen(ScreenId::game, gameThatLooksBehind);
    EXPECT_EQ(pixelBehindARequest(), black) << "before the first screen";
    switchScreen(ScreenId::none, ScreenId::logoIntro);
    EXPECT_EQ(pixelBehindARequest(), red) << "the intro";
    switchScreen(ScreenId::logoIntro, ScreenId::game);
    EXPECT_EQ(seenWhileEnteringTheGame, black) << "the intro, left, while the game is entered";
    switchScreen(ScreenId::game, ScreenId::none);
    EXPECT_EQ(pixelBehindARequest(), black) << "after the last screen";
}

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Tests whose program ends inside the frame loop (a suite name ending in ExitTest: the test
// command runs these without the leak check at exit, which breaks down in such children).
using FrameLoopExitTest = FrameLoopTest;

TEST_F(FrameLoopExitTest, ClosingTheWindowDuringTheIntroQuitsAtOnce) {
    EXPECT_EXIT(
        {
            closeWindowAtExit();
            frameLoopStart();
            pushQuit();
            runOneFrame();
        },
        testing::ExitedWithCode(0), "intro enter\nintro leave\n");
}

// A game that must not start ends the program with status 3 if it is entered.
const Screen forbiddenGame = {[]() -> bool { std::_Exit(3); }, nullptr, nullptr, nullptr};

TEST_F(FrameLoopExitTest, ClosingTheWindowDuringAFadeOutQuitsAfterTheFade) {
    registerScreen(ScreenId::game, forbiddenGame);
    EXPECT_EXIT(
        {
            closeWindowAtExit();
            frameLoopStart();
            runUntil(ScreenId::mainMenu, 5);
            menuWants = ScreenId::game;
            runOneFrame();
            Uint32 asked = SDL_GetTicks();
            pushQuit();
            runUntil(ScreenId::game, 5);
            // Not reached: the program ends when the fade is over, without the game.
            std::fprintf(stderr, "still running after %u ms\n", SDL_GetTicks() - asked);
        },
        testing::ExitedWithCode(0), "menu update\nmenu leave\n");
}

TEST_F(FrameLoopExitTest, AScreenThatCannotBeEnteredEndsTheProgramWithTheCriticalMessage) {
    // No dialog program can be found: the message goes to standard error.
    setenv("PATH", "/nonexistent", 1);
    registerScreen(ScreenId::game, failingGame);
    EXPECT_EXIT(
        {
            closeWindowAtExit();
            switchScreen(ScreenId::none, ScreenId::game);
        },
        testing::ExitedWithCode(10),
        "game enter\nOrbalon\nCritical failure.\nPlease try again after a reboot,\n"
        "or reinstall the game.\n");
}

}  // namespace
