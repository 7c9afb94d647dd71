// SDL_mixer plays on its own thread; everything here runs on the main thread and the mixer
// keeps its own locks, so no state is shared with the audio thread.
#include "audio/audio.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <alsa/asoundlib.h>

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr uint32_t kSmallestBuffer = 32;
constexpr uint32_t kLargestBuffer = 8192;
constexpr int kMouseOverChannel = 0;  // reserved, so the hover blip never steals another's
constexpr int kFadeInMs = 50000;
constexpr int kFadeOutMs = 1000;

// Resource entries of the skins, in SoundId and MusicId order.
const char* const kSoundEntries[soundCount] = {"mouseOverSound",
                                               "clickSound",
                                               "sphereOuterBoardSound",
                                               "sphereInnerBoardSound",
                                               "sphereSphereSound",
                                               "newGameSound",
                                               "wonSound",
                                               "lostSound"};
const char* const kMusicEntries[musicCount] = {"logoMusic", "menuMusic", "gameMusic"};

struct AudioState {
    bool subsystemStarted = false;
    bool mixerOpen = false;
    Mix_Chunk* sounds[soundCount] = {};
    Mix_Music* music[musicCount] = {};
    int32_t currentMusic = -1;
    bool silenced = false;
    int16_t rememberedMusicMute = 0;
    int16_t rememberedNoiseMute = 0;
};
AudioState audio;

AudioSettings defaultSettings;
AudioSettings* settings = &defaultSettings;
const char* (*skinFile)(const char* entry) = nullptr;

const char* fileOf(const char* entry) { return skinFile ? skinFile(entry) : nullptr; }

int mixerVolume(float volume) { return int(volume * MIX_MAX_VOLUME); }

float effectiveMusicVolume() { return settings->musicmute ? 0.0f : settings->musicvolume; }
float effectiveSoundVolume() { return settings->noisemute ? 0.0f : settings->noisevolume; }

uint32_t clampedBufferSize(uint32_t requested) {
    if (requested < kSmallestBuffer) return kSmallestBuffer;
    if (requested > kLargestBuffer) return kLargestBuffer;
    return requested;
}

void loadSounds() {
    for (int i = 0; i < soundCount; ++i) {
        const char* file = fileOf(kSoundEntries[i]);
        SDL_RWops* stream = file ? SDL_RWFromFile(file, "rb") : nullptr;
        audio.sounds[i] = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    }
}

void freeSounds() {
    for (Mix_Chunk*& sound : audio.sounds) {
        if (sound) Mix_FreeChunk(sound);
        sound = nullptr;
    }
}

void loadMusic() {
    for (int i = 0; i < musicCount; ++i) {
        const char* file = fileOf(kMusicEntries[i]);
        audio.music[i] = file ? Mix_LoadMUS(file) : nullptr;
    }
}

void freeMusic() {
    Mix_HaltMusic();  // freeing a piece that fades out would wait for the fade
    for (Mix_Music*& piece : audio.music) {
        if (piece) Mix_FreeMusic(piece);
        piece = nullptr;
    }
}

Mix_Chunk* loadedSound(SoundId id) {
    if (!audio.mixerOpen || id < 0 || id >= soundCount) return nullptr;
    return audio.sounds[id];
}

Mix_Music* loadedMusic(MusicId id) {
    if (!audio.mixerOpen || id < 0 || id >= musicCount) return nullptr;
    return audio.music[id];
}

// The background only borrows the mute preferences; this hands back the player's own.
void putBackPlayersMutes() {
    settings->musicmute = audio.rememberedMusicMute;
    settings->noisemute = audio.rememberedNoiseMute;
}

// ALSA, which SDL opens the device through, prints its complaints (no sound card, no
// "default" device) on standard error, where the launcher would take them for the game's own
// errors. The game then simply runs silent, so they are dropped. ALSA's handler type is a
// C variadic function.
void ignoreSoundSystemMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void audioUse(AudioSettings* given, const char* (*givenSkinFile)(const char* entry)) {
    settings = given ? given : &defaultSettings;
    skinFile = givenSkinFile;
}

bool audioOpen() {
    snd_lib_error_set_handler(ignoreSoundSystemMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return true;
    audio.subsystemStarted = true;
    settings->mixBufferSize = clampedBufferSize(settings->mixBufferSize);
    if (Mix_OpenAudio(kFrequency, AUDIO_S16LSB, kChannels, int(settings->mixBufferSize)) < 0)
        return true;
    audio.mixerOpen = true;
    loadSounds();
    Mix_ReserveChannels(1);
    loadMusic();
    audio.currentMusic = -1;
    applyAudioVolumes();
    return true;
}

void audioClose() {
    // The game can quit while in the background; the mutes saved at exit must be the
    // player's, not the ones silenceAudio switched on.
    if (audio.silenced) putBackPlayersMutes();
    if (audio.mixerOpen) {
        freeSounds();
        freeMusic();
        Mix_CloseAudio();
    }
    if (audio.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio = AudioState{};
}

void playSound(SoundId id) {
    Mix_Chunk* sound = loadedSound(id);
    if (!sound) return;
    Mix_PlayChannel(id == soundMouseOver ? kMouseOverChannel : -1, sound, 0);
}

void setSoundVolume(float volume) {
    if (audio.mixerOpen) Mix_Volume(-1, mixerVolume(volume));
}

void setSoundEffectVolume(SoundId id, float volume) {
    if (Mix_Chunk* sound = loadedSound(id)) Mix_VolumeChunk(sound, mixerVolume(volume));
}

void setMusicVolume(float volume) {
    if (!audio.mixerOpen) return;
    Mix_VolumeMusic(mixerVolume(volume));
    if (volume == 0.0f)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

void applyAudioVolumes() {
    setMusicVolume(effectiveMusicVolume());
    setSoundVolume(effectiveSoundVolume());
}

// The piece the screen wants stays current even when this skin's file did not load, so
// that a skin change (reloadSkinAudio) starts the new skin's piece.
void recordCurrentMusic(MusicId id) {
    if (id >= 0 && id < musicCount) audio.currentMusic = id;
}

void playMusic(MusicId id) {
    recordCurrentMusic(id);
    Mix_Music* piece = loadedMusic(id);
    if (!piece) return;
    Mix_PlayMusic(piece, -1);
    setMusicVolume(effectiveMusicVolume());
}

void fadeInMusic(MusicId id) {
    recordCurrentMusic(id);
    Mix_Music* piece = loadedMusic(id);
    if (!piece) return;
    Mix_FadeInMusic(piece, -1, kFadeInMs);
}

void fadeOutMusic() {
    if (audio.mixerOpen && !Mix_PausedMusic()) Mix_FadeOutMusic(kFadeOutMs);
}

void silenceAudio(bool silence) {
    if (silence == audio.silenced) return;  // restoring what was never silenced keeps the mutes
    if (silence) {
        audio.rememberedMusicMute = settings->musicmute;
        audio.rememberedNoiseMute = settings->noisemute;
        audio.silenced = true;
        setMusicVolume(0.0f);
        setSoundVolume(0.0f);
        settings->musicmute = 1;
        settings->noisemute = 1;
        return;
    }
    putBackPlayersMutes();
    applyAudioVolumes();
    audio.silenced = false;
}

void reloadSkinAudio() {
    if (!audio.mixerOpen) return;
    freeSounds();
    loadSounds();
    freeMusic();
    loadMusic();
    if (audio.currentMusic >= 0) playMusic(MusicId(audio.currentMusic));
}
