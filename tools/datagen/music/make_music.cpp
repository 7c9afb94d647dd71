// Composes the three looping music pieces (logo, menu, game) of each skin and writes them as
// Ogg Vorbis. Every piece is rendered on a looping track: note tails and the room's echo
// wrap around to the start, so the last sample leads into the first without a click.
// The garden skin plays major keys on plucked strings and wooden bars, the winter skin minor
// keys on bells over airier pads, the plain skin slow low chords on felt mallets. Each loop
// plays its progression more than once, the melody joining on a later pass, so minutes of
// listening do not repeat one bar. The music sits well below the sound effects: its level is
// set by loudness (RMS), its notes stay mostly under the knocks' range, and its peaks stay
// near -12 dBFS so that the loudest effect played over the loudest moment of a piece at full
// volume still stays under full scale.
#include "tools/datagen/sounds/synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A chord as semitones above the key's root.
struct Chord {
    int notes[3];
};

constexpr Chord kI = {{0, 4, 7}}, kii = {{2, 5, 9}}, kIV = {{5, 9, 12}}, kV = {{7, 11, 14}},
                kvi = {{9, 12, 16}}, ki = {{0, 3, 7}}, kiv = {{5, 8, 12}}, kIII = {{3, 7, 10}},
                kVI = {{8, 12, 15}}, kVII = {{10, 14, 17}}, kv = {{7, 10, 14}};

enum class Lead { woodBars, plucks, bells, mallets };

struct Piece {
    const char* fileName;
    int keyRoot;      // MIDI note of the key's root, in the middle octave
    int beatSamples;  // whole samples per beat, so the loop length is exact
    int beatsPerChord;
    const Chord* chords;  // the progression, played once per loop
    int chordCount;
    int arpeggioPerBeat;  // 0: no arpeggio
    Lead lead;
    bool bass;
    int passes;          // times the progression plays in one loop
    int melodyFromPass;  // first pass with a melody; passes or more: none
    Lead melodyVoice;
    float padBrightness;
    float roomWet;
    uint32_t seed;  // the melody's own reproducible choices
};

const Chord kGardenLogoChords[] = {kI, kvi, kIV, kV, kI, kIV, kii, kV};
const Chord kGardenMenuChords[] = {kI, kV, kvi, kIV, kI, kV, kIV, kI, kvi, kIV, kii, kV};
const Chord kGardenGameChords[] = {kI, kIV, kii, kV, kvi, kIV, kI, kV,
                                   kI, kIV, kvi, kV, kIV, kii, kI, kV};
const Chord kWinterLogoChords[] = {ki, kVI, kIII, kVII, ki, kiv, kVI, kv};
const Chord kWinterMenuChords[] = {ki, kVI, kIII, kVII, ki, kiv, kVI, kv, ki, kVI, kiv, kv};
const Chord kWinterGameChords[] = {ki,  kiv, kVI, kv,   ki,  kVII, kIII, kv,
                                   kVI, kiv, ki,  kVII, kiv, kVI,  kv,   kv};
const Chord kPlainLogoChords[] = {kI, kIV, kvi, kIV};
const Chord kPlainMenuChords[] = {kI, kvi, kIV, kI, kii, kIV, kV, kI};
const Chord kPlainGameChords[] = {kvi, kIV, kI, kV, kvi, kii, kIV, kV, kI, kIV, kvi, kV};

template <size_t N>
constexpr int countOf(const Chord (&)[N]) {
    return int(N);
}

// Beat lengths: 44100 * 60 / bpm, rounded to whole samples.
const Piece kPieces[] = {
    {"garden_logo.ogg", 65, 44100, 4, kGardenLogoChords, countOf(kGardenLogoChords), 1,
     Lead::woodBars, false, 1, 0, Lead::plucks, 0.3f, 0.45f, 11},
    {"garden_menu.ogg", 60, 31500, 4, kGardenMenuChords, countOf(kGardenMenuChords), 2,
     Lead::plucks, true, 2, 0, Lead::woodBars, 0.25f, 0.3f, 23},
    {"garden_game.ogg", 67, 27563, 4, kGardenGameChords, countOf(kGardenGameChords), 2,
     Lead::woodBars, true, 2, 1, Lead::plucks, 0.2f, 0.25f, 37},
    {"winter_logo.ogg", 62, 49000, 4, kWinterLogoChords, countOf(kWinterLogoChords), 1, Lead::bells,
     false, 1, 0, Lead::bells, 0.5f, 0.6f, 41},
    {"winter_menu.ogg", 57, 36750, 4, kWinterMenuChords, countOf(kWinterMenuChords), 2, Lead::bells,
     true, 2, 0, Lead::bells, 0.45f, 0.5f, 53},
    {"winter_game.ogg", 64, 30068, 4, kWinterGameChords, countOf(kWinterGameChords), 2, Lead::bells,
     true, 2, 1, Lead::bells, 0.4f, 0.45f, 67},
    {"plain_logo.ogg", 62, 52920, 4, kPlainLogoChords, countOf(kPlainLogoChords), 0, Lead::mallets,
     false, 2, 0, Lead::mallets, 0.15f, 0.4f, 71},
    {"plain_menu.ogg", 57, 40090, 4, kPlainMenuChords, countOf(kPlainMenuChords), 1, Lead::mallets,
     true, 2, 1, Lead::mallets, 0.15f, 0.35f, 83},
    {"plain_game.ogg", 55, 37800, 4, kPlainGameChords, countOf(kPlainGameChords), 1, Lead::mallets,
     true, 2, 1, Lead::mallets, 0.12f, 0.3f, 97},
};

