// The game program's entry point.
#include "app/app.h"
#include "game/game_screen.h"
#include "platform/output_redirect.h"
#include "screens/logo_intro.h"
#include "screens/main_menu.h"

int main() {
    redirectOutputToFiles();
    // Every screen is registered before appMain, which is declared noreturn and runs the frame
    // loop.
    registerLogoIntroScreen();
    registerMainMenuScreen();
    registerGameScreen();
    appMain();
}
