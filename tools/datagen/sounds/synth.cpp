// Voices are additive or physical models kept deliberately simple: decaying sine modes for
// struck bodies, Karplus-Strong for plucks, detuned oscillators for pads.
#include "tools/datagen/sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// At 44100 Hz this guard is 19845 Hz, kept under the 22050 Hz Nyquist limit; struckBody skips any
// mode at or above it instead of rendering it.
constexpr double kNyquistGuard = 0.45 * kSampleRate;  // modes above this would alias
// exp(-kSixtyDecibels * t / decay) is 1/1000 when t equals decay, which is a 60 dB fall in
// amplitude; decayGain and struckBody both rely on this.
constexpr double kSixtyDecibels = 6.907755;           // ln(1000)

// Raised-cosine ramp from 0 to 1 as position goes from 0 to 1.
float smoothRamp(double position) {
    // Positions outside 0..1 clamp to the end values, so callers may pass ratios that overshoot.
    if (position <= 0.0) return 0.0f;
    if (position >= 1.0) return 1.0f;
    // Half a cosine period: position 0.25 gives 0.5 - 0.5 * cos(pi/4), about 0.146, and 0.5 gives
    // exactly 0.5.
    return float(0.5 - 0.5 * std::cos(position * kTwoPi / 2.0));
}

float decayGain(double seconds, double decaySeconds) {
    // At seconds equal to decaySeconds this returns 0.001; at half that time it returns about
    // 0.0316.
    return float(std::exp(-kSixtyDecibels * seconds / decaySeconds));
}

double onePoleCoefficient(double cutoffHz) {
    // The share of the remaining gap that a one-pole filter closes each sample. For 1000 Hz,
    // exp(-0.1425) is 0.867, so the coefficient is about 0.133; lowPass and highPass both use it.
    return 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
}

// At 44100 Hz, secondsToSamples turns this into 265 samples.
constexpr float kEndFadeSeconds = 0.006f;  // every voice ends on silence, never on a step

// Sine by table with linear interpolation: pads call it millions of times per piece.
struct SineTable {
    static constexpr int kSize = 8192;
    // One extra entry, sin of a full turn, lets at() read index + 1 for the last index 8191
    // without wrapping.
    float values[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) values[i] = float(std::sin(kTwoPi * i / kSize));
    }
    // phase: a whole turn is 2^32, so a phase accumulator wraps by itself.
    float at(uint32_t phase) const {
        // The top 13 bits of the phase select one of the 8192 entries.
        const uint32_t index = phase >> 19;  // 13 bits: kSize entries
        // The low 19 bits over 2^19 give the fraction between two entries. A quarter turn,
        // 0x40000000, gives index 2048 and fraction 0, so the result is sin(pi/2) = 1.
        const float fraction = float(phase & 0x7FFFF) * (1.0f / 524288.0f);
        return values[index] + (values[index + 1] - values[index]) * fraction;
    }
};

// Built once during static initialisation and then only read, by softPad.
const SineTable kSine;

// Schroeder's comb and all-pass sections, with delay lengths scaled by the room size.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float feedback, damping, filtered = 0.0f;
    Comb(int length, float fb, float damp)
        : line(size_t(length), 0.0f), feedback(fb), damping(damp) {}
    // Returns the sample written line.size() calls earlier, so the delay in samples equals the
    // length of the line.
    float process(float input) {
        const float out = line[at];
        // A one-pole low-pass on the recirculated signal. With damping 0.3, 70% of each new value
        // is kept, so high frequencies die out sooner than low ones in the tail.
        filtered = out * (1.0f - damping) + filtered * damping;
        line[at] = input + filtered * feedback;
        if (++at == line.size()) at = 0;
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    size_t at = 0;
    explicit AllPass(int length) : line(size_t(length), 0.0f) {}
    float process(float input) {
        const float delayed = line[at];
        // Feed-forward and feedback both use 0.5, so the section passes every frequency at the
        // same level and only smears the phase.
        const float out = delayed - 0.5f * input;
        line[at] = input + 0.5f * delayed;
        if (++at == line.size()) at = 0;
        return out;
    }
};

struct Room {
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
    // With size 1, the comb delays are 1277 to 1617 samples, about 29 to 37 ms. Every scaled
    // length must stay at least one sample, because process reads line[at].
    explicit Room(float size) {
        for (int length : {1557, 1617, 1491, 1422, 1277, 1356})
            combs.emplace_back(int(length * size), 0.84f, 0.3f);
        for (int length : {556, 441, 225}) allPasses.emplace_back(int(length * size));
    }
    float process(float input) {
        float sum = 0.0f;
        // The combs run in parallel on the same input, and their sum then passes through the
        // all-passes in series.
        for (Comb& comb : combs) sum += comb.process(input);
        for (AllPass& pass : allPasses) sum = pass.process(sum);
        // Divides by the six combs so that the sum of their outputs stays near the level of the
        // input.
        return sum / float(combs.size());
    }
};

