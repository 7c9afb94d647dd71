// The logo intro in a real window: it fades in from black, shows the sky band with the logo
// and the clouds and nothing outside the band at any window size, and an entry with a
// missing picture fails without leaving any picture loaded.
#include <SDL/SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "render/texture_table.h"
#include "screens/logo_intro.h"
#include "shell/frame_loop.h"
#include "shell/video.h"
#include "tests/main_menu/menu_window.h"
#include "tests/support/scratch_dir.h"

namespace {

// Frames of the longest measured length (0.2 s) until the intro has run `seconds`.
void runIntroFor(float seconds) {
    for (float t = 0.0f; t < seconds - 0.01f; t += 0.2f) {
        SDL_Delay(205);
        updateFrameTime();
        ASSERT_EQ(logoIntroUpdate(), ScreenId::logoIntro) << "t = " << t;
    }
}

bool rowIsBlack(int32_t y, int32_t width) {
    for (int32_t x = 0; x < width; x += 3)
        if (backBufferPixel(x, y) != 0) return false;
    return true;
}

template <int32_t Width, int32_t Height>
void checkTheBand(const char* size) {
    ASSERT_TRUE(logoIntroEnter());
    for (int i = 0; i < 3; i++) {  // frames measured at their longest from here on
        SDL_Delay(205);
        updateFrameTime();
    }
    logoIntroDraw();
    EXPECT_EQ(litShare(Width, Height), 0.0f) << size << ": the first frame is black";
    runIntroFor(6.0f);  // clouds are in the band and swing above and below it by now
    logoIntroDraw();
    saveScreenshot(std::string("intro_6s_") + size);
    const int32_t bandTop = Height * 190 / 480;
    const int32_t bandBottom = bandTop + Height * 100 / 480;
    int32_t litRows = 0;
    for (int32_t y = 0; y < Height; y++) {
        const bool black = rowIsBlack(y, Width);
        if (y < bandTop || y >= bandBottom) {
            EXPECT_TRUE(black) << size << ": row " << y << " lies outside the band";
        } else if (!black) {
            litRows++;
        }
    }
    EXPECT_EQ(litRows, bandBottom - bandTop) << size;
    // Left of the gliding logo the sky shows: blue above the pale horizon.
    const uint32_t sky = backBufferPixel(4, bandTop + 4);
    EXPECT_GT(int(sky & 0xFF), int(sky >> 16) + 60) << size << std::hex << " sky " << sky;
    logoIntroLeave();
}

class IntroPicture640 : public MenuWindowTest<640, 480> {};
class IntroPicture1024 : public MenuWindowTest<1024, 768> {};

TEST_F(IntroPicture640, FadesInAndShowsOnlyTheSkyBand) { checkTheBand<640, 480>("640x480"); }
TEST_F(IntroPicture1024, FadesInAndShowsOnlyTheSkyBand) { checkTheBand<1024, 768>("1024x768"); }

TEST_F(IntroPicture640, AMissingPictureFailsTheEntryAndLeavesNothingLoaded) {
    for (const char* file : {"Kelvane_big.png", "clouds128x128.png", "bluesky_16x128.png"}) {
        ScratchDir dir("orbalon-intro-entry");
        ASSERT_TRUE(linkDataExcept(dir, file));
        WorkingDirectory inside(dir.root());
        const int32_t before = textureSlotsInUse();
        EXPECT_FALSE(logoIntroEnter()) << file;
        EXPECT_EQ(textureSlotsInUse(), before) << file;
    }
}

}  // namespace
