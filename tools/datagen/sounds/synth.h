// A small synthesizer for the data generator: instrument voices rendered into float sample
// buffers (mono, 44100 Hz, full scale ±1), mixed into tracks that either end or wrap around
// (for seamless music loops), and written as 16-bit WAV. Deterministic: noise comes from
// a fixed-seed generator, so the same calls give the same samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

inline int secondsToSamples(double seconds) { return int(seconds * kSampleRate + 0.5); }

// Frequency of a MIDI note number (69 is A at 440 Hz).
double noteFrequency(double midiNote);

// Reproducible white noise in -1..1.
struct NoiseSource {
    uint32_t state = 0x9E3779B9u;
    float next();
};

// One partial of a struck body: frequency, level and time for the level to fall by 60 dB.
struct Mode {
    double frequency;
    float level;
    double decaySeconds;
};

// Voices. Every voice starts and ends at silence, so it can be placed anywhere.
Samples struckBody(const Mode* modes, int count, double seconds, double attackSeconds);
Samples noiseBurst(NoiseSource& noise, double seconds, double cutoffHz, double decaySeconds);
Samples pluckedString(NoiseSource& noise, double frequency, double seconds, float brightness);
Samples softPad(double frequency, double seconds, double attackSeconds, double releaseSeconds,
                int voices, float brightness);
Samples sineBlip(double startHz, double endHz, double seconds, double decaySeconds);
Samples bellTone(double frequency, double seconds, float brightness);
Samples woodBar(double frequency, double seconds);
Samples malletTone(double frequency, double seconds);

// Shapes and filters, in place.
void fadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds);
// A looping filter starts in the state the loop's end leaves it in, so it adds no seam.
void lowPass(Samples& samples, double cutoffHz, bool looping = false);
void highPass(Samples& samples, double cutoffHz, bool looping = false);
void scale(Samples& samples, float gain);
float peakLevel(const Samples& samples);
void normalizePeak(Samples& samples, float peak);
float rmsLevel(const Samples& samples);
// Scales to the given RMS level, or lower when the peak would pass maxPeak.
void normalizeRms(Samples& samples, float rms, float maxPeak);

// A mixing surface. A looping track wraps every note's tail around to its beginning, so the
// last sample flows into the first and the loop has no seam.
struct Track {
    Samples samples;
    bool looping = false;

    Track(int length, bool loops) : samples(size_t(length), 0.0f), looping(loops) {}
    void mix(const Samples& voice, int start, float gain);
    void mixTrack(const Track& other, float gain);
};

// A plain Schroeder room. On a looping track the room runs over the loop twice and keeps the
// second pass, whose tail already carries the end of the loop into its start.
void addRoom(Track& track, float wet, float roomSize);

// 16-bit PCM mono WAV at kSampleRate; false when the file cannot be written.
bool writeWav(const std::string& path, const Samples& samples);
