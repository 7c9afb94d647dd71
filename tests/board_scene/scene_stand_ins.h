// What the board scene's logic tests put in place of the window, the input, the frame timer,
// the skins and the audio: numbers set by the test and sounds recorded as they are played.
// Link scene_stand_ins.cpp (and tests/scene/fake_texture.cpp) instead of those modules.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.h"

struct PlayedSound {
    SoundId id;
    float volume;  // the sample's volume when it was played
};

struct StandIns {
    float frameTime = 1.0f / 60.0f;
    int32_t width = 640, height = 480;
    uint32_t mouseX = 0, mouseY = 0;
    int32_t motionX = 0, motionY = 0;
    bool rightButton = false;
    bool activate = false;  // pressed in this frame
    std::vector<PlayedSound> sounds;
    uint32_t markColour = 0;  // the skin's "markColour"; 0 when the skin gives none
};

// Reset to the defaults above at the start of each test.
StandIns& standIns();
