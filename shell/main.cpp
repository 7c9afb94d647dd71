// The game program's entry point.
#include "game/game_screen.h"
#include "platform/output_redirect.h"
#include "shell/app.h"

int main() {
    redirectOutputToFiles();
    registerGameScreen();
    appMain();
}
