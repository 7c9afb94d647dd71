/*
 * Records what the game screen asks of the banner, the audio and the decorations in one
 * FakePresentation, which tests read and reset; nothing is drawn or played.
 */
#include "tests/game_screen/fake_scene.h"
#include "ui/decorations.h"
#include "ui/status_banner.h"

namespace {
FakePresentation presentation;
int32_t flowerStandIn;
}  // namespace

FakePresentation& fakePresentation() { return presentation; }
void fakePresentationReset() { presentation = FakePresentation{}; }

// A null text is stored as "", so a banner that was cleared and one never set read the same.
void statusBannerSetText(const char* text) { presentation.banner = text ? text : ""; }
void statusBannerShowText(const char* text) { statusBannerSetText(text); }
void statusBannerShowDetail(const char* text) { presentation.detail = text ? text : ""; }
void statusBannerSetWave(bool wave) { presentation.wave = wave; }
void playSound(SoundId id) { presentation.sounds.push_back(id); }
void fadeInMusic(MusicId id) {
    // Only fade-ins of the game's music are counted; any other track is ignored.
    if (id == musicGame) presentation.musicFadeIns++;
}

// Options with a recognised code are copied into a FakeFlower, other codes are skipped, and fields
// no option sets stay zero from the value-initialisation.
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
    // Every call returns the address of the same int, so the handles returned cannot tell one
    // flower from another.
    return reinterpret_cast<Flower*>(&flowerStandIn);
}
