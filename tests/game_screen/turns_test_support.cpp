#include "tests/game_screen/turns_test_support.h"

#include "game/board_scene.h"
#include "game/game_screen_turns.h"

bool playFrame(bool menuTookInput, bool pointerFree) {
    return turnsFrame(menuTookInput, pointerFree);
}

void settle() {
    for (int i = 0; i < 200 && !sceneLanded(); i++) playFrame();
    playFrame();
}

int32_t ownerOfMove(const BoardState& board, int32_t i) {
    if (i < 0 || i >= board.moveCount) return 0;
    const PegPosition peg = board.history[i];
    // The sphere sits at the height given by the earlier spheres on the same peg.
    int32_t h = 0;
    for (int32_t k = 0; k < i; k++) {
        if (board.history[k].x == peg.x && board.history[k].y == peg.y) h++;
    }
    return board.occupancy[peg.x][peg.y][h];
}
