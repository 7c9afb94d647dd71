// Any bytes as the skins file, read through the skins loader: every skin is chosen in turn
// and asked for every resource the game looks up, and the names handed out must be
// readable text. Nothing may crash, hang or leak.
#include "shell/settings.h"
#include "shell/skins.h"

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The loader reads "skins" from the working directory: each fuzzing process has a scratch
// directory of its own (in memory where there is one), removed at exit. Each input is run
// inside it and the fuzzer's own directory is restored after, as its paths are relative.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::filesystem::path parent =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "fuzz-skins-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    const std::string& path() const { return root; }

private:
    std::string root;
};

class InsideDirectory {
public:
    explicit InsideDirectory(const std::string& path) : previous(open(".", O_RDONLY)) {
        if (previous < 0 || chdir(path.c_str()) != 0) std::abort();
    }
    ~InsideDirectory() {
        if (fchdir(previous) != 0) std::abort();
        close(previous);
    }

private:
    int previous;
};

void writeSkinsFile(const uint8_t* data, size_t size) {
    FILE* out = std::fopen("skins", "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();
}

// The entries the game asks a skin for, and a few it never names.
const char* const kEntries[] = {"nameid",
                                "gamebg",
                                "menubg",
                                "sphere1",
                                "sphere2",
                                "sphere2marked",
                                "boardobj",
                                "markerobj",
                                "fallingParticle",
                                "petal",
                                "flake",
                                "mouseOverSound",
                                "clickSound",
                                "sphereOuterBoardSound",
                                "sphereInnerBoardSound",
                                "sphereSphereSound",
                                "newGameSound",
                                "wonSound",
                                "lostSound",
                                "logoMusic",
                                "menuMusic",
                                "gameMusic",
                                "introMenuBGColour",
                                "gameMenuBGColour",
                                "markColour",
                                "",
                                "[",
                                "=",
                                nullptr};

// Touches every byte of a text handed out, so a dangling or unended one shows.
size_t touch(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDirectory scratch;
    InsideDirectory inside(scratch.path());
    writeSkinsFile(data, size);
    // The preference may name any skin, or none.
    appSettings.skin = size > 0 ? int32_t(data[0] % 8) - 1 : 0;
    volatile size_t seen = 0;
    if (skinsLoad()) {
        int32_t count = 0;
        for (const char* const* names = skinDisplayNames(); names[count]; ++count)
            seen = seen + touch(names[count]);
        if (getCurrentSkin() < 0 || getCurrentSkin() >= count) std::abort();
        for (int32_t skin = -1; skin <= count; ++skin) {
            setCurrentSkin(skin);
            for (const char* const* entry = kEntries; *entry; ++entry) {
                seen = seen + touch(skinResource(*entry));
                seen = seen + skinColour(*entry, 0);
            }
        }
        seen = seen + touch(skinResource(nullptr));
    } else if (skinDisplayNames() || skinResource("gamebg") || skinColour("markColour", 7) != 7) {
        std::abort();  // a refused file keeps nothing
    }
    skinsFree();
    return 0;
}
