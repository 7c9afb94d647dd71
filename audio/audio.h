// Sound effects and music through SDL_mixer. audioOpen loads the eight samples and three
// music pieces that the current skin names; reloadSkinAudio swaps them for another skin's;
// audioClose frees them. Volumes and mutes come from the preferences. Without an audio
// device everything here is a silent no-op. Main thread only.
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
