/*
 * A loader for scene tests that keeps textures in a map instead of OpenGL objects. Each successful
 * loadTexture adds a new handle with one reference and never reuses an earlier entry. It also
 * records the name and the alpha option of the latest load for the fakeTextureLast accessors.
 * releaseTexture drops one reference and erases the entry at zero, and fakeTextureReferences sums
 * what is still held.
 */
#include "tests/scene/fake_texture.h"

#include <map>

#include "render/texture.h"

namespace {

struct FakeTexture {
    TextureHandle handle;
    int references;
};

std::map<TextureHandle, FakeTexture> textures;
TextureHandle lastHandle = 0;
std::string lastName;
bool lastAlpha = false;

}  // namespace

TextureHandle loadTexture(const char* fileName, std::initializer_list<TextureOption> options) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    if (!fileName || !*fileName || std::string(fileName).rfind("missing", 0) == 0) return 0;
    lastName = fileName;
    lastAlpha = false;
    for (const TextureOption& o : options)
        if (o.code == TextureOptionCode::alpha) lastAlpha = o.integer != 0;
    // Handles start at 1, leaving 0 as the failure value.
    TextureHandle handle = ++lastHandle;
    textures[handle] = FakeTexture{handle, 1};
    return handle;
}

void releaseTexture(TextureHandle handle) {
    auto found = textures.find(handle);
    if (found != textures.end() && --found->second.references == 0) textures.erase(found);
}

int fakeTextureReferences() {
    int total = 0;
    for (const auto& [handle, texture] : textures) total += texture.references;
    return total;
}

std::string fakeTextureLastName() { return lastName; }
bool fakeTextureLastAlpha() { return lastAlpha; }
