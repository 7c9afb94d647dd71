// Synthesizes the eight sound effects of each skin as WAV files: the garden skin sounds
// warm and wooden (marimba phrases, soft knocks), the winter skin bright and icy (bells,
// harder knocks, longer glassy rings).
#include "tools/datagen/sounds/synth.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

struct Palette {
    const char* prefix;  // start of every file name of the skin
    double pitch;        // transposition of tuned sounds, as a frequency ratio
    double knockHz;      // lowest mode of the board's outer ring
    double knockDecay;   // seconds for the knock to die away
    double glassRing;    // seconds a sphere-on-sphere click rings
    bool bells;          // phrases on bells rather than wooden bars
    float roomWet;
};

const Palette kGarden = {"garden", 1.0, 180.0, 0.16, 0.18, false, 0.25f};
const Palette kWinter = {"winter", 1.5, 235.0, 0.11, 0.35, true, 0.4f};

Samples tuned(const Palette& p, double midiNote, double seconds) {
    const double hz = noteFrequency(midiNote) * p.pitch;
    return p.bells ? bellTone(hz, seconds, 0.8f) : woodBar(hz, seconds);
}

// Peaks stay low enough that a sound over the loudest music does not clip the mixer.
Samples finish(Samples samples, float peak) {
    normalizePeak(samples, peak);
    return samples;
}

Samples hover(const Palette& p) {
    return finish(sineBlip(900.0 * p.pitch, 1250.0 * p.pitch, 0.06, 0.035), 0.25f);
}

Samples click(const Palette& p) {
    NoiseSource noise;
    Track track(secondsToSamples(0.08), false);
    track.mix(noiseBurst(noise, 0.03, 2500.0 * p.pitch, 0.008), 0, 0.6f);
    track.mix(tuned(p, 86.0, 0.07), 0, 0.5f);
    return finish(track.samples, 0.4f);
}

// A sphere knocking on wood: a few inharmonic plate modes and the thud of the contact.
Samples knock(const Palette& p, double lowestHz, const double* ratios, int count) {
    NoiseSource noise;
    Mode modes[6];
    for (int i = 0; i < count && i < 6; ++i)
        modes[i] = {lowestHz * ratios[i], 1.0f / float(i + 1), p.knockDecay / (1.0 + 0.6 * i)};
    Track track(secondsToSamples(p.knockDecay * 1.6), false);
    track.mix(struckBody(modes, count, p.knockDecay * 1.6, 0.0008), 0, 1.0f);
    track.mix(noiseBurst(noise, 0.04, 1800.0 * p.pitch, 0.012), 0, 0.7f);
    return finish(track.samples, 0.55f);
}

Samples outerRingKnock(const Palette& p) {
    const double ratios[] = {1.0, 1.58, 2.31, 3.62};
    return knock(p, p.knockHz, ratios, int(std::size(ratios)));
}

Samples innerSquareKnock(const Palette& p) {
    const double ratios[] = {1.0, 2.08, 3.27, 4.9};  // a hollower box under the squares
    return knock(p, p.knockHz * 1.7, ratios, int(std::size(ratios)));
}

Samples sphereClick(const Palette& p) {
    const double base = 2100.0 * p.pitch;
    const Mode modes[] = {
        {base, 1.0f, p.glassRing},
        {base * 1.62, 0.6f, p.glassRing * 0.7},
        {base * 2.57, 0.35f, p.glassRing * 0.45},
        {base * 3.4, 0.2f, p.glassRing * 0.3},
    };
    NoiseSource noise;
    Track track(secondsToSamples(p.glassRing * 1.2), false);
    track.mix(struckBody(modes, int(std::size(modes)), p.glassRing * 1.2, 0.0003), 0, 1.0f);
    track.mix(noiseBurst(noise, 0.01, 8000.0, 0.003), 0, 0.4f);
    return finish(track.samples, 0.45f);
}

// Notes of a phrase: MIDI note, start in seconds, length in seconds.
struct Note {
    double midi, start, seconds;
};

Samples phrase(const Palette& p, const Note* notes, int count, double seconds) {
    Track track(secondsToSamples(seconds), false);
    for (int i = 0; i < count; ++i)
        track.mix(tuned(p, notes[i].midi, notes[i].seconds), secondsToSamples(notes[i].start),
                  1.0f);
    addRoom(track, p.roomWet, 1.0f);
    fadeEdges(track.samples, 0.0, 0.3);
    return finish(track.samples, 0.5f);
}

Samples newGameChime(const Palette& p) {
    const Note notes[] = {{72, 0.0, 1.6}, {76, 0.09, 1.6}, {79, 0.18, 1.6}, {84, 0.27, 2.0}};
    return phrase(p, notes, int(std::size(notes)), 2.4);
}

Samples wonPhrase(const Palette& p) {
    const Note notes[] = {{67, 0.0, 0.8},  {72, 0.14, 0.8}, {76, 0.28, 0.8}, {79, 0.42, 0.8},
                          {84, 0.62, 2.0}, {76, 0.62, 2.0}, {72, 0.62, 2.0}};
    return phrase(p, notes, int(std::size(notes)), 3.0);
}

Samples lostPhrase(const Palette& p) {
    const Note notes[] = {
        {67, 0.0, 1.0}, {63, 0.28, 1.0}, {60, 0.56, 1.0}, {55, 0.9, 2.2}, {51, 0.9, 2.2}};
    return phrase(p, notes, int(std::size(notes)), 3.4);
}

struct SoundFile {
    const char* suffix;
    Samples (*make)(const Palette&);
};

// In the order of the game's sound effects.
const SoundFile kSounds[] = {
    {"hover.wav", hover},
    {"click.wav", click},
    {"ring_knock.wav", outerRingKnock},
    {"square_knock.wav", innerSquareKnock},
    {"sphere_click.wav", sphereClick},
    {"new_game.wav", newGameChime},
    {"won.wav", wonPhrase},
    {"lost.wav", lostPhrase},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Data dir>\n", argv[0]);
        return 2;
    }
    for (const Palette* palette : {&kGarden, &kWinter})
        for (const SoundFile& sound : kSounds) {
            const std::string path =
                std::string(argv[1]) + "/" + palette->prefix + "_" + sound.suffix;
            if (!writeWav(path, sound.make(*palette))) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