void putLittle(FILE* file, uint32_t value, int bytes) {
    // Least significant byte first, the byte order that WAV headers and samples use.
    for (int i = 0; i < bytes; ++i) std::fputc(int((value >> (8 * i)) & 0xFF), file);
}

int16_t toPcm(float sample) {
    // Clamping before the cast means loud samples saturate instead of wrapping. 1.0 maps to 32767
    // and -1.0 maps to -32767.
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return int16_t(std::lround(clamped * 32767.0f));
}

}  // namespace

// Note 60 gives 440 * 2^(-9/12), about 261.63 Hz.
double noteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// A 32-bit xorshift with shifts 13, 17 and 5. The sequence depends only on the starting state, so
// a fresh NoiseSource repeats the same noise.
float NoiseSource::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the unsigned state from 0..2^32-1 onto -1 up to just below 1.
    return float(state) / 2147483648.0f - 1.0f;
}

Samples struckBody(const Mode* modes, int count, double seconds, double attackSeconds) {
    Samples out(size_t(secondsToSamples(seconds)), 0.0f);
    for (int m = 0; m < count; ++m) {
        const Mode& mode = modes[m];
        if (mode.frequency >= kNyquistGuard) continue;
        // A decaying phasor: one complex multiplication per sample instead of sin and exp.
        const double step = kTwoPi * mode.frequency / kSampleRate;
        // Raising fall to the power decaySeconds * kSampleRate gives exp(-ln 1000) = 0.001, so
        // each mode reaches -60 dB at its own decaySeconds.
        const double fall = std::exp(-kSixtyDecibels / (mode.decaySeconds * kSampleRate));
        const double turnRe = fall * std::cos(step), turnIm = fall * std::sin(step);
        // The phasor starts on the real axis and the imaginary part is the output, so every mode
        // starts at zero as a sine and adds no click.
        double re = mode.level, im = 0.0;
        for (float& s : out) {
            s += float(im);
            const double nextRe = re * turnRe - im * turnIm;
            im = re * turnIm + im * turnRe;
            re = nextRe;
        }
    }
    fadeEdges(out, attackSeconds, kEndFadeSeconds);
    return out;
}

