#include "tests/game_screen/fake_scene.h"

#include "game/board.h"
#include "game/board_scene.h"
#include "screens/decorations.h"
#include "ui/status_banner.h"

namespace {

FakeScene scene;
BoardState board;
int32_t framesToLand = 0;  // 0: the newest sphere is down
FakePresentation presentation;
int32_t flowerStandIn;

}  // namespace

FakeScene& fakeScene() { return scene; }

void fakeSceneReset() {
    scene = FakeScene{};
    clearBoard(&board);
    framesToLand = 0;
}

void fakeSceneLandAll() {
    for (int i = 0; i < 100 && !sceneLanded(); i++) sceneUpdate(0);
}

bool sceneUpdate(int32_t player, bool allowPointer) {
    scene.updates++;
    scene.lastPlayer = player;
    scene.lastAllowPointer = allowPointer;
    if (framesToLand > 0) framesToLand--;
    const int32_t peg = scene.clickPeg;
    scene.clickPeg = -1;
    if (peg < 0 || player == 0 || !allowPointer || scene.locked) return false;
    return sceneDrop(player, peg & 3, peg >> 2);
}

bool sceneDrop(int32_t player, int32_t x, int32_t y) {
    if (!dropSphere(&board, player, x, y, nullptr)) return false;
    framesToLand = scene.fallFrames;
    return true;
}

bool sceneTakeBack() {
    if (!takeBackMove(&board, nullptr)) return false;
    scene.takeBacks++;
    framesToLand = 0;
    return true;
}

void sceneClearAll() {
    scene.clearAlls++;
    while (takeBackMove(&board, nullptr)) {}
    framesToLand = 0;
}

void sceneShowLastMove() { scene.shownMoves++; }

bool sceneFindWins(bool highlight) {
    const bool won = findWins(&board) != 0;
    if (won && highlight) scene.halos++;
    return won;
}

bool sceneLanded() { return framesToLand == 0; }
void sceneLockInput(bool locked) { scene.locked = locked; }
const BoardState& sceneBoard() { return board; }
int32_t sceneMoveCount() { return board.moveCount; }
bool sceneBoardFull() { return isBoardFull(&board); }
bool sceneBoardEmpty() { return board.moveCount == 0; }

bool sceneDropForComputer(void*, int32_t player, int32_t x, int32_t y) {
    return sceneDrop(player, x, y);
}

FakePresentation& fakePresentation() { return presentation; }
void fakePresentationReset() { presentation = FakePresentation{}; }

void statusBannerSetText(const char* text) { presentation.banner = text ? text : ""; }
void statusBannerSetWave(bool wave) { presentation.wave = wave; }
void playSound(SoundId id) { presentation.sounds.push_back(id); }
void fadeInMusic(MusicId id) {
    if (id == musicGame) presentation.musicFadeIns++;
}

Flower* flowerAdd(std::initializer_list<FlowerOption> options) {
    FakeFlower flower{};
    for (const FlowerOption& option : options) {
        switch (option.code) {
            case FlowerOptionCode::x: flower.x = option.number; break;
            case FlowerOptionCode::y: flower.y = option.number; break;
            case FlowerOptionCode::size: flower.size = option.number; break;
            case FlowerOptionCode::colour: flower.colour = option.colour; break;
            case FlowerOptionCode::pingPong: flower.pingPong = option.flag != 0; break;
            default: break;
        }
    }
    presentation.flowers.push_back(flower);
    return reinterpret_cast<Flower*>(&flowerStandIn);
}