constexpr float kMusicRms = 0.04f;   // -28 dBFS
constexpr float kMusicPeak = 0.25f;  // -12 dBFS; the effects peak at -3 dBFS

struct Composer {
    const Piece& piece;
    Track track;
    NoiseSource noise;
    uint32_t choice;

    explicit Composer(const Piece& p)
        : piece(p),
          track(p.beatSamples * p.beatsPerChord * p.chordCount * p.passes, true),
          choice(p.seed) {}

    int nextChoice(int range) {
        choice = choice * 1103515245u + 12345u;
        return int((choice >> 16) % uint32_t(range));
    }
    double beatSeconds() const { return double(piece.beatSamples) / kSampleRate; }
    int chordStart(int index) const { return index * piece.beatsPerChord * piece.beatSamples; }

    Samples note(Lead voice, int midi, double seconds) {
        const double hz = noteFrequency(midi);
        switch (voice) {
            case Lead::woodBars: return woodBar(hz, seconds);
            case Lead::plucks: return pluckedString(noise, hz, seconds, 0.4f);
            case Lead::bells: return bellTone(hz, seconds, 0.6f);
            case Lead::mallets: return malletTone(hz, seconds);
        }
        return {};
    }

    void pads(int index, const Chord& chord) {
        const double seconds = beatSeconds() * piece.beatsPerChord;
        for (int note : chord.notes) {
            // The pad swells in, holds, and releases into the next chord.
            Samples voice = softPad(noteFrequency(piece.keyRoot + note - 12), seconds * 1.35,
                                    seconds * 0.3, seconds * 0.45, 3, piece.padBrightness);
            track.mix(voice, chordStart(index), 0.16f);
        }
    }

    void bassLine(int index, const Chord& chord) {
        const double seconds = beatSeconds() * 2.0;
        const int root = piece.keyRoot + chord.notes[0] - 24;
        for (int half = 0; half < piece.beatsPerChord / 2; ++half) {
            Samples voice = softPad(noteFrequency(root), seconds, 0.02, seconds * 0.6, 1, 0.5f);
            track.mix(voice, chordStart(index) + half * 2 * piece.beatSamples, 0.3f);
        }
    }

    void arpeggio(int index, const Chord& chord) {
        const int steps = piece.beatsPerChord * piece.arpeggioPerBeat;
        const int stepSamples = piece.beatSamples / piece.arpeggioPerBeat;
        // Up through two octaves of the chord and back down.
        static const int kPattern[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
        for (int s = 0; s < steps; ++s) {
            const int degree = kPattern[(index * steps + s) % 10];
            const int midi = piece.keyRoot + chord.notes[degree % 3] + 12 * (degree / 3);
            const float accent = (s % piece.arpeggioPerBeat == 0) ? 0.22f : 0.14f;
            track.mix(note(piece.lead, midi, beatSeconds() * 1.5),
                      chordStart(index) + s * stepSamples, accent);
        }
    }

    void melodyLine(int index, const Chord& chord) {
        // One or two chord tones an octave above the arpeggio, on chosen beats.
        for (int beat = 0; beat < piece.beatsPerChord; beat += 2) {
            if (nextChoice(3) == 0) continue;
            const int midi = piece.keyRoot + 12 + chord.notes[nextChoice(3)];
            const Samples voice = note(piece.melodyVoice, midi, beatSeconds() * 3.0);
            track.mix(voice, chordStart(index) + beat * piece.beatSamples, 0.2f);
        }
    }

    Samples compose() {
        for (int pass = 0; pass < piece.passes; ++pass)
            for (int c = 0; c < piece.chordCount; ++c) {
                const Chord& chord = piece.chords[c];
                const int i = pass * piece.chordCount + c;
                pads(i, chord);
                if (piece.bass) bassLine(i, chord);
                if (piece.arpeggioPerBeat > 0) arpeggio(i, chord);
                if (pass >= piece.melodyFromPass) melodyLine(i, chord);
            }
        highPass(track.samples, 25.0, true);
        addRoom(track, piece.roomWet, 1.3f);
        // Every piece is set to one loudness; a piece with sharper peaks is lowered further,
        // so no peak passes kMusicPeak and an effect on top of it does not clip the mixer.
        normalizeRms(track.samples, kMusicRms, kMusicPeak);
        return track.samples;
    }
};

bool writePages(FILE* file, ogg_stream_state& stream, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), file) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, size_t(page.body_len), file) != size_t(page.body_len))
            return false;
    }
    return true;
}

// Drains the encoder's finished blocks into pages; false on a write failure.
bool drainEncoder(FILE* file, vorbis_dsp_state& dsp, vorbis_block& block,
                  ogg_stream_state& stream) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            if (!writePages(file, stream, false)) return false;
        }
    }
    return true;
}

bool encodeVorbis(FILE* file, const Samples& samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4f52424c);  // fixed serial number: reproducible files

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    bool ok = writePages(file, stream, true);

    constexpr size_t kChunk = 4096;
    for (size_t at = 0; ok && at < samples.size(); at += kChunk) {
        const size_t count = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, int(count));
        std::copy_n(samples.begin() + long(at), count, buffer[0]);
        vorbis_analysis_wrote(&dsp, int(count));
        ok = drainEncoder(file, dsp, block, stream);
    }
    vorbis_analysis_wrote(&dsp, 0);  // end of stream
    ok = ok && drainEncoder(file, dsp, block, stream) && writePages(file, stream, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

bool writeOgg(const std::string& path, const Samples& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = encodeVorbis(file, samples);
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Data dir>\n", argv[0]);
        return 2;
    }
    for (const Piece& piece : kPieces) {
        const std::string path = std::string(argv[1]) + "/" + piece.fileName;
        if (!writeOgg(path, Composer(piece).compose())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
