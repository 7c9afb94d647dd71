// The recording audio back end: every operation of the audio module, each adding a line to
// the record instead of reaching a mixer.
#include "tests/ui/recording_audio.h"

#include <cstdio>

#include "audio/audio.h"

namespace {

// Appends to the one shared record that every operation below writes to, in call order.
void record(const std::string& line) { audioCalls().push_back(line); }

// Two decimals, so 0.6 becomes "sound volume 0.60". snprintf truncates anything longer than 47
// characters.
std::string withVolume(const char* what, float volume) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %.2f", what, double(volume));
    return text;
}

std::string soundName(SoundId id) {
    if (id == soundClick) return "click";
    if (id == soundMouseOver) return "mouse-over";
    return "sound " + std::to_string(int(id));
}

}  // namespace

// A function-local static: created on first use and kept for the whole program, so lines
// accumulate across tests.
std::vector<std::string>& audioCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// Always reports success, so callers go on as if a mixer were open.
bool audioOpen() {
    record("open");
    return true;
}
void audioClose() { record("close"); }
void playSound(SoundId id) { record(soundName(id)); }
void setSoundVolume(float volume) { record(withVolume("sound volume", volume)); }
void setSoundEffectVolume(SoundId id, float volume) {
    // Prefixes the sound's name, giving for example "click volume 0.50".
    record(withVolume((soundName(id) + " volume").c_str(), volume));
}
void setMusicVolume(float volume) { record(withVolume("music volume", volume)); }
void applyAudioVolumes() { record("apply volumes"); }
void playMusic(MusicId id) { record("play music " + std::to_string(int(id))); }
void fadeInMusic(MusicId id) { record("fade in music " + std::to_string(int(id))); }
void fadeOutMusic() { record("fade out music"); }
void silenceAudio(bool silence) { record(silence ? "silence" : "restore"); }
void reloadSkinAudio() { record("reload"); }
