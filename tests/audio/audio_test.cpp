// Sound and music through SDL's disk audio driver: what the mixer plays lands in a raw file
// (16-bit stereo at 44100 Hz) that the tests read back.
#include "audio/audio.h"

#include "shell/settings.h"
#include "shell/skins.h"
#include "tests/skins/scratch_directory.h"
#include "tools/datagen/sounds/synth.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

constexpr int kRate = kSampleRate;

// A 0.2 s tone at half of full scale.
Samples tone() {
    Samples samples(kRate / 5);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(i) / kRate));
    return samples;
}

// Ten seconds that climb steadily: the level tells how far the music has played.
Samples ramp() {
    Samples samples(kRate * 10);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.003f + 0.9f * float(i) / float(samples.size());
    return samples;
}

// Skin 0 has a tone for clicks and hover and the ramp as menu music; skin 1 has nothing
// that loads: a missing click, a corrupt win sound and corrupt music.
const char* const kSkins =
    "[full]\nclickSound = tone.wav\nmouseOverSound = tone.wav\nmenuMusic = ramp.wav\n"
    "[broken]\nclickSound = missing.wav\nwonSound = corrupt.wav\nmenuMusic = corrupt.ogg\n";

class AudioTest : public InScratchDirectory {
protected:
    void SetUp() override {
        InScratchDirectory::SetUp();
        ASSERT_TRUE(writeWav("tone.wav", tone()));
        ASSERT_TRUE(writeWav("ramp.wav", ramp()));
        writeText("corrupt.wav", "RIFF\x10\0\0\0WAVEfmt garbage garbage");
        writeText("corrupt.ogg", "OggS but nothing of a stream");
        writeText("skins", kSkins);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (directory + "/out.raw").c_str(), 1);
        appSettings = AppSettings{};
        appSettings.musicvolume = 1.0f;
        audioUse(&appSettings, skinResource);  // as the game hands them over
        ASSERT_TRUE(skinsLoad());
    }
    void TearDown() override {
        audioClose();
        skinsFree();
        InScratchDirectory::TearDown();
    }
    // The left channel of everything played so far; closes the audio to flush it.
    std::vector<int16_t> capturedLeft() {
        audioClose();
        std::vector<int16_t> left;
        FILE* file = std::fopen("out.raw", "rb");
        if (!file) return left;
        int16_t frame[2];
        while (std::fread(frame, sizeof frame, 1, file) == 1) left.push_back(frame[0]);
        std::fclose(file);
        return left;
    }
    static int peak(const std::vector<int16_t>& samples) {
        int highest = 0;
        for (int16_t s : samples) highest = std::max(highest, std::abs(int(s)));
        return highest;
    }
};

TEST_F(AudioTest, MixBufferSizeIsClampedAndWrittenBack) {
    const struct {
        uint32_t requested, opened;
    } cases[] = {{0, 32},
                 {31, 32},
                 {32, 32},
                 {2048, 2048},
                 {8192, 8192},
                 {9000, 8192},
                 {uint32_t(-1), 8192}};
    for (const auto& c : cases) {
        appSettings.mixBufferSize = c.requested;
        ASSERT_TRUE(audioOpen());
        EXPECT_EQ(appSettings.mixBufferSize, c.opened) << "requested " << c.requested;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        EXPECT_EQ(frequency, 44100);
        EXPECT_EQ(format, AUDIO_S16LSB);
        EXPECT_EQ(channels, 2);
        audioClose();
    }
}

TEST_F(AudioTest, APlayedSoundReachesTheOutput) {
    for (bool play : {false, true}) {
        ASSERT_TRUE(audioOpen());
        if (play) playSound(soundClick);
        SDL_Delay(400);
        const int level = peak(capturedLeft());
        if (play)
            EXPECT_GT(level, 12000);
        else
            EXPECT_EQ(level, 0);
    }
}

