// Modal requests in a real window, answered with real key presses sent to the X display by
// xdotool, as a player would press them.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/draw2d.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tests/ui/ui_window.h"
#include "ui/request.h"

namespace {

constexpr unsigned hungRequestSeconds = 30;  // a request nobody answers ends the test program

// Runs xdotool with these arguments in the background after a short pause, so that the keys
// arrive while the request's loop runs.
void xdotoolLater(const std::string& arguments) {
    const std::string command = "(sleep 0.3; xdotool " + arguments + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Keys held long enough for the loop, which samples the keyboard every 10 ms, to see them.
std::string keys(std::initializer_list<const char*> names) {
    std::string arguments;
    for (const char* name : names)
        arguments += std::string("keydown ") + name + " sleep 0.08 keyup " + name + " sleep 0.08 ";
    return arguments;
}

class RequestWindowTest : public UiWindowTest {
protected:
    static void SetUpTestSuite() {
        UiWindowTest::SetUpTestSuite();
        // Keys go to the window under the pointer: there is no window manager to focus it.
        SDL_WarpMouse(320, 20);
        SDL_Delay(100);
        inputUpdate();
    }
    void SetUp() override {
        UiWindowTest::SetUp();
        alarm(hungRequestSeconds);
    }
    void TearDown() override { alarm(0); }
};

TEST_F(RequestWindowTest, KeysPickTheAnswer) {
    struct {
        const char* name;
        std::vector<const char*> options;
        std::string keys;
        int32_t answer;
    } cases[] = {
        {"a message: Return on its one button", {}, keys({"Return"}), 0},
        {"Return on the first option", {"Yes", "Maybe"}, keys({"Return"}), 1},
        {"down to the second", {"Yes", "Maybe"}, keys({"Down", "Return"}), 2},
        {"up from the first wraps to cancel", {"Yes", "Maybe"}, keys({"Up", "Return"}), 0},
        {"Escape with an option selected", {"Yes", "Maybe"}, keys({"Escape"}), 0},
        {"options past seven are left out",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         keys({"Up", "Up", "Return"}),
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xdotoolLater(c.keys);
        int32_t answer = -1;
        switch (c.options.size()) {
            case 0: answer = requestShow("Are you sure?\nReally?", "Cancel"); break;
            case 2:
                answer = requestShow("Are you sure?", "Cancel", {c.options[0], c.options[1]});
                break;
            default:
                answer = requestShow(
                    "Pick one", "Cancel",
                    {c.options[0], c.options[1], c.options[2], c.options[3], c.options[4],
                     c.options[5], c.options[6], c.options[7], c.options[8]});
        }
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(RequestWindowTest, TheKeyThatOpenedTheRequestDoesNotAnswerIt) {
    ASSERT_EQ(std::system("xdotool keydown Return"), 0);
    for (int i = 0; i < 20 && !isDown(InputCode::activate); i++) {
        SDL_Delay(20);
        inputUpdate();
    }
    ASSERT_TRUE(isDown(InputCode::activate));
    xdotoolLater("keyup Return sleep 0.3 " + keys({"Escape"}));
    EXPECT_EQ(requestShow("Start a new game?", "No", {"Yes"}), 0);
}

TEST_F(RequestWindowTest, AfterTheAnswerTheBackBufferHoldsTheFrameAsItWas) {
    TestPicture picture = makePicture(640, 480, [](int32_t x, int32_t y) {
        return uint32_t(x & 255) << 24 | uint32_t(y & 255) << 16 | 0x8000FF;
    });
    TextureHandle background = loadTiledImage(writeTestPng(picture, "frame.png").c_str(), GL_RGB);
    ASSERT_NE(background, 0u);
    beginPicture2D(640, 480);
    drawTiledImage(background);
    const std::vector<uint8_t> frame = readBackBuffer(0, 0, 640, 480);
    xdotoolLater(keys({"Escape"}));
    EXPECT_EQ(requestShow("Paused", "Continue"), 0);
    EXPECT_EQ(readBackBuffer(0, 0, 640, 480), frame);
    releaseTiledImage(background);
}

TEST_F(RequestWindowTest, AMessageShowsInTheWindowWhileItIsOpen) {
    xdotoolLater(keys({"Return"}));
    // Without a dialog program the system's box would write to standard error.
    const std::string path = getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    testing::internal::CaptureStderr();
    messageShow("The computer is thinking.");
    const std::string systemBox = testing::internal::GetCapturedStderr();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(systemBox, "");
}

TEST_F(RequestWindowTest, NothingToShowAnswersAtOnce) {
    EXPECT_EQ(requestShow(nullptr, "Cancel", {"Yes"}), 0);
}

}  // namespace
