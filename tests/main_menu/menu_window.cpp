/*
 * Sets up and tears down the window shared by the menu tests and gives helpers that drive and
 * inspect it. Opening loads settings, font, texts and skins before the window and timer, and
 * closing frees them in reverse. Tests choose items through activateMenuItem, check the drawing
 * through litShare, and save it with saveScreenshot.
 */
#include "tests/main_menu/menu_window.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/text_table.h"
#include "screens/main_menu.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "tests/support/scratch_dir.h"
#include "ui/menu.h"
#include "tools/datagen/common/image_file.h"

bool openMenuTestWindow(int32_t width, int32_t height) {
    // The loads that follow run with the data directory as the working directory; any failure
    // stops the chain and returns false.
    if (chdir(ORBALON_DATA_DIR) != 0) return false;
    // The settings file names a window size of its own: the test's size comes after it, so
    // that the font is the one the game takes at this size.
    if (!loadSettingsFile()) return false;
    appSettings.windowWidth = width;
    appSettings.windowHeight = height;
    if (!loadFontSetting(width, height)) return false;
    if (!textTableLoad("english") || !skinsLoad()) return false;
    return openTestWindow(width, height) && timerInit();
}

// Undoes the opening in reverse order: timer and window first, skins and texts last.
void closeMenuTestWindow() {
    timerShutdown();
    closeTestWindow();
    skinsFree();
    textTableFree();
}

void saveScreenshot(const std::string& name) {
    const int32_t w = screenWidth(), h = screenHeight();
    const std::vector<uint8_t> rgb = readBackBuffer(0, 0, w, h);
    RgbaImage image(w, h);
    // The back buffer gives three bytes a pixel and the image takes four, with alpha always
    // opaque; a 640x480 window gives 307200 pixels, 921600 source bytes.
    for (size_t i = 0; i < size_t(w) * h; i++) {
        for (int c = 0; c < 3; c++) image.pixels[i * 4 + c] = rgb[i * 3 + c];
        image.pixels[i * 4 + 3] = 255;
    }
    const std::string folder = std::string(ORBALON_ARTIFACT_DIR);
    // The results of mkdir and writePng are not checked, so an already existing folder does not
    // stop the write.
    mkdir(folder.c_str(), 0755);
    writePng(folder + "/" + name + ".png", image);
}

float litShare(int32_t width, int32_t height) {
    int lit = 0, all = 0;
    // Samples every eighth pixel from offset 2: at 640x480 that is 80 columns by 60 rows, 4800
    // samples; a width or height under 3 gives no samples and a share of 0.
    for (int32_t y = 2; y < height; y += 8)
        for (int32_t x = 2; x < width; x += 8) {
            all++;
            if (backBufferPixel(x, y) != 0) lit++;
        }
    return all ? float(lit) / float(all) : 0.0f;
}

int32_t mainMenuQuitIndex() { return menuItemCount(mainMenuPageMenu(MainMenuPage::main)) - 1; }

bool activateMenuItem(MainMenuPage page, int32_t index) {
    Menu* menu = mainMenuPageMenu(page);
    MenuItem* item = menuItemAt(menu, index);
    if (!item || !item->handler) return false;
    // The selection is set before the handler runs, as a key press would leave it, so a handler
    // reading menu->selected sees the chosen item.
    menu->selected = index;
    item->handler(menu, index, item->userData, MenuEvent::activate);
    return true;
}

bool linkDataExcept(const ScratchDir& dir, const std::string& missing) {
    DIR* data = opendir(ORBALON_DATA_DIR);
    if (!data) return false;
    bool ok = true;
    while (dirent* entry = readdir(data)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == missing) continue;
        const std::string target = std::string(ORBALON_DATA_DIR) + "/" + name;
        // A failed link makes the result false, but the loop goes on, so every other entry is
        // still linked.
        ok = symlink(target.c_str(), dir.path(name).c_str()) == 0 && ok;
    }
    closedir(data);
    return ok;
}