TEST_F(AudioTest, TheMouseOverSoundKeepsItsOwnChannel) {
    ASSERT_TRUE(audioOpen());
    playSound(soundClick);
    EXPECT_EQ(Mix_Playing(0), 0);
    playSound(soundMouseOver);
    EXPECT_EQ(Mix_Playing(0), 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(AudioTest, MutedMusicIsPausedAndResumesWhereItStopped) {
    ASSERT_TRUE(audioOpen());
    playMusic(musicMenu);
    SDL_Delay(600);
    appSettings.musicmute = 1;
    applyAudioVolumes();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    SDL_Delay(600);
    appSettings.musicmute = 0;
    applyAudioVolumes();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    SDL_Delay(400);
    const std::vector<int16_t> left = capturedLeft();

    // Played, silent while paused, played again: the level after the gap carries on from
    // the level before it instead of starting the ramp over.
    size_t firstSound = 0;
    while (firstSound < left.size() && left[firstSound] == 0) ++firstSound;
    size_t gap = firstSound;
    while (gap < left.size() && left[gap] != 0) ++gap;
    size_t resumed = gap;
    while (resumed < left.size() && left[resumed] == 0) ++resumed;
    ASSERT_LT(resumed, left.size()) << "the music never came back";
    EXPECT_GT(resumed - gap, size_t(kRate / 4)) << "no pause";
    const int beforePause = left[gap - 1];
    EXPECT_GT(beforePause, 1500);
    EXPECT_GE(left[resumed], beforePause - 100);
}

TEST_F(AudioTest, MusicStartedWhileMutedStaysPaused) {
    appSettings.musicmute = 1;
    ASSERT_TRUE(audioOpen());
    playMusic(musicMenu);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    fadeOutMusic();  // a paused piece is not faded
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
    SDL_Delay(300);
    EXPECT_EQ(peak(capturedLeft()), 0);
}

TEST_F(AudioTest, SilencingRemembersTheMutesAndPutsThemBack) {
    appSettings.noisemute = 1;
    ASSERT_TRUE(audioOpen());
    playMusic(musicMenu);
    silenceAudio(true);
    EXPECT_EQ(appSettings.musicmute, 1);
    EXPECT_EQ(appSettings.noisemute, 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    appSettings.musicmute = 0;  // changed while in the background: overwritten on return
    appSettings.noisemute = 0;
    silenceAudio(true);  // a second loss of focus changes nothing
    silenceAudio(false);
    EXPECT_EQ(appSettings.musicmute, 0);
    EXPECT_EQ(appSettings.noisemute, 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(AudioTest, ClosingWhileSilencedLeavesThePlayersOwnMutes) {
    // The game quits from the background: the exit handler closes the audio and then saves
    // the mutes, which must be the player's, not the ones the background switched on.
    const struct {
        const char* device;
        int16_t musicmute, noisemute;
    } cases[] = {{"disk", 0, 0}, {"disk", 1, 0}, {"disk", 0, 1}, {"no_such_driver", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.musicmute << c.noisemute);
        setenv("SDL_AUDIODRIVER", c.device, 1);
        appSettings.musicmute = c.musicmute;
        appSettings.noisemute = c.noisemute;
        ASSERT_TRUE(audioOpen());
        playMusic(musicMenu);
        silenceAudio(true);
        audioClose();
        EXPECT_EQ(appSettings.musicmute, c.musicmute);
        EXPECT_EQ(appSettings.noisemute, c.noisemute);
        silenceAudio(false);  // focus coming back after the close changes nothing more
        EXPECT_EQ(appSettings.musicmute, c.musicmute);
    }
}

TEST_F(AudioTest, MissingAndCorruptFilesAreSilent) {
    setCurrentSkin(1);
    ASSERT_TRUE(audioOpen());
    for (SoundId id : {soundClick, soundWon, soundLost}) playSound(id);
    playMusic(musicMenu);
    fadeInMusic(musicGame);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioTest, ReloadingTakesTheNewSkinsFilesAndRestartsTheMusic) {
    ASSERT_TRUE(audioOpen());
    playMusic(musicMenu);
    fadeOutMusic();
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    setCurrentSkin(1);
    reloadSkinAudio();
    playSound(soundClick);
    EXPECT_EQ(Mix_Playing(-1), 0);  // skin 1's click does not load
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    setCurrentSkin(0);
    reloadSkinAudio();
    playSound(soundClick);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);  // the menu piece, current all along, plays again
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
}

TEST_F(AudioTest, MusicThatDidNotLoadStaysCurrentForTheNextSkin) {
    // The menu starts its music under a skin whose piece does not load; once the player
    // picks a skin whose piece does, the menu must not stay silent.
    for (void (*start)(MusicId) : {playMusic, fadeInMusic}) {
        setCurrentSkin(1);
        ASSERT_TRUE(audioOpen());
        start(musicMenu);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        setCurrentSkin(0);
        reloadSkinAudio();
        EXPECT_EQ(Mix_PlayingMusic(), 1) << (start == playMusic ? "playMusic" : "fadeInMusic");
        audioClose();
    }
}

TEST_F(AudioTest, WithoutADeviceEverythingIsANoOp) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    appSettings.mixBufferSize = 0;
    ASSERT_TRUE(audioOpen());
    EXPECT_EQ(appSettings.mixBufferSize, 0u);
    playSound(soundClick);
    setSoundEffectVolume(soundClick, 0.5f);
    playMusic(musicMenu);
    fadeInMusic(musicMenu);
    fadeOutMusic();
    applyAudioVolumes();
    reloadSkinAudio();
    silenceAudio(true);
    silenceAudio(false);
    EXPECT_EQ(appSettings.musicmute, 0);
    audioClose();
    audioClose();
}

}  // namespace
