// Modal requests in a real window, answered with real key presses sent to the X
// display by xdotool, as a player would press them.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "render/draw2d.h"
#include "render/font.h"
#include "shell/cursor.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/video.h"
#include "tests/font/font_file.h"
#include "tests/ui/ui_window.h"
#include "ui/menu.h"
#include "ui/request.h"

namespace {

constexpr unsigned hungRequestSeconds = 30;  // a request nobody answers ends the test program

// Runs xdotool with these arguments in the background after a pause, so that the keys arrive
// while the request's loop runs. The pause is long: the first request of a test program takes
// a while to start on a busy machine (its font, the frozen picture), and a key pressed and
// released before the loop's first frame is never seen.
void xdotoolLater(const std::string& arguments) {
    const std::string command = "(sleep 1; xdotool " + arguments + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Keys held long enough for the loop, which samples the keyboard every 10 ms,
// to see them.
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
        // Keys go to the window under the pointer: there is no window manager to
        // focus it.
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

// Presses a key or button with xdotool and keeps it down until the input sees it held, as it
// is in the frame in which a screen opens a request.
void holdDown(const std::string& press, InputCode code) {
    ASSERT_EQ(std::system(("xdotool " + press).c_str()), 0);
    for (int i = 0; i < 50 && !isDown(code); i++) {
        SDL_Delay(20);
        inputUpdate();
    }
    ASSERT_TRUE(isDown(code));
}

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

// A question that would lose something answers no unless the player goes to yes: Return on
// the button selected at first, and Escape, say no.
TEST_F(RequestWindowTest, AQuestionAnswersNoUnlessYesIsChosen) {
    Menu* menu = requestBuildQuestion("Clear the records?", "Yes", "No");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menuItemAt(menu, menu->selected), nullptr);
    EXPECT_STREQ(menuItemAt(menu, menu->selected)->text, "No");
    menuDestroy(menu);
    struct {
        const char* name;
        std::string keys;
        bool yes;
    } cases[] = {
        {"Return at once", keys({"Return"}), false},
        {"Escape", keys({"Escape"}), false},
        {"up to yes", keys({"Up", "Return"}), true},
        {"up to yes, then Escape", keys({"Up", "Escape"}), false},
        {"down wraps past the message to yes", keys({"Down", "Return"}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xdotoolLater(c.keys);
        EXPECT_EQ(requestAsk("Clear the records?", "Yes", "No"), c.yes);
    }
}

TEST_F(RequestWindowTest, TheKeyThatOpenedTheRequestDoesNotAnswerIt) {
    holdDown("keydown Return", InputCode::activate);
    xdotoolLater("keyup Return sleep 0.3 " + keys({"Escape"}));
    EXPECT_EQ(requestShow("Start a new game?", "No", {"Yes"}), 0);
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

// ---- the mouse ----

// The height of one line of the request's font.
int32_t requestLineHeight() {
    BitmapFont* font = loadFont(uiTestFontName);
    int32_t height = 0;
    setTextStyle({textFont(font)});
    getFontMetrics({{FontMetricCode::fullHeight, &height}});
    releaseFont(font);
    return height;
}

// Puts the pointer at (x, y) of the window and waits until the input has seen
// it there.
void pointAt(int32_t x, int32_t y) {
    SDL_WarpMouse(Uint16(x), Uint16(y));
    for (int i = 0; i < 100 && (mouseX() != uint32_t(x) || mouseY() != uint32_t(y)); i++) {
        SDL_Delay(10);
        inputUpdate();
    }
    ASSERT_EQ(mouseX(), uint32_t(x));
    ASSERT_EQ(mouseY(), uint32_t(y));
}

const char* const clickMe = "Click the answer";

// The panel is centred: with its line and three buttons of one height each,
// "Yes" lies just above the middle of the window, "Maybe" just below and "No"
// under that.
int32_t askAfterPointingAt(int32_t lines, const std::string& events) {
    const int32_t line = requestLineHeight();
    pointAt(320, 240 + lines * line + line / 2);
    xdotoolLater(events);
    return requestShow(clickMe, "No", {"Yes", "Maybe"});
}

const std::string click = "mousedown 1 sleep 0.08 mouseup 1";

TEST_F(RequestWindowTest, AClickOnAButtonAnswersWithIt) {
    struct {
        const char* name;
        int32_t lines;  // from the middle of the window to the line clicked
        int32_t answer;
    } cases[] = {
        {"Yes", -1, 1},
        {"Maybe", 0, 2},
        {"No", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askAfterPointingAt(c.lines, click), c.answer);
    }
}

TEST_F(RequestWindowTest, AClickOnTheMessageAnswersNothing) {
    // The message line lies above "Yes". The click there leaves nothing selected,
    // so two presses of Down go from the top to "Yes" and then "Maybe".
    EXPECT_EQ(askAfterPointingAt(-2, click + " sleep 0.2 " + keys({"Down", "Down", "Return"})), 2);
}

TEST_F(RequestWindowTest, TheHeldClickThatOpenedTheRequestDoesNotAnswerIt) {
    const int32_t line = requestLineHeight();
    pointAt(320, 240 - line / 2);  // over "Yes"
    holdDown("mousedown 1", InputCode::leftButton);
    xdotoolLater("mouseup 1 sleep 0.3 " + keys({"Escape"}));
    EXPECT_EQ(requestShow(clickMe, "No", {"Yes", "Maybe"}), 0);
}

// ---- the picture behind a request ----

// The screen the requests stand over: the frame loop's current screen, here a stand-in for the
// logo intro that draws a picture of gradients.
TextureHandle screenPicture = 0;
void drawScreenPicture() {
    beginPicture2D(640, 480);
    drawTiledImage(screenPicture);
}

class RequestBackdropTest : public RequestWindowTest {
protected:
    void SetUp() override {
        RequestWindowTest::SetUp();
        TestPicture picture = makePicture(640, 480, [](int32_t x, int32_t y) {
            return uint32_t(x & 255) << 24 | uint32_t(y & 255) << 16 | 0x8000FF;
        });
        screenPicture = loadTiledImage(writeTestPng(picture, "screen.png").c_str(), GL_RGB);
        ASSERT_NE(screenPicture, 0u);
        registerScreen(ScreenId::logoIntro, {nullptr, nullptr, drawScreenPicture, nullptr});
        switchScreen(ScreenId::none, ScreenId::logoIntro);
        drawScreenPicture();
        screen = readBackBuffer(0, 0, 640, 480);
    }
    void TearDown() override {
        switchScreen(ScreenId::logoIntro, ScreenId::none);
        registerScreen(ScreenId::logoIntro, {});
        releaseTiledImage(screenPicture);
        RequestWindowTest::TearDown();
    }

    // How many pixels of the back buffer differ from the screen drawn alone. After an answer
    // the back buffer holds the request's frozen picture, undarkened.
    int32_t pixelsUnlikeTheScreen() const {
        const std::vector<uint8_t> now = readBackBuffer(0, 0, 640, 480);
        int32_t unlike = 0;
        for (size_t i = 0; i < now.size(); i += 3)
            unlike += std::equal(&now[i], &now[i] + 3, &screen[i]) ? 0 : 1;
        return unlike;
    }

    std::vector<uint8_t> screen;
};

// The new window must be there before the next key, which goes to the window under the pointer.
const std::string afterModeChange = "sleep 2 ";

TEST_F(RequestBackdropTest, TheFrozenPictureIsTheScreenBehindEvenAfterAModeChange) {
    struct {
        const char* name;
        std::string keys;
    } cases[] = {
        {"answered at once", keys({"Escape"})},
        // Each mode change opens a new OpenGL context, without the picture taken in the old.
        {"after a switch to full screen",
         keys({"alt+Return"}) + afterModeChange + keys({"Escape"})},
        {"after switching back", keys({"alt+Return"}) + afterModeChange + keys({"Escape"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xdotoolLater(c.keys);
        EXPECT_EQ(requestShow("Paused", "Continue"), 0);
        EXPECT_EQ(pixelsUnlikeTheScreen(), 0);
    }
}

// Help turns its pages with the pointer on the first page's OK, low down on the long first
// panel; the second page, a short panel, must show the screen there, not a piece of the first.
TEST_F(RequestBackdropTest, TheNextPageShowsTheScreenWhereThePreviousPageWas) {
    const char* firstPage = "Page one\n.\n.\n.\n.\n.\n.\n.\nThe end of page one";
    Menu* first = requestBuildMenu(firstPage, "OK");
    ASSERT_NE(first, nullptr);
    const MenuItem* ok = menuItemAt(first, menuItemCount(first) - 1);
    const int32_t okX = ok->x + ok->width / 2, okY = ok->y + ok->height / 2;
    menuDestroy(first);
    ASSERT_GT(okY, 240 + 2 * requestLineHeight()) << "the OK lies below the second page";
    ASSERT_TRUE(cursorLoad());
    pointAt(okX, okY);
    xdotoolLater(click + " sleep 1 " + keys({"Escape"}));
    EXPECT_EQ(requestShow(firstPage, "OK"), 0);
    EXPECT_EQ(requestShow("Page two", "OK"), 0);
    EXPECT_EQ(pixelsUnlikeTheScreen(), 0);
    cursorFree();
}

// ---- requests whose text cannot be shown ----

// Whether an Escape sent by xdotool reaches this test's own input: a request
// loop that ran meanwhile would have taken it as its answer. Waits for the
// key's release as well.
bool escapeReachesTheCaller() {
    bool seen = false;
    for (int i = 0; i < 300 && !seen; i++) {
        SDL_Delay(10);
        inputUpdate();
        seen = wasPressed(InputCode::escape);  // not if a request loop has taken it
    }
    for (int i = 0; i < 300 && isDown(InputCode::escape); i++) {
        SDL_Delay(10);
        inputUpdate();
    }
    return seen;
}

// Font files the request cannot draw with, in the test's scratch directory.
std::string writeScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = scratchDirectory() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}
std::string shortFont() {
    std::vector<uint8_t> bytes = encodeFontFile(blockFont());
    bytes.resize(bytes.size() - 1);
    const std::string path = writeScratch("short.fnt", bytes);
    writeTestPng(makePicture(64, 64, [](int32_t, int32_t) { return 0xFFFFFFFFu; }),
                 "short.fnt.png");
    return path;
}
std::string fontWithoutPage() { return writeScratch("pageless.fnt", encodeFontFile(blockFont())); }

struct UnusableFontCase {
    const char* name;
    std::string (*fontFile)();
};
const UnusableFontCase unusableFonts[] = {
    {"no font file", [] { return std::string("no such font.fnt"); }},
    {"a font file one byte short", shortFont},
    {"a font without its page", fontWithoutPage},
};

// The font of requests is the game's menu font: for the length of one test,
// another one.
class RequestFont {
public:
    explicit RequestFont(const std::string& file) : name(file) {
        appSettings.fontFile = name.data();
    }
    ~RequestFont() { appSettings.fontFile = uiTestFontName; }

private:
    std::string name;
};

TEST_F(RequestWindowTest, ARequestWhoseFontCannotBeUsedAnswersAtOnceShowingNothing) {
    for (const UnusableFontCase& c : unusableFonts) {
        SCOPED_TRACE(c.name);
        RequestFont font(c.fontFile());
        xdotoolLater(keys({"Escape"}));
        EXPECT_EQ(requestShow("Start a new game?", "No", {"Yes"}), 0);
        EXPECT_TRUE(escapeReachesTheCaller()) << "a request ran without a font to show it";
    }
}

// Refuses the one allocation of this size: the copy of the cancel button's
// text.
constexpr const char* unusualCancel = "No, and do not ask again today";
bool refuseCancelCopy(size_t bytes) { return bytes == std::strlen(unusualCancel) + 1; }

TEST_F(RequestWindowTest, ARequestWhoseButtonTextCannotBeCopiedAnswersAtOnce) {
    xdotoolLater(keys({"Escape"}));
    memorySetRefusal(refuseCancelCopy);
    const int32_t answer = requestShow("Start a new game?", unusualCancel, {"Yes"});
    memorySetRefusal(nullptr);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(escapeReachesTheCaller()) << "a request ran with a button that shows nothing";
}

TEST_F(RequestWindowTest, AMessageTheWindowCannotShowGoesToTheSystemBox) {
    const char* text =
        "Critical failure.\nPlease try again after a reboot,\nor "
        "reinstall the game.";
    for (const UnusableFontCase& c : unusableFonts) {
        SCOPED_TRACE(c.name);
        RequestFont font(c.fontFile());
        xdotoolLater(keys({"Escape"}));  // answers an invisible request, should one run
        // Without a dialog program the system's box writes to standard error.
        const std::string path = getenv("PATH");
        setenv("PATH", "/nonexistent", 1);
        testing::internal::CaptureStderr();
        messageShow(text);
        const std::string systemBox = testing::internal::GetCapturedStderr();
        setenv("PATH", path.c_str(), 1);
        EXPECT_NE(systemBox.find(text), std::string::npos) << systemBox;
        escapeReachesTheCaller();
    }
}

// ---- closing the window inside a request ----

// Screens standing in for the real ones: the menu asks one question, and the
// window is closed while it is shown. What happens is written to standard
// error, where the death test reads it.
const Screen quickIntro = {nullptr, [] { return ScreenId::mainMenu; }, nullptr, nullptr};
const Screen askingMenu = {
    nullptr,
    [] {
        static bool asked = false;
        if (!asked) {
            asked = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);  // the window's close button, pressed while the
                                   // request shows
            std::fprintf(stderr, "answer %d\n", int(requestShow("Quit the game?", "No", {"Yes"})));
        }
        return ScreenId::mainMenu;
    },
    nullptr,
    [] { std::fprintf(stderr, "menu leave\n"); },
};

// Suites named ...ExitTest end their program inside the test.
using RequestExitTest = RequestWindowTest;

TEST_F(RequestExitTest, ClosingTheWindowInsideARequestAnswersItAndThenQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    appSettings.delayms = 0;
    registerScreen(ScreenId::logoIntro, quickIntro);
    registerScreen(ScreenId::mainMenu, askingMenu);
    EXPECT_EXIT(
        {
            std::atexit([] {
                timerShutdown();
                closeTestWindow();
            });
            xdotoolLater(keys({"Escape"}));  // answers the request should the close be lost
            frameLoopStart();
            for (Uint32 end = SDL_GetTicks() + 5000; SDL_GetTicks() < end;) runOneFrame();
            std::fprintf(stderr, "still running\n");  // not reached: the close quits
        },
        testing::ExitedWithCode(0), "answer 0\nmenu leave\n");
}

}  // namespace
