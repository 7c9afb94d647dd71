// Checks the sound effects and music the data generator writes, read back from Data/ the way
// the game finds them: through the file names in the skins file.
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

const std::string kData = ORBALON_DATA_DIR;
const float kMinusOneDb = 0.891f;  // -1 dBFS: headroom for the decoder and the mixer

// Every sound effect or music file the skins file names, with the key that names it.
std::map<std::string, std::string> audioFilesOfSkins() {
    std::ifstream skins(kData + "/skins");
    std::map<std::string, std::string> files;
    std::string line;
    while (std::getline(skins, line)) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
        auto trim = [](std::string text) {
            const size_t first = text.find_first_not_of(" \t\r");
            const size_t last = text.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string()
                                              : text.substr(first, last - first + 1);
        };
        const std::string key = trim(line.substr(0, equals));
        if (key.ends_with("Sound") || key.ends_with("Music"))
            files[trim(line.substr(equals + 1))] = key;
    }
    return files;
}

uint32_t little(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

struct Decoded {
    std::vector<float> samples;
    int channels = 0;
    long rate = 0;
};

// 16-bit PCM WAV, any chunk order; empty samples when it is not one.
Decoded readWav(const std::string& path) {
    const std::string bytes = readBytes(path);
    Decoded out;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return out;
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = little(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            out.channels = int(little(bytes, body + 2, 2));
            out.rate = long(little(bytes, body + 4, 4));
            bits = int(little(bytes, body + 14, 2));
        } else if (id == "data" && bits == 16) {
            for (size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(float(int16_t(little(bytes, body + i, 2))) / 32768.0f);
        }
        at = body + size + (size & 1);
    }
    return out;
}

Decoded readOgg(const std::string& path) {
    Decoded out;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return out;
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    float** pcm = nullptr;
    int section = 0;
    long frames;
    while ((frames = ov_read_float(&file, &pcm, 4096, &section)) > 0)
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + frames);
    ov_clear(&file);
    return out;
}

bool isMusic(const std::string& file) { return file.ends_with(".ogg"); }

Decoded decode(const std::string& file) {
    return isMusic(file) ? readOgg(kData + "/" + file) : readWav(kData + "/" + file);
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float rmsOf(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return float(std::sqrt(sum / double(std::max<size_t>(1, samples.size()))));
}

double decibels(float level) { return 20.0 * std::log10(std::max(level, 1e-9f)); }

// Decodes every file once; the cases below share them.
class GeneratedAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files = new std::map<std::string, std::string>(audioFilesOfSkins());
        decoded = new std::map<std::string, Decoded>();
        for (const auto& [file, key] : *files) (*decoded)[file] = decode(file);
    }
    static void TearDownTestSuite() {
        delete files;
        delete decoded;
    }
    static std::map<std::string, std::string>* files;
    static std::map<std::string, Decoded>* decoded;
};

std::map<std::string, std::string>* GeneratedAudio::files = nullptr;
std::map<std::string, Decoded>* GeneratedAudio::decoded = nullptr;

TEST_F(GeneratedAudio, EveryFileTheSkinsNameDecodesAsMonoAt44100Hz) {
    ASSERT_FALSE(files->empty()) << "no sound or music named in " << kData << "/skins";
    for (const auto& [file, key] : *files) {
        const Decoded& audio = decoded->at(file);
        EXPECT_EQ(isMusic(file), key.ends_with("Music")) << file << " named by " << key;
        EXPECT_FALSE(audio.samples.empty()) << file << " is missing or unreadable";
        EXPECT_EQ(audio.channels, 1) << file;
        EXPECT_EQ(audio.rate, 44100) << file;
    }
}

TEST_F(GeneratedAudio, NothingReachesFullScale) {
    // Music is checked as decoded: Vorbis overshoots its input at sharp attacks.
    for (const auto& [file, audio] : *decoded)
        EXPECT_LE(peakOf(audio.samples), kMinusOneDb)
            << file << " peaks at " << decibels(peakOf(audio.samples)) << " dBFS";
}