Samples noiseBurst(NoiseSource& noise, double seconds, double cutoffHz, double decaySeconds) {
    Samples out(size_t(secondsToSamples(seconds)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = noise.next() * decayGain(double(i) / kSampleRate, decaySeconds);
    // Two identical one-pole passes give a steeper roll-off above the cutoff than one pass would.
    lowPass(out, cutoffHz);
    lowPass(out, cutoffHz);
    fadeEdges(out, 0.0005, kEndFadeSeconds);
    return out;
}

Samples pluckedString(NoiseSource& noise, double frequency, double seconds, float brightness) {
    // The delay length is rounded to whole samples. For 440 Hz it is 100 samples, so the string
    // sounds at 441 Hz. The minimum of 2 keeps the line usable at very high frequencies.
    const size_t period = size_t(std::max(2.0, kSampleRate / frequency + 0.5));
    std::vector<float> line(period);
    float smoothed = 0.0f;
    for (float& s : line) {  // a softened noise burst excites the string
        // With brightness 0 each step closes a quarter of the gap to new noise, which gives a dull
        // excitation. With brightness 1 the raw noise passes unchanged.
        smoothed += (noise.next() - smoothed) * (0.25f + 0.75f * brightness);
        s = smoothed;
    }
    Samples out(size_t(secondsToSamples(seconds)));
    size_t at = 0;
    for (float& s : out) {
        const float current = line[at];
        const float following = line[(at + 1) % period];
        s = current;
        // Blends each sample with its neighbour, 0.8/0.2 at brightness 1 and 0.5/0.5 at brightness
        // 0, and loses 0.4% per trip. An even blend removes highs fastest.
        line[at] = 0.996f *
                   (current * (0.5f + 0.3f * brightness) + following * (0.5f - 0.3f * brightness));
        at = (at + 1) % period;
    }
    // Removes the slow offset that the smoothed excitation can leave in the string.
    highPass(out, 30.0);
    fadeEdges(out, 0.002, 0.05);
    return out;
}

Samples softPad(double frequency, double seconds, double attackSeconds, double releaseSeconds,
                int voices, float brightness) {
    Samples out(size_t(secondsToSamples(seconds)), 0.0f);
    constexpr double kTurn = 4294967296.0;  // one turn of a 32-bit phase
    constexpr uint32_t kQuarterTurn = 0x40000000u;
    constexpr size_t kVibratoStride = 64;  // the vibrato is slow: update it now and then
    for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly around the pitch: with 3 voices the factors are 0.996, 1 and
        // 1.004, and the resulting beating makes the pad sound soft.
        const double detune = 1.0 + 0.004 * (v - (voices - 1) / 2.0);
        // Phase advance per sample in 32-bit turn units: 440 Hz gives 440 / 44100 * 2^32, about
        // 42.85 million.
        const double increment = frequency * detune / kSampleRate * kTurn;
        // Each voice wobbles at its own rate, 4.3 Hz plus 0.4 Hz per voice, so the voices do not
        // move together.
        const double vibratoIncrement = (4.3 + 0.4 * v) / kSampleRate * kTurn;
        // A fixed offset per voice staggers the starting phases, so the voices do not begin in
        // step.
        uint32_t phase = uint32_t(v) * 0x1B000000u;
        uint32_t step = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (i % kVibratoStride == 0) {
                const float vibrato =
                    kSine.at(uint32_t(std::fmod(vibratoIncrement * double(i), kTurn)));
                // The pitch moves by at most 0.15% either way.
                step = uint32_t(increment * (1.0 + 0.0015 * vibrato));
            }
            // Unsigned overflow wraps the phase by a whole turn, which is what the table lookup
            // expects.
            phase += step;
            // The second and third harmonics follow from sin and cos of the fundamental.
            const float sine = kSine.at(phase), cosine = kSine.at(phase + kQuarterTurn);
            // sin 2x = 2 sin x cos x.
            const float second = 2.0f * sine * cosine;
            // sin 3x = 3 sin x - 4 sin^3 x.
            const float third = sine * (3.0f - 4.0f * sine * sine);
            // Dividing by the voice count keeps the summed level about the same for any number of
            // voices.
            out[i] += (sine + brightness * (0.35f * second + 0.15f * third)) / float(voices);
        }
    }
    fadeEdges(out, attackSeconds, releaseSeconds);
    return out;
}

Samples sineBlip(double startHz, double endHz, double seconds, double decaySeconds) {
    Samples out(size_t(secondsToSamples(seconds)));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double position = double(i) / double(out.size());
        // An exponential glide: frequency is startHz * (endHz/startHz)^position, so a glide from
        // 1000 Hz to 500 Hz passes 707 Hz halfway. Accumulating the phase keeps the waveform
        // continuous.
        phase += kTwoPi * startHz * std::pow(endHz / startHz, position) / kSampleRate;
        out[i] = decayGain(double(i) / kSampleRate, decaySeconds) * float(std::sin(phase));
    }
    fadeEdges(out, 0.001, kEndFadeSeconds);
    return out;
}

Samples bellTone(double frequency, double seconds, float brightness) {
    // Partials of a small bell: hum, prime, minor third, fifth, octave and upper partials.
    const Mode modes[] = {
        {frequency * 0.5, 0.35f, seconds * 0.9},
        {frequency, 1.0f, seconds * 0.7},
        {frequency * 1.19, 0.4f * brightness, seconds * 0.5},
        {frequency * 1.5, 0.3f * brightness, seconds * 0.4},
        {frequency * 2.0, 0.45f * brightness, seconds * 0.35},
        {frequency * 2.52, 0.25f * brightness, seconds * 0.2},
        {frequency * 3.01, 0.15f * brightness, seconds * 0.15},
    };
    // brightness scales only the partials above the prime; the 2 ms attack softens the strike.
    return struckBody(modes, int(std::size(modes)), seconds, 0.002);
}

Samples malletTone(double frequency, double seconds) {
    // A felt mallet on a soft tuned bar: nearly harmonic, the upper partials gone at once.
    const Mode modes[] = {
        {frequency, 1.0f, seconds * 0.9},
        {frequency * 2.0, 0.22f, seconds * 0.35},
        {frequency * 3.0, 0.07f, seconds * 0.2},
        {frequency * 4.01, 0.025f, seconds * 0.12},
    };
    return struckBody(modes, int(std::size(modes)), seconds, 0.005);
}

