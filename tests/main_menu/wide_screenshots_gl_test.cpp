// The main menu and a game under way in wide windows, 1280 x 720 and 1920 x 1080, in every
// skin, drawn by the real screens: kept as pictures under
// <build>/test-artifacts/main_menu/wide/ for people to look at (the README's wide picture is
// made from one), and each checked to fill its window. The display is made large enough for
// the largest window (tests/CMakeLists.txt).
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/board_scene.h"
#include "game/game_screen.h"
#include "scene/mesh.h"
#include "screens/main_menu.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "tests/main_menu/menu_window.h"
#include "tests/support/scratch_dir.h"
#include "tools/datagen/common/image_file.h"

namespace {

const char* const kSkinNames[] = {"garden", "winter", "plain", "contrast"};

// Share of the window's pixels that are not black, and the picture kept under the name.
float keepPicture(const std::string& name) {
    const int32_t w = screenWidth(), h = screenHeight();
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, w, h);
    RgbaImage image(w, h);
    size_t lit = 0;
    for (size_t i = 0; i < size_t(w) * h; i++) {
        for (int c = 0; c < 3; c++) image.pixels[i * 4 + c] = rgb[i * 3 + c];
        image.pixels[i * 4 + 3] = 255;
        if (rgb[i * 3] | rgb[i * 3 + 1] | rgb[i * 3 + 2]) lit++;
    }
    const std::string folder = std::string(ORBALON_ARTIFACT_DIR) + "/wide";
    mkdir(ORBALON_ARTIFACT_DIR, 0755);
    mkdir(folder.c_str(), 0755);
    writePng(folder + "/" + name + ".png", image, kPngQuickest);
    return float(lit) / float(size_t(w) * h);
}

// Frames measured at their longest (0.2 s), so that animations move on without waiting.
void longFrames(int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        SDL_Delay(210);
        updateFrameTime();
    }
}

// Player 1 has a line of three on the front row, player 2 blocks beside it, and a few spheres
// stand higher up, so the picture shows stacks and both colours.
void dropSomeSpheres() {
    const struct {
        int32_t player, x, y;
    } drops[] = {{1, 0, 0}, {2, 0, 1}, {1, 1, 0}, {2, 1, 1},
                 {1, 2, 0}, {2, 3, 0}, {1, 1, 1}, {2, 2, 2}};
    for (const auto& d : drops) sceneDrop(d.player, d.x, d.y);
    for (double done = 0; done < 30.0; done += frameTime()) sceneUpdate(0, false);  // 3 s a sphere
}

template <int32_t Width, int32_t Height>
class WideWindow : public MenuWindowTest<Width, Height> {
protected:
    static void SetUpTestSuite() {
        MenuWindowTest<Width, Height>::SetUpTestSuite();
        // The games record themselves in a folder of their own, not in the build's Data.
        static ScratchDir data("orbalon-wide");
        linkEveryDataFile(ORBALON_DATA_DIR, data.root());
        ASSERT_EQ(chdir(data.root().c_str()), 0);
        ASSERT_TRUE(initMeshList());
        appSettings.autohelp = 100;  // no first-time help over the game
        longFrames(3);
    }
    static void TearDownTestSuite() {
        releaseAllMeshes();
        MenuWindowTest<Width, Height>::TearDownTestSuite();
    }

    void photographEverySkin() {
        const std::string size = std::to_string(Width) + "x" + std::to_string(Height);
        for (int32_t skin = 0; skin < 4; skin++) {
            SCOPED_TRACE(kSkinNames[skin]);
            setCurrentSkin(skin);
            const std::string prefix = std::string(kSkinNames[skin]) + "_";
            ASSERT_TRUE(mainMenuEnter());
            for (int i = 0; i < 3; i++) mainMenuUpdate();
            mainMenuDraw();
            EXPECT_GT(keepPicture(prefix + "menu_" + size), 0.95f);
            mainMenuLeave();
            setupGame(1, 0);
            ASSERT_TRUE(gameScreenEnter());
            dropSomeSpheres();
            for (int i = 0; i < 3; i++) gameScreenUpdate();
            gameScreenDraw();
            EXPECT_GT(keepPicture(prefix + "game_" + size), 0.95f);
            gameScreenLeave();
        }
        setCurrentSkin(0);
    }
};

using Wide720 = WideWindow<1280, 720>;
using Wide1080 = WideWindow<1920, 1080>;

TEST_F(Wide720, TheMenuAndAGameOfEverySkinFillTheWindow) { photographEverySkin(); }
TEST_F(Wide1080, TheMenuAndAGameOfEverySkinFillTheWindow) { photographEverySkin(); }

}  // namespace
