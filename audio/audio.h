// Sound effects and music through SDL_mixer. audioOpen loads the eight samples and three
// music pieces that the current skin names; reloadSkinAudio swaps them for another skin's;
// audioClose frees them. Volumes and mutes come from the preferences. Both the skin's files
// and the preferences are handed over at start-up (audioUse). Without an audio device
// everything here is a silent no-op. Main thread only.
#pragma once
#include <cstdint>

enum SoundId : int32_t {
    soundMouseOver = 0,  // always on its own channel: a new one cuts the last one off
    soundClick,
    soundSphereOuterBoard,
    soundSphereInnerBoard,
    soundSphereSphere,
    soundNewGame,
    soundWon,
    soundLost,
    soundCount
};

enum MusicId : int32_t { musicLogo = 0, musicMenu, musicGame, musicCount };

// The audio's part of the preferences (the game's settings hold it): the mixer's buffer size,
// the mutes and the volumes. audioOpen writes the clamped buffer size back; silenceAudio
// switches both mutes on while the game is in the background.
struct AudioSettings {
    uint32_t mixBufferSize = 2048;
    int16_t musicmute = 0;
    int16_t noisemute = 0;
    float musicvolume = 0.6f;
    float noisevolume = 1.0f;
};

// What the audio plays by: settings, and the file of each sound or music entry of the current
// skin ("clickSound", "menuMusic", ...; null for none), asked at every load. Until given, the
// defaults above and no files: silence.
void audioUse(AudioSettings* settings, const char* (*skinFile)(const char* entry));

// Opens the mixer (44100 Hz, 16-bit stereo) with "mixBufferSize" clamped to 32..8192 and
// written back, and loads the current skin's audio. Always true: a missing device or file
// only means silence.
bool audioOpen();
// Frees everything and closes the mixer; safe when never opened. Puts back the player's own
// mutes when the game is in the background, so that they are what the exit saves.
void audioClose();

void playSound(SoundId id);
void setSoundVolume(float volume);                    // 0..1, every channel
void setSoundEffectVolume(SoundId id, float volume);  // 0..1, that one sample
void setMusicVolume(float volume);                    // 0..1; 0 pauses, else resumes
void applyAudioVolumes();  // the preferences' volumes, 0 for what is muted

// Both record the piece as current, loaded or not: a skin change restarts the current piece.
void playMusic(MusicId id);    // from the start, looping, paused at once when muted
void fadeInMusic(MusicId id);  // looping, fading in over 50 seconds
void fadeOutMusic();           // over one second, unless the music is paused

// True while the game is in the background: silences everything and shows both mutes on;
// false puts back the mutes the player had.
void silenceAudio(bool silence);
// After a skin change: loads the new skin's audio and restarts the current piece.
void reloadSkinAudio();
