// Writes the game's manual into <data directory>/manual: for every source
// <sources>/manual-<language>.txt the page manual-<language>.html, and line-<kind>.png, the
// picture of each kind of winning line, counted and drawn from the game's own line table. The
// game's texts that a page names ({key}) come from the language file's fragments, in the
// page's language and else in English, as the game looks them up. Deterministic: the sources
// are read in name order and nothing depends on the time.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/key_value.h"
#include "tools/datagen/manual/line_kinds.h"
#include "tools/datagen/manual/line_sketch.h"
#include "tools/datagen/manual/manual_page.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSourcePrefix = "manual-";
constexpr const char* kSourceSuffix = ".txt";

// Keeps the names that start with prefix, end with suffix and are longer than both together, so
// "manual-.txt", with no language, is skipped. The error_code overload of directory_iterator sets
// failed on an unreadable folder and does not throw, so that case gives an empty list. Sorting
// gives the name order that the output relies on.
std::vector<fs::path> filesEndingIn(const fs::path& folder, const std::string& prefix,
                                    const std::string& suffix) {
    std::vector<fs::path> files;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool readFile(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    // Fails only when the file cannot be opened; the whole file is read as raw bytes.
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // The stream's state after the write reports both a file that could not be opened and a write
    // that failed.
    return bool(out);
}

bool writeLinePictures(const fs::path& folder) {
    for (int32_t k = 0; k < kLineKindCount; ++k) {
        // There is room for every line of the table, so linesOfKind never drops any line of one
        // kind.
        BoardCell lines[kLineCount][4];
        const int32_t count = linesOfKind(LineKind(k), lines, kLineCount);
        const BoardCell* shown = lines[clearestLine(lines, count)];
        const fs::path path = folder / (std::string("line-") + lineKindName(LineKind(k)) + ".png");
        if (!writePng(path.string(), sketchLine(shown, kLinePictureWidth, kLinePictureHeight))) {
            std::fprintf(stderr, "make_manual: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The language file's fragments, loaded for the whole run.
struct GameTexts {
    // Each pointer owns a loaded file, and the destructor releases it. This also covers a load
    // that fails partway through loadGameTexts.
    std::vector<KeyValueFile*> fragments;
    ~GameTexts() {
        for (KeyValueFile* file : fragments) kvRelease(file);
    }
    bool find(const std::string& section, const std::string& key, std::string* text) const {
        for (KeyValueFile* file : fragments) {
            const char* found = nullptr;
            // Files are tried in name order, so the first file that holds the key wins. A key that
            // is found with a null value goes on to the next file.
            if (kvGet(file, section.c_str(), {bindString(key.c_str(), &found)}) && found) {
                *text = found;
                return true;
            }
        }
        return false;
    }
};

bool loadGameTexts(const fs::path& folder, GameTexts* texts) {
    // An empty prefix lets every .txt file count as a fragment. One file that fails to load ends
    // the run, and a folder with no fragments also counts as failure.
    for (const fs::path& path : filesEndingIn(folder, "", ".txt")) {
        KeyValueFile* file = kvLoad(path.c_str());
        if (!file) return false;
        texts->fragments.push_back(file);
    }
    return !texts->fragments.empty();
}

// "manual-francais.txt" gives "francais".
std::string languageOf(const fs::path& source) {
    const std::string name = source.filename().string();
    const size_t prefix = std::string(kSourcePrefix).size();
    // filesEndingIn only passes names longer than the prefix and suffix together, so this length
    // cannot underflow.
    return name.substr(prefix, name.size() - prefix - std::string(kSourceSuffix).size());
}

bool writePage(const fs::path& source, const GameTexts& texts, const fs::path& folder) {
    const std::string language = languageOf(source);
    ManualFacts facts{};
    countLineKinds(facts.lineCounts);
    // The lambda captures texts and language by reference. Both outlive the manualPage call that
    // uses it.
    facts.gameText = [&](const std::string& key, std::string* text) {
        // The section is named by the file's language word, as in "francais". When the key is
        // missing there, the "english" section is tried.
        return texts.find(language, key, text) || texts.find("english", key, text);
    };
    std::string text, html, error;
    if (!readFile(source, &text)) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", source.c_str());
        return false;
    }
    if (!manualPage(text, facts, &html, &error)) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return false;
    }
    // The page is named after its source, so manual-francais.txt becomes manual-francais.html.
    const fs::path page = folder / (kSourcePrefix + language + ".html");
    if (!writeFile(page, html)) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", page.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_manual <data directory> <manual sources> <language fragments>\n");
        return 1;
    }
    const fs::path folder = fs::path(argv[1]) / "manual";
    std::error_code failed;
    fs::create_directories(folder, failed);
    // The pictures are written before any source is read. A folder that cannot be created or a
    // picture that cannot be written ends the run with status 1.
    if (failed || !writeLinePictures(folder)) return 1;
    GameTexts texts;
    if (!loadGameTexts(argv[3], &texts)) {
        std::fprintf(stderr, "make_manual: no language fragments in %s\n", argv[3]);
        return 1;
    }
    const std::vector<fs::path> sources = filesEndingIn(argv[2], kSourcePrefix, kSourceSuffix);
    if (sources.empty()) {
        std::fprintf(stderr, "make_manual: no manual sources in %s\n", argv[2]);
        return 1;
    }
    // The first page that fails stops the run. Pages already written stay in the folder.
    for (const fs::path& source : sources)
        if (!writePage(source, texts, folder)) return 1;
    return 0;
}
