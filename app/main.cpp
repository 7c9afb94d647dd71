// The game program's entry point.
#include "game/game_screen.h"
#include "platform/output_redirect.h"
#include "screens/logo_intro.h"
#include "screens/main_menu.h"
#include "shell/app.h"

int main() {
    redirectOutputToFiles();
    registerLogoIntroScreen();
    registerMainMenuScreen();
    registerGameScreen();
    appMain();
}
