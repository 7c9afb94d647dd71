// The volumes the player sets, read back from the real mixer (SDL_mixer on SDL's dummy audio
// driver): what the preferences and the sliders send must arrive on every channel and on the
// music, in the mixer's 0..128 steps.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/audio.h"
#include "shell/settings.h"
#include "shell/skins.h"
#include "ui/slider.h"

namespace {

class MixerVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        appSettings = AppSettings{};
        audioUse(&appSettings, skinResource);  // as the game hands them over
    }
    void TearDown() override { audioClose(); }

    static void open() {
        ASSERT_TRUE(audioOpen());
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the mixer did not open";
    }
    // The volume of every mixer channel, as the mixer reports it.
    static std::vector<int> channelVolumes() {
        std::vector<int> volumes;
        for (int c = 0; c < Mix_AllocateChannels(-1); c++) volumes.push_back(Mix_Volume(c, -1));
        return volumes;
    }
};

struct VolumeCase {
    const char* name;
    float music, sound;
    bool musicMute, soundMute;
    int mixerMusic, mixerSound;  // 0..128: the float times 128, truncated
};

const VolumeCase volumeCases[] = {
    {"the defaults", 0.6f, 1.0f, false, false, 76, 128},
    {"sound muted", 0.6f, 1.0f, false, true, 76, 0},
    {"music muted", 0.6f, 1.0f, true, false, 0, 128},
    {"both muted", 0.3f, 0.7f, true, true, 0, 0},
    {"halves and silence", 0.5f, 0.0f, false, false, 64, 0},
    {"just below one step", 0.0078f, 0.99f, false, false, 0, 126},
};

TEST_F(MixerVolumeTest, ThePreferencesVolumesReachEveryChannelAndTheMusic) {
    open();
    for (const VolumeCase& c : volumeCases) {
        SCOPED_TRACE(c.name);
        appSettings.musicvolume = c.music;
        appSettings.noisevolume = c.sound;
        appSettings.musicmute = c.musicMute;
        appSettings.noisemute = c.soundMute;
        applyAudioVolumes();
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerMusic);
        const std::vector<int> volumes = channelVolumes();
        ASSERT_FALSE(volumes.empty());
        EXPECT_EQ(volumes, std::vector<int>(volumes.size(), c.mixerSound));
    }
}

TEST_F(MixerVolumeTest, EachSliderSendsItsOwnVolumeAndZeroWhileMuted) {
    open();
    appSettings.musicvolume = 0.6f;
    appSettings.noisevolume = 0.5f;
    applyAudioVolumes();
    appSettings.noisemute = 1;
    sliderApplyVolume(soundSlider);
    EXPECT_EQ(channelVolumes(), std::vector<int>(channelVolumes().size(), 0));
    EXPECT_EQ(Mix_VolumeMusic(-1), 76);  // the music slider's volume is left alone
    appSettings.noisemute = 0;
    appSettings.musicvolume = 0.25f;
    sliderApplyVolume(musicSlider);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    EXPECT_EQ(channelVolumes(), std::vector<int>(channelVolumes().size(), 0));
    sliderApplyVolume(soundSlider);
    EXPECT_EQ(channelVolumes(), std::vector<int>(channelVolumes().size(), 64));
}

}  // namespace
