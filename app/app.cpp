// Start-up order matters: each subsystem may use the ones started before it, and shutdown
// runs in the reverse order.
#include "app/app.h"

#include "app/wiring.h"
#include "audio/audio.h"
#include "foundation/key_value.h"
#include "foundation/text_table.h"
#include "game/game_screen.h"
#include "platform/display_loss.h"
#include "render/font.h"
#include "render/texture.h"
#include "render/texture_table.h"
#include "scene/mesh.h"
#include "shell/cursor.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "shell/video.h"
#include "shell/window_sizes.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int exitFailure = 10;
constexpr int exitNoSDL = 20;

struct ExitState {
    bool shutdownDone = false;
    bool videoClosedByExit = false;
    int32_t meshesLeftToShutdown = 0;  // meshes no holder released before the list was emptied
};
ExitState exitState;

// With ORBALON_EXIT_REPORT naming a file, the last step of the exit writes there what is
// still held: textures, meshes the shutdown had to free itself, fonts and key/value files.
// Every count is 0 when each holder gave back what it took; the leak test reads them.
void writeExitReport() {
    const char* path = std::getenv("ORBALON_EXIT_REPORT");
    if (!path || !*path) return;
    FILE* report = std::fopen(path, "w");
    if (!report) return;
    std::fprintf(report, "textures %d\nmeshes %d\nfonts %d\nfiles %d\n", textureSlotsInUse(),
                 exitState.meshesLeftToShutdown, loadedFontCount(), kvOpenFileCount());
    std::fclose(report);
}

// The display went away under the game: what the exit handler would keep is kept here, without
// a word to the dead display, before the process ends.
void keepPlayersFilesWithoutDisplay() {
    gameScreenAbandon();
    savePreferences();
    std::printf("The display was lost: the game ends.\n");
    std::fflush(stdout);
}

}  // namespace

bool appInit() {
    // The window may show another size than the stored one (full screen, a smaller desktop):
    // the font follows the size shown.
    bool ok = textTableLoad(appSettings.forcelang) && skinsLoad() && videoOpen() &&
              loadFontSetting(screenWidth(), screenHeight()) && initMeshList() && timerInit() &&
              audioOpen();
    if (ok) setDefaultTextureScale(1.0f);
    ok = ok && cursorLoad();
    if (!ok) appShutdown();
    return ok;
}

void appShutdown() {
    switchScreen(currentScreen(), ScreenId::none);
    cursorFree();
    audioClose();
    timerShutdown();
    exitState.meshesLeftToShutdown += meshListCount();
    releaseAllMeshes();
    videoClose();
    skinsFree();
    textTableFree();
}

void exitHandler() {
    if (!exitState.shutdownDone) {
        exitState.shutdownDone = true;
        appShutdown();
    } else if (!exitState.videoClosedByExit) {
        exitState.videoClosedByExit = true;
        videoClose();
    }
    savePreferences();
    freeSettingsTexts();
    SDL_Quit();
    writeExitReport();
}

void appMain() {
    wireLayers();
    // Without the data directory the files are looked for where the game started.
    [[maybe_unused]] bool inDataDirectory = chdir("Data") == 0;
    if (!loadSettingsFile()) std::exit(exitFailure);
    loadPreferences();
    if (!loadFontSetting(appSettings.windowWidth, appSettings.windowHeight)) std::exit(exitFailure);
    std::atexit(exitHandler);
    setDisplayLossAction(keepPlayersFilesWithoutDisplay, exitFailure);
    if (SDL_Init(0) < 0) {
        std::printf("Error initializing SDL: %s\n", SDL_GetError());
        std::exit(exitNoSDL);
    }
    // A desktop smaller than the stored size opens a window that fits it; the preferences keep
    // the stored size until the player chooses another.
    videoReadDesktopSize();
    const WindowSize size = windowSizeToOpen({appSettings.windowWidth, appSettings.windowHeight});
    videoConfigure(size.width, size.height, !appSettings.fullScreen);
    if (!appInit()) std::exit(exitFailure);
    runFrameLoop();
}
