// Synthesizes the eight sound effects of each skin as WAV files. Each skin has its material:
// the garden is warm wood (marimba phrases, wooden knocks), the winter is ice and glass
// (bells, ringing clinks), the plain skin is polished stone (dry stone taps, low felt
// mallets). The board scene plays the knocks quieter for slow spheres, so every knock is
// short and opens on a clear contact tick that still reads at a tenth of its level.
#include "tools/datagen/sounds/synth.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

enum class Voice { woodBars, bells, mallets };

constexpr int kModes = 4;  // modes of a struck surface

// A struck surface: the ratios of its modes to the lowest, how long the lowest
// rings, and the noise tick of the contact (its brightness, length and level).
struct Surface {
    double lowestHz;
    double ratios[kModes];
    double decay;
    double tickHz;
    double tickDecay;
    float tickLevel;
};

struct Palette {
    const char* prefix;  // start of every file name of the skin
    double pitch;        // transposition of tuned phrases, as a frequency ratio
    Voice voice;
    double hoverFromHz, hoverToHz, hoverDecay;
    Surface click, outerBoard, innerBoard, sphereSphere;
    float roomWet;
};

// A wooden board and painted wooden spheres in daylight.
const Palette kGarden = {"garden",
                         1.0,
                         Voice::woodBars,
                         900.0,
                         1250.0,
                         0.035,
                         {1100.0, {1.0, 2.6, 4.1, 5.4}, 0.05, 5000.0, 0.002, 2.0f},
                         {310.0, {1.0, 1.58, 2.31, 3.62}, 0.12, 3500.0, 0.003, 2.0f},
                         {220.0, {1.0, 2.08, 3.27, 4.9}, 0.16, 2800.0, 0.004, 1.8f},
                         {1650.0, {1.0, 1.48, 2.35, 3.1}, 0.05, 6000.0, 0.0015, 2.4f},
                         0.25f};

// A board of ice and spheres of glass: bright, ringing longer.
const Palette kWinter = {"winter",
                         1.5,
                         Voice::bells,
                         2400.0,
                         3000.0,
                         0.06,
                         {2100.0, {1.0, 2.76, 5.4, 8.93}, 0.12, 8000.0, 0.001, 1.6f},
                         {520.0, {1.0, 2.32, 4.25, 6.63}, 0.22, 7000.0, 0.002, 2.0f},
                         {390.0, {1.0, 2.08, 3.81, 5.9}, 0.25, 6000.0, 0.0025, 1.8f},
                         {2600.0, {1.0, 2.76, 5.4, 8.93}, 0.4, 9000.0, 0.001, 1.4f},
                         0.4f};

// Polished stone by candlelight: dense, dry taps and low, soft tones.
const Palette kPlain = {"plain",
                        1.0,
                        Voice::mallets,
                        620.0,
                        540.0,
                        0.04,
                        {900.0, {1.0, 1.71, 2.63, 3.9}, 0.04, 2500.0, 0.002, 2.0f},
                        {420.0, {1.0, 1.71, 2.63, 3.9}, 0.07, 3000.0, 0.002, 2.4f},
                        {300.0, {1.0, 1.9, 2.9, 4.3}, 0.09, 2400.0, 0.0025, 2.2f},
                        {2300.0, {1.0, 1.53, 2.66, 3.7}, 0.035, 5000.0, 0.001, 2.4f},
                        0.3f};

// Peak levels: the knocks lead at -3 dBFS, the frequent menu sounds stay well below them.
constexpr float kHoverPeak = 0.2f;    // -14 dBFS
constexpr float kClickPeak = 0.35f;   // -9 dBFS
constexpr float kKnockPeak = 0.708f;  // -3 dBFS
constexpr float kSpherePeak = 0.63f;  // -4 dBFS
constexpr float kChimePeak = 0.5f;    // -6 dBFS
constexpr float kResultPeak = 0.6f;   // -4.4 dBFS