Samples woodBar(double frequency, double seconds) {
    // A tuned bar: the strong overtones sit near four and ten times the fundamental.
    const Mode modes[] = {
        {frequency, 1.0f, seconds * 0.8},
        {frequency * 3.93, 0.3f, seconds * 0.2},
        {frequency * 9.7, 0.08f, seconds * 0.06},
    };
    return struckBody(modes, int(std::size(modes)), seconds, 0.0015);
}

void fadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds) {
    // Each fade is capped at the buffer length. On a buffer shorter than both fades, the two ramps
    // overlap and multiply.
    const size_t fadeIn = std::min(samples.size(), size_t(secondsToSamples(fadeInSeconds)));
    const size_t fadeOut = std::min(samples.size(), size_t(secondsToSamples(fadeOutSeconds)));
    // The ramp starts at i = 0, so the first sample becomes exactly zero.
    for (size_t i = 0; i < fadeIn; ++i) samples[i] *= smoothRamp(double(i) / double(fadeIn));
    for (size_t i = 0; i < fadeOut; ++i)
        samples[samples.size() - 1 - i] *= smoothRamp(double(i) / double(fadeOut));
}

void lowPass(Samples& samples, double cutoffHz, bool looping) {
    const float a = float(onePoleCoefficient(cutoffHz));
    float state = 0.0f;
    if (looping)  // settle on the loop's end first, so its start carries on from there
        for (float s : samples) state += a * (s - state);
    for (float& s : samples) {
        state += a * (s - state);
        s = state;
    }
}

void highPass(Samples& samples, double cutoffHz, bool looping) {
    const float a = float(onePoleCoefficient(cutoffHz));
    float low = 0.0f;
    if (looping)
        for (float s : samples) low += a * (s - low);
    for (float& s : samples) {
        low += a * (s - low);
        // Subtracts the low-passed part, so what remains is the part above the cutoff.
        s -= low;
    }
}

void scale(Samples& samples, float gain) {
    for (float& s : samples) s *= gain;
}

float peakLevel(const Samples& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void normalizePeak(Samples& samples, float peak) {
    const float current = peakLevel(samples);
    // A silent buffer is left unchanged, which avoids dividing by zero.
    if (current > 0.0f) scale(samples, peak / current);
}

float rmsLevel(const Samples& samples) {
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0f : float(std::sqrt(sum / double(samples.size())));
}

void normalizeRms(Samples& samples, float rms, float maxPeak) {
    const float current = rmsLevel(samples);
    if (current <= 0.0f) return;
    scale(samples, rms / current);
    // If the requested RMS would push the peak past maxPeak, the signal is scaled down again, and
    // its RMS ends below the target.
    if (peakLevel(samples) > maxPeak) normalizePeak(samples, maxPeak);
}

void Track::mix(const Samples& voice, int start, float gain) {
    const size_t length = samples.size();
    if (length == 0) return;
    for (size_t i = 0; i < voice.size(); ++i) {
        size_t at = size_t(start) + i;
        // A voice that runs past the end is cut off on a plain track. On a looping track the
        // modulo wraps the rest of the voice onto the beginning.
        if (at >= length) {
            if (!looping) return;
            at %= length;
        }
        samples[at] += voice[i] * gain;
    }
}

void Track::mixTrack(const Track& other, float gain) { mix(other.samples, 0, gain); }

void addRoom(Track& track, float wet, float roomSize) {
    Room room(roomSize);
    if (track.looping)
        for (float s : track.samples) room.process(s);
    Samples out(track.samples.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = track.samples[i] + wet * room.process(track.samples[i]);
    // Swapping is needed because room.process read the original samples while out was being
    // filled.
    track.samples.swap(out);
}

bool writeWav(const std::string& path, const Samples& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Two bytes per 16-bit mono sample.
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::fputs("RIFF", file);
    // The RIFF size counts everything after this field: the 36 header bytes that follow, plus the
    // data.
    putLittle(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    putLittle(file, 16, 4);  // format chunk size
    putLittle(file, 1, 2);   // PCM
    putLittle(file, 1, 2);   // mono
    putLittle(file, kSampleRate, 4);
    putLittle(file, kSampleRate * 2, 4);  // bytes per second
    putLittle(file, 2, 2);                // bytes per frame
    putLittle(file, 16, 2);               // bits per sample
    std::fputs("data", file);
    putLittle(file, dataBytes, 4);
    // The cast to uint16_t keeps the two's-complement bits, so putLittle writes negative samples
    // correctly.
    for (float s : samples) putLittle(file, uint16_t(toPcm(s)), 2);
    const bool written = !std::ferror(file);
    // Reports failure if any write set the error flag or if closing the file failed.
    return std::fclose(file) == 0 && written;
}