TEST_F(GeneratedAudio, EffectsOpenAndCloseOnSilence) {
    const float nearSilence = 0.003f;  // -50 dBFS: no click when the sample starts or stops
    for (const auto& [file, audio] : *decoded) {
        if (isMusic(file) || audio.samples.empty()) continue;
        EXPECT_LE(std::fabs(audio.samples.front()), nearSilence) << file;
        EXPECT_LE(std::fabs(audio.samples.back()), nearSilence) << file;
    }
}

TEST_F(GeneratedAudio, MusicFlowsFromItsEndIntoItsStart) {
    for (const auto& [file, audio] : *decoded) {
        if (!isMusic(file) || audio.samples.size() < 2) continue;
        const std::vector<float>& s = audio.samples;
        std::vector<float> steps(s.size() - 1);
        for (size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
        const size_t rank = steps.size() * 999 / 1000;
        std::nth_element(steps.begin(), steps.begin() + long(rank), steps.end());
        const float ordinary = steps[rank];  // the 99.9th percentile of steps inside the piece
        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, ordinary) << file << ": seam step " << seam << ", ordinary " << ordinary;
    }
}

TEST_F(GeneratedAudio, MusicStaysWellUnderTheKnocksOfItsSkin) {
    // Music plays under the effects: its loudness stays 15 dB under the board knocks' peaks,
    // so a sphere landing is heard over any piece of the same skin.
    std::map<std::string, float> knockPeak;
    for (const auto& [file, key] : *files)
        if (key == "sphereOuterBoardSound")
            knockPeak[file.substr(0, file.find('_'))] = peakOf(decoded->at(file).samples);
    for (const auto& [file, key] : *files) {
        if (!isMusic(file)) continue;
        const std::string skin = file.substr(0, file.find('_'));
        ASSERT_TRUE(knockPeak.contains(skin)) << file;
        EXPECT_LE(decibels(rmsOf(decoded->at(file).samples)), decibels(knockPeak[skin]) - 15.0)
            << file;
    }
}

TEST_F(GeneratedAudio, TheLoudestEffectOverTheLoudestMusicStaysUnderFullScale) {
    // At full volume the mixer adds the music to the effects: the worst moment is the loudest
    // effect of any skin landing on the loudest peak of any piece.
    std::string loudestMusic, loudestEffect;
    float musicPeak = 0.0f, effectPeak = 0.0f;
    for (const auto& [file, audio] : *decoded) {
        const float peak = peakOf(audio.samples);
        std::string& name = isMusic(file) ? loudestMusic : loudestEffect;
        float& loudest = isMusic(file) ? musicPeak : effectPeak;
        if (peak > loudest) {
            loudest = peak;
            name = file;
        }
    }
    EXPECT_LT(musicPeak + effectPeak, 1.0f)
        << loudestMusic << " peaks at " << decibels(musicPeak) << " dBFS, " << loudestEffect
        << " at " << decibels(effectPeak) << " dBFS: together " << decibels(musicPeak + effectPeak)
        << " dBFS";
}

TEST_F(GeneratedAudio, TheGamesMixerLoadsEveryFile) {
    // The same loaders the game uses: samples for the effects, streamed music for the pieces.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    for (const auto& [file, key] : *files) {
        const std::string path = kData + "/" + file;
        if (isMusic(file)) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            EXPECT_NE(music, nullptr) << file << ": " << Mix_GetError();
            if (music) Mix_FreeMusic(music);
        } else {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
            if (chunk) Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
}

TEST(SoundGenerator, WritesTheSameBytesAgain) {
    ScratchDir again("orbalon-sounds");
    const std::string command = std::string(MAKE_SOUNDS) + " " + again.root();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> names = again.entries();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(readBytes(again.path(name)), readBytes(kData + "/" + name)) << name;
}

}  // namespace