Samples tuned(const Palette& p, double midiNote, double seconds) {
    const double hz = noteFrequency(midiNote) * p.pitch;
    switch (p.voice) {
        case Voice::woodBars: return woodBar(hz, seconds);
        case Voice::bells: return bellTone(hz, seconds, 0.8f);
        case Voice::mallets: return malletTone(hz, seconds);
    }
    return {};
}

Samples finish(Samples samples, float peak) {
    fadeEdges(samples, 0.0, 0.002);  // the very last samples land on silence
    normalizePeak(samples, peak);
    return samples;
}

Samples hover(const Palette& p) {
    return finish(sineBlip(p.hoverFromHz, p.hoverToHz, p.hoverDecay * 1.7, p.hoverDecay),
                  kHoverPeak);
}

// The body's modes ring out, the higher ones sooner; the noise tick is the contact itself.
Samples strike(const Surface& surface, float peak) {
    Mode modes[kModes];
    for (int i = 0; i < kModes; ++i)
        modes[i] = {surface.lowestHz * surface.ratios[i], 1.0f / float(i + 1),
                    surface.decay / (1.0 + 0.6 * double(i))};
    NoiseSource noise;
    const double seconds = surface.decay * 1.2;
    Track track(secondsToSamples(seconds), false);
    track.mix(struckBody(modes, kModes, seconds, 0.0003), 0, 1.0f);
    track.mix(noiseBurst(noise, surface.tickDecay * 6.0, surface.tickHz, surface.tickDecay), 0,
              surface.tickLevel);
    return finish(track.samples, peak);
}

Samples click(const Palette& p) { return strike(p.click, kClickPeak); }
Samples outerBoardKnock(const Palette& p) { return strike(p.outerBoard, kKnockPeak); }
Samples innerBoardKnock(const Palette& p) { return strike(p.innerBoard, kKnockPeak); }
Samples sphereClick(const Palette& p) { return strike(p.sphereSphere, kSpherePeak); }

// Notes of a phrase: MIDI note, start in seconds, length in seconds.
struct Note {
    double midi, start, seconds;
};

Samples phrase(const Palette& p, const Note* notes, int count, double seconds, float peak) {
    Track track(secondsToSamples(seconds), false);
    for (int i = 0; i < count; ++i)
        track.mix(tuned(p, notes[i].midi, notes[i].seconds), secondsToSamples(notes[i].start),
                  1.0f);
    addRoom(track, p.roomWet, 1.0f);
    fadeEdges(track.samples, 0.0, 0.3);
    return finish(track.samples, peak);
}

Samples newGameChime(const Palette& p) {
    const Note notes[] = {{72, 0.0, 1.6}, {76, 0.09, 1.6}, {79, 0.18, 1.6}, {84, 0.27, 2.0}};
    return phrase(p, notes, int(std::size(notes)), 2.4, kChimePeak);
}

Samples wonPhrase(const Palette& p) {
    const Note notes[] = {{67, 0.0, 0.8},  {72, 0.14, 0.8}, {76, 0.28, 0.8}, {79, 0.42, 0.8},
                          {84, 0.62, 2.0}, {76, 0.62, 2.0}, {72, 0.62, 2.0}};
    return phrase(p, notes, int(std::size(notes)), 3.0, kResultPeak);
}

Samples lostPhrase(const Palette& p) {
    const Note notes[] = {
        {67, 0.0, 1.0}, {63, 0.28, 1.0}, {60, 0.56, 1.0}, {55, 0.9, 2.2}, {51, 0.9, 2.2}};
    return phrase(p, notes, int(std::size(notes)), 3.4, kResultPeak);
}

struct SoundFile {
    const char* suffix;
    Samples (*make)(const Palette&);
};

// In the order of the game's sound effects.
const SoundFile kSounds[] = {
    {"hover.wav", hover},
    {"click.wav", click},
    {"ring_knock.wav", outerBoardKnock},
    {"square_knock.wav", innerBoardKnock},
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
    for (const Palette* palette : {&kGarden, &kWinter, &kPlain})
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
