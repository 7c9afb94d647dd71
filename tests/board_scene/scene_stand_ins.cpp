/*
 * Stands in for the frame timer, screen, input, audio and skin lookups by reading the single
 * StandIns record that standIns() returns, so a test sets fields there and the scene code sees
 * them. Played sounds are appended to that record with their id's current volume.
 */
#include "tests/board_scene/scene_stand_ins.h"

#include <cstring>

#include "shell/frame_loop.h"
#include "shell/input.h"
#include "shell/skins.h"
#include "shell/video.h"

// One function-local record for the whole test binary, built on first call.
StandIns& standIns() {
    static StandIns values;
    return values;
}

float frameTime() { return standIns().frameTime; }

int32_t screenWidth() { return standIns().width; }
int32_t screenHeight() { return standIns().height; }
float nearPlane() { return 5.0f; }

uint32_t mouseX() { return standIns().mouseX; }
uint32_t mouseY() { return standIns().mouseY; }
void mouseMotion(int32_t* x, int32_t* y) {
    if (x) *x = standIns().motionX;
    if (y) *y = standIns().motionY;
}
// Only rightButton and activate can read as down; every other code is up.
bool isDown(InputCode code) {
    if (code == InputCode::rightButton) return standIns().rightButton;
    return code == InputCode::activate && standIns().activate;
}
// Mirrors isDown, so activate stays pressed as long as the test leaves it set.
bool wasPressed(InputCode code) { return isDown(code); }

namespace {
// Volumes live outside StandIns, so resetting it leaves them as last set.
float sampleVolumes[soundCount] = {1, 1, 1, 1, 1, 1, 1, 1};
}

void setSoundEffectVolume(SoundId id, float volume) { sampleVolumes[id] = volume; }
void playSound(SoundId id) { standIns().sounds.push_back({id, sampleVolumes[id]}); }

const char* skinResource(const char* entry) {
    struct Entry {
        const char* name;
        const char* file;
    } static const entries[] = {{"sphere1", "light.png"},
                                {"sphere2", "dark.png"},
                                {"boardobj", "board.pouet"},
                                {"markerobj", "marker.pouet"},
                                {"fallingParticle", "speck.png"}};
    for (const Entry& e : entries)
        if (std::strcmp(e.name, entry) == 0) return e.file;
    return nullptr;
}

uint32_t skinColour(const char* entry, uint32_t fallback) {
    // Any other entry, or a markColour of 0, yields the fallback.
    const bool given = std::strcmp(entry, "markColour") == 0 && standIns().markColour != 0;
    return given ? standIns().markColour : fallback;
}
