#include "scene/mesh.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/dyn_array.h"
#include "foundation/memory.h"
#include "render/texture.h"

namespace {

constexpr uint32_t firstListCapacity = 10;
// Far above any real mesh (a text mesh declaring 65535 triangles is about 4 MB); a larger
// file is refused before it is read.
constexpr long largestMeshFileBytes = 16L << 20;

struct MeshEntry {
    char* name;  // owned: the file name as first asked for, or "bb%08lx" for a billboard
    Mesh* mesh;
    int32_t refCount;
};

struct MeshList {
    DynArray* entries;         // of MeshEntry
    uint32_t billboardSerial;  // makes every billboard's name unique
} state;

int entryNamed(const void* slot, const void* key) {
    const unsigned char* a =
        reinterpret_cast<const unsigned char*>(static_cast<const MeshEntry*>(slot)->name);
    const unsigned char* b = static_cast<const unsigned char*>(key);
    for (; *a && std::tolower(*a) == std::tolower(*b); ++a, ++b) {}
    return std::tolower(*a) != std::tolower(*b);
}

int entryHolding(const void* slot, const void* key) {
    return static_cast<const MeshEntry*>(slot)->mesh != key;
}

void freeMesh(Mesh* mesh) {
    releaseTexture(mesh->texture);
    freeMeshArrays(mesh);
    memoryRelease(mesh);
}

// The whole file in a new block, or null.
uint8_t* readWholeFile(const char* fileName, size_t* size) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) return nullptr;
    uint8_t* bytes = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length >= 0 && length <= largestMeshFileBytes && std::fseek(file, 0, SEEK_SET) == 0)
        bytes = static_cast<uint8_t*>(memoryAllocate(size_t(length)));
    if (bytes && std::fread(bytes, 1, size_t(length), file) != size_t(length)) {
        memoryRelease(bytes);
        bytes = nullptr;
    }
    std::fclose(file);
    *size = size_t(length);
    return bytes;
}

// Moves the mesh record to the heap, so its address survives the list growing.
Mesh* keepMesh(const Mesh* mesh) {
    auto* kept = static_cast<Mesh*>(memoryAllocate(sizeof(Mesh)));
    if (kept) *kept = *mesh;
    return kept;
}

bool addEntry(const char* name, Mesh* mesh) {
    char* copy = memoryCopyText(name);
    auto* entry = copy ? static_cast<MeshEntry*>(dynArrayAppend(state.entries)) : nullptr;
    if (!entry) {
        memoryRelease(copy);
        return false;
    }
    *entry = MeshEntry{copy, mesh, 1};
    return true;
}

// Gives a checked mesh record its place in the list; frees it (and its texture) on failure.
Mesh* listMesh(Mesh* record, const char* name) {
    Mesh* mesh = keepMesh(record);
    if (mesh && addEntry(name, mesh)) return mesh;
    if (mesh) memoryRelease(mesh);
    releaseTexture(record->texture);
    freeMeshArrays(record);
    return nullptr;
}

}  // namespace

bool initMeshList() {
    if (!state.entries) state.entries = dynArrayCreate(sizeof(MeshEntry), firstListCapacity);
    return state.entries != nullptr;
}

void releaseAllMeshes() {
    if (!state.entries) return;
    for (uint32_t i = 0; i < dynArrayCount(state.entries); ++i) {
        auto* entry = dynArrayAtAs<MeshEntry>(state.entries, i);
        freeMesh(entry->mesh);
        memoryRelease(entry->name);
    }
    dynArrayDestroy(state.entries);
    state.entries = nullptr;
}

int32_t meshListCount() { return state.entries ? int32_t(dynArrayCount(state.entries)) : 0; }

Mesh* loadMesh(const char* fileName) {
    if (!fileName || !state.entries) return nullptr;
    if (auto* entry = static_cast<MeshEntry*>(dynArrayFind(state.entries, fileName, entryNamed))) {
        ++entry->refCount;
        return entry->mesh;
    }
    size_t size = 0;
    uint8_t* bytes = readWholeFile(fileName, &size);
    if (!bytes) return nullptr;
    MeshFile file;
    bool read = readMeshFile(bytes, size, &file);
    memoryRelease(bytes);
    if (!read) return nullptr;
    file.mesh.texture = file.textureAlpha ? loadTexture(file.textureName, {textureAlpha()})
                                          : loadTexture(file.textureName);
    if (!file.mesh.texture) {
        freeMeshArrays(&file.mesh);
        return nullptr;
    }
    return listMesh(&file.mesh, fileName);
}

Mesh* createBillboardMesh(const char* textureFile, float width, float height, float s0, float t0,
                          float s1, float t1) {
    if (!state.entries) return nullptr;
    Mesh quad;
    if (!buildBillboardGeometry(&quad, width, height, s0, t0, s1, t1)) return nullptr;
    quad.texture = loadTexture(textureFile, {textureAlpha()});
    if (!quad.texture) {
        freeMeshArrays(&quad);
        return nullptr;
    }
    char name[16];
    std::snprintf(name, sizeof name, "bb%08lx",
                  static_cast<unsigned long>(++state.billboardSerial));
    return listMesh(&quad, name);
}

void releaseMesh(Mesh* mesh) {
    if (!mesh) return;
    auto* entry = state.entries
                      ? static_cast<MeshEntry*>(dynArrayFind(state.entries, mesh, entryHolding))
                      : nullptr;
    // Every mesh handed out is listed until its last release or releaseAllMeshes: one that
    // is not was freed already, and freeing it again would corrupt the heap.
    if (!entry || --entry->refCount > 0) return;
    freeMesh(mesh);
    memoryRelease(entry->name);
    dynArrayRemove(state.entries, entry);
}

void scaleMeshVertices(Mesh* mesh, float sx, float sy, float sz) {
    if (!mesh) return;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        Vec3* p = &mesh->positions[i];
        vec3Set(p, p->x * sx, p->y * sy, p->z * sz);
    }
}
