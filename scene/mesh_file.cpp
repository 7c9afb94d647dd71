// Both readers fill a MeshBuilder of fixed size first and allocate the Mesh arrays only once
// the whole file has been read, so a refused file never leaves anything allocated.
#include "scene/mesh_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"

namespace {

constexpr size_t textPieceSize = 64;        // lines are read in pieces of up to 63 bytes
constexpr size_t lwo2MaxStringBytes = 255;  // LWO2 strings, terminating zero included
constexpr uint32_t maxTextTriangleCount = 65535;

struct MeshBuilder {
    uint32_t vertexCount;
    uint32_t triangleCount;  // may exceed what is stored: the text format declares it
    Vec3 positions[meshMaxVertices];
    Vec2 texCoords[meshMaxVertices];
    MeshTriangle triangles[meshMaxTriangles];
    char textureName[meshTextureNameSize];
    bool textureAlpha;
    bool pointsRead;
    bool polygonsRead;
};

// ---- bytes -------------------------------------------------------------------------------

struct ByteReader {
    const uint8_t* at;
    const uint8_t* end;
};

size_t bytesLeft(const ByteReader* r) { return size_t(r->end - r->at); }

bool skipBytes(ByteReader* r, size_t n) {
    if (n > bytesLeft(r)) return false;
    r->at += n;
    return true;
}

// Splits the next n bytes off into their own reader.
bool takeBytes(ByteReader* r, size_t n, ByteReader* part) {
    if (n > bytesLeft(r)) return false;
    *part = ByteReader{r->at, r->at + n};
    r->at += n;
    return true;
}

bool readU8(ByteReader* r, uint8_t* value) {
    if (bytesLeft(r) < 1) return false;
    *value = *r->at++;
    return true;
}

bool readU16(ByteReader* r, uint16_t* value) {
    if (bytesLeft(r) < 2) return false;
    *value = uint16_t(r->at[0] << 8 | r->at[1]);
    r->at += 2;
    return true;
}

bool readU32(ByteReader* r, uint32_t* value) {
    if (bytesLeft(r) < 4) return false;
    *value = uint32_t(r->at[0]) << 24 | uint32_t(r->at[1]) << 16 | uint32_t(r->at[2]) << 8 |
             uint32_t(r->at[3]);
    r->at += 4;
    return true;
}

bool readF32(ByteReader* r, float* value) {
    uint32_t bits = 0;
    if (!readU32(r, &bits)) return false;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

bool readId(ByteReader* r, char id[5]) {
    if (bytesLeft(r) < 4) return false;
    std::memcpy(id, r->at, 4);
    id[4] = '\0';
    r->at += 4;
    return true;
}

// ---- LWO2 ----------------------------------------------------------------------------------

// A vertex index takes two bytes, or four when its first byte is 0xFF (then the 24 bits that
// follow). Indices are kept in 16 bits, so a larger one refuses the file instead of wrapping
// onto a small index that would join the wrong vertices.
bool readVertexIndex(ByteReader* r, uint16_t* index) {
    if (bytesLeft(r) >= 1 && r->at[0] == 0xFF) {
        uint32_t wide = 0;
        if (!readU32(r, &wide)) return false;
        wide &= 0xFFFFFF;
        if (wide > 0xFFFF) return false;
        *index = uint16_t(wide);
        return true;
    }
    return readU16(r, index);
}

// Bytes up to and including a zero byte, at most 255, then one padding byte when the count
// is odd. out receives the text without its zero (cut at 255 bytes when unterminated).
bool readLwo2String(ByteReader* r, char out[meshTextureNameSize]) {
    size_t count = 0;
    uint8_t byte = 1;
    while (byte != 0 && count < lwo2MaxStringBytes) {
        if (!readU8(r, &byte)) return false;
        out[count++] = char(byte);
    }
    out[byte == 0 ? count - 1 : count] = '\0';
    return count % 2 == 0 || skipBytes(r, 1);
}

bool readPoints(ByteReader* chunk, MeshBuilder* b) {
    size_t n = bytesLeft(chunk);
    if (b->pointsRead || n % 12 != 0 || n / 12 > meshMaxVertices) return false;
    b->pointsRead = true;
    b->vertexCount = uint32_t(n / 12);
    for (uint32_t i = 0; i < b->vertexCount; ++i) {
        Vec3* p = &b->positions[i];
        if (!readF32(chunk, &p->x) || !readF32(chunk, &p->y) || !readF32(chunk, &p->z))
            return false;
        p->z = -p->z;  // LightWave's z points away from the viewer
        b->texCoords[i] = Vec2{0.0f, 0.0f};
    }
    return true;
}

void addTriangle(MeshBuilder* b, uint16_t c0, uint16_t c1, uint16_t c2) {
    if (b->triangleCount >= meshMaxTriangles) return;  // later triangles are dropped
    b->triangles[b->triangleCount++] = MeshTriangle{{c0, c1, c2}};
}

bool readPolygons(ByteReader* chunk, MeshBuilder* b) {
    if (b->polygonsRead || !skipBytes(chunk, 4)) return false;  // the polygon type
    b->polygonsRead = true;
    while (bytesLeft(chunk) > 0) {
        uint16_t word = 0;
        if (!readU16(chunk, &word)) return false;
        uint16_t cornerCount = word & 0x3FF;  // the high six bits are flags
        uint16_t corners[0x400];
        for (uint16_t i = 0; i < cornerCount; ++i)
            if (!readVertexIndex(chunk, &corners[i])) return false;
        for (uint16_t i = 2; i < cornerCount; ++i)
            addTriangle(b, corners[i], corners[i - 1], corners[0]);
    }
    return true;
}

bool readVertexMap(ByteReader* chunk, MeshBuilder* b) {
    char type[5];
    uint16_t dimension = 0;
    char name[meshTextureNameSize];
    if (!readId(chunk, type) || !readU16(chunk, &dimension) || !readLwo2String(chunk, name))
        return false;
    if (std::strcmp(type, "TXUV") != 0 || dimension != 2 || !b->pointsRead) return true;
    while (bytesLeft(chunk) > 0) {
        uint16_t index = 0;
        float u = 0, v = 0;
        if (!readVertexIndex(chunk, &index) || !readF32(chunk, &u) || !readF32(chunk, &v))
            return false;
        if (index < b->vertexCount) b->texCoords[index] = Vec2{u, 1.0f - v};
    }
    return true;
}

// The texture is the still image's file name without its folders ('/' only).
bool readStillImage(ByteReader* subChunk, MeshBuilder* b) {
    char path[meshTextureNameSize];
    if (!readLwo2String(subChunk, path)) return false;
    const char* slash = std::strrchr(path, '/');
    std::strcpy(b->textureName, slash ? slash + 1 : path);
    return true;
}

bool readClip(ByteReader* chunk, MeshBuilder* b) {
    if (!skipBytes(chunk, 4)) return false;  // the clip index
    while (bytesLeft(chunk) > 5) {
        char id[5];
        uint16_t length = 0;
        ByteReader subChunk;
        if (!readId(chunk, id) || !readU16(chunk, &length) || !takeBytes(chunk, length, &subChunk))
            return false;
        if (std::strcmp(id, "STIL") == 0 && !readStillImage(&subChunk, b)) return false;
    }
    return true;
}

bool readChunk(const char* id, ByteReader* chunk, MeshBuilder* b) {
    if (std::strcmp(id, "PNTS") == 0) return readPoints(chunk, b);
    if (std::strcmp(id, "POLS") == 0) return readPolygons(chunk, b);
    if (std::strcmp(id, "VMAP") == 0) return readVertexMap(chunk, b);
    if (std::strcmp(id, "CLIP") == 0) return readClip(chunk, b);
    return true;  // every other chunk is skipped
}

bool readLwo2Chunks(ByteReader* form, MeshBuilder* b) {
    while (bytesLeft(form) > 0) {
        char id[5];
        uint32_t length = 0;
        ByteReader chunk;
        if (!readId(form, id) || !readU32(form, &length)) return false;
        if (length % 2 != 0 || !takeBytes(form, length, &chunk)) return false;
        if (!readChunk(id, &chunk, b)) return false;
    }
    return true;
}

// ---- text format ---------------------------------------------------------------------------

struct LineReader {
    ByteReader bytes;
    char piece[textPieceSize];
};

// The next piece of a line: up to and including a line feed, at most 63 bytes, read as a
// C string (a zero byte ends it early). False at the end of the file.
bool readPiece(LineReader* lines) {
    if (bytesLeft(&lines->bytes) == 0) return false;
    size_t n = 0;
    while (n < textPieceSize - 1 && bytesLeft(&lines->bytes) > 0) {
        char c = char(*lines->bytes.at++);
        lines->piece[n++] = c;
        if (c == '\n') break;
    }
    lines->piece[n] = '\0';
    return true;
}

// The next line that is not empty and not a comment ('#' or ';'), without its line feed.
bool readContentLine(LineReader* lines) {
    for (;;) {
        if (!readPiece(lines)) return false;
        char first = lines->piece[0];
        if (first == '\n' || first == '#' || first == ';') continue;
        if (char* feed = std::strchr(lines->piece, '\n')) *feed = '\0';
        return true;
    }
}

// A whole number as the C library's atol reads it; out-of-range values saturate.
long parseCount(const char* text) { return std::strtol(text, nullptr, 10); }

// count floats separated by white space; what follows them is ignored.
bool parseFloats(const char* text, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = std::strtof(text, &end);
        if (end == text) return false;
        text = end;
    }
    return true;
}

bool parseTriangle(const char* text, MeshTriangle* triangle) {
    for (uint16_t& corner : triangle->corner) {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(text, &end, 10);
        if (end == text || errno != 0 || value < 0 || value > 0xFFFF) return false;
        corner = uint16_t(value);
        text = end;
    }
    return true;
}

bool readTextHeader(LineReader* lines, MeshBuilder* b) {
    if (!readPiece(lines) || std::strcmp(lines->piece, "pouet\n") != 0) return false;
    if (!readContentLine(lines)) return false;
    long vertices = parseCount(lines->piece);
    if (vertices < 0 || vertices > meshMaxVertices) return false;
    if (!readContentLine(lines)) return false;
    long triangles = parseCount(lines->piece);
    if (triangles < 0 || triangles > long(maxTextTriangleCount)) return false;
    if (!readContentLine(lines)) return false;
    b->vertexCount = uint32_t(vertices);
    b->triangleCount = uint32_t(triangles);
    const char* name = lines->piece;
    b->textureAlpha = std::strncmp(name, "alpha ", 6) == 0;
    std::strcpy(b->textureName, b->textureAlpha ? name + 6 : name);
    return true;
}

bool readTextBody(LineReader* lines, MeshBuilder* b) {
    for (uint32_t i = 0; i < b->vertexCount; ++i)
        if (!readContentLine(lines) || !parseFloats(lines->piece, &b->positions[i].x, 3))
            return false;
    for (uint32_t i = 0; i < b->vertexCount; ++i)
        if (!readContentLine(lines) || !parseFloats(lines->piece, &b->texCoords[i].x, 2))
            return false;
    // Every declared triangle must parse; only as many as a mesh may hold are kept, and a
    // count over the limit refuses the mesh afterwards.
    for (uint32_t i = 0; i < b->triangleCount; ++i) {
        MeshTriangle triangle;
        if (!readContentLine(lines) || !parseTriangle(lines->piece, &triangle)) return false;
        if (i < meshMaxTriangles) b->triangles[i] = triangle;
    }
    return true;
}

// ---- building the mesh -----------------------------------------------------------------

template <typename T>
T* allocateArray(uint32_t count) {
    return static_cast<T*>(memoryAllocate(sizeof(T) * count));
}

bool meshFromBuilder(const MeshBuilder* b, MeshFile* out) {
    if (b->textureName[0] == '\0') return false;
    if (b->vertexCount < 1 || b->vertexCount > meshMaxVertices) return false;
    if (b->triangleCount < 1 || b->triangleCount > meshMaxTriangles) return false;
    Mesh* mesh = &out->mesh;
    mesh->vertexCount = uint16_t(b->vertexCount);
    mesh->triangleCount = uint16_t(b->triangleCount);
    mesh->positions = allocateArray<Vec3>(b->vertexCount);
    mesh->texCoords = allocateArray<Vec2>(b->vertexCount);
    mesh->triangles = allocateArray<MeshTriangle>(b->triangleCount);
    if (!mesh->positions || !mesh->texCoords || !mesh->triangles) {
        freeMeshArrays(mesh);
        return false;
    }
    std::memcpy(mesh->positions, b->positions, sizeof(Vec3) * b->vertexCount);
    std::memcpy(mesh->texCoords, b->texCoords, sizeof(Vec2) * b->vertexCount);
    std::memcpy(mesh->triangles, b->triangles, sizeof(MeshTriangle) * b->triangleCount);
    std::strcpy(out->textureName, b->textureName);
    out->textureAlpha = b->textureAlpha;
    return true;
}

bool isFinite(const Vec3* v) {
    return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

// NaN-safe: a NaN length is refused too.
bool isUnitLength(const Vec3* v) { return std::fabs(vec3Length(v) - 1.0f) <= 0.001f; }

// Unit normal of a triangle's front face; false for a triangle of zero area.
bool faceNormal(const Mesh* mesh, const MeshTriangle* t, Vec3* normal) {
    const Vec3* a = &mesh->positions[t->corner[0]];
    Vec3 ab, ac;
    vec3Sub(&ab, &mesh->positions[t->corner[1]], a);
    vec3Sub(&ac, &mesh->positions[t->corner[2]], a);
    vec3Cross(normal, &ab, &ac);
    if (vec3Length(normal) == 0.0f) return false;
    vec3Normalize(normal);
    return true;
}

// The averaged normal of a vertex; where the triangles around it cancel out, the direction
// from the mesh origin, and straight up when the vertex sits at the origin.
void finishVertexNormal(Vec3* normal, uint32_t touches, const Vec3* position) {
    vec3Divide(normal, float(touches));
    if (vec3Length(normal) < 0.0001f) {
        *normal = vec3Length(position) < 0.0001f ? Vec3{0.0f, 1.0f, 0.0f} : *position;
    }
    vec3Normalize(normal);
}

}  // namespace

bool readLwo2Mesh(const uint8_t* bytes, size_t size, MeshFile* out) {
    *out = MeshFile{};
    ByteReader file{bytes, bytes + size};
    char tag[5];
    uint32_t formLength = 0;
    if (!readId(&file, tag) || std::strcmp(tag, "FORM") != 0) return false;
    if (!readU32(&file, &formLength) || formLength < 4) return false;
    ByteReader form;
    if (!takeBytes(&file, formLength, &form)) return false;  // the form runs past the file
    if (!readId(&form, tag) || std::strcmp(tag, "LWO2") != 0) return false;

    auto* builder = static_cast<MeshBuilder*>(memoryAllocate(sizeof(MeshBuilder)));
    if (!builder) return false;
    std::memset(builder, 0, sizeof *builder);
    bool ok = readLwo2Chunks(&form, builder) && meshFromBuilder(builder, out);
    memoryRelease(builder);
    return ok;
}

bool readTextMesh(const uint8_t* bytes, size_t size, MeshFile* out) {
    *out = MeshFile{};
    auto* builder = static_cast<MeshBuilder*>(memoryAllocate(sizeof(MeshBuilder)));
    if (!builder) return false;
    std::memset(builder, 0, sizeof *builder);
    LineReader lines{ByteReader{bytes, bytes + size}, {}};
    bool ok = readTextHeader(&lines, builder) && readTextBody(&lines, builder) &&
              meshFromBuilder(builder, out);
    memoryRelease(builder);
    return ok;
}

bool readMeshFile(const uint8_t* bytes, size_t size, MeshFile* out) {
    if (!readLwo2Mesh(bytes, size, out) && !readTextMesh(bytes, size, out)) return false;
    Mesh* mesh = &out->mesh;
    if (validateMesh(mesh, false) && computeMeshNormals(mesh) && validateMesh(mesh, true))
        return true;
    freeMeshArrays(mesh);
    return false;
}

bool computeMeshNormals(Mesh* mesh) {
    memoryRelease(mesh->faceNormals);
    memoryRelease(mesh->vertexNormals);
    mesh->faceNormals = allocateArray<Vec3>(mesh->triangleCount);
    mesh->vertexNormals = allocateArray<Vec3>(mesh->vertexCount);
    uint32_t* touches = allocateArray<uint32_t>(mesh->vertexCount);
    if (!mesh->faceNormals || !mesh->vertexNormals || !touches) {
        memoryRelease(touches);
        memoryRelease(mesh->faceNormals);
        memoryRelease(mesh->vertexNormals);
        mesh->faceNormals = mesh->vertexNormals = nullptr;
        return false;
    }
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        vec3Zero(&mesh->vertexNormals[v]);
        touches[v] = 0;
    }
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        const MeshTriangle* triangle = &mesh->triangles[t];
        Vec3* normal = &mesh->faceNormals[t];
        bool hasArea = faceNormal(mesh, triangle, normal);
        if (!hasArea) vec3Set(normal, 0.0f, 1.0f, 0.0f);
        for (uint16_t corner : triangle->corner) {
            ++touches[corner];
            if (hasArea)
                vec3Add(&mesh->vertexNormals[corner], &mesh->vertexNormals[corner], normal);
        }
    }
    for (uint32_t v = 0; v < mesh->vertexCount; ++v)
        if (touches[v] > 0)
            finishVertexNormal(&mesh->vertexNormals[v], touches[v], &mesh->positions[v]);
    memoryRelease(touches);
    return true;
}

bool validateMesh(const Mesh* mesh, bool withNormals) {
    if (!mesh || mesh->vertexCount < 1 || mesh->vertexCount > meshMaxVertices) return false;
    if (mesh->triangleCount < 1 || mesh->triangleCount > meshMaxTriangles) return false;
    if (!mesh->positions || !mesh->texCoords || !mesh->triangles) return false;
    if (withNormals && (!mesh->faceNormals || !mesh->vertexNormals)) return false;
    for (uint32_t v = 0; v < mesh->vertexCount; ++v) {
        const Vec2* st = &mesh->texCoords[v];
        if (!isFinite(&mesh->positions[v]) || !std::isfinite(st->x) || !std::isfinite(st->y))
            return false;
        if (withNormals && !isUnitLength(&mesh->vertexNormals[v])) return false;
    }
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
        for (uint16_t corner : mesh->triangles[t].corner)
            if (corner >= mesh->vertexCount) return false;
        if (withNormals && !isUnitLength(&mesh->faceNormals[t])) return false;
    }
    return true;
}

bool buildBillboardGeometry(Mesh* mesh, float width, float height, float s0, float t0, float s1,
                            float t1) {
    *mesh = Mesh{};
    mesh->vertexCount = 4;
    mesh->triangleCount = 2;
    mesh->billboard = 1;
    mesh->positions = allocateArray<Vec3>(4);
    mesh->texCoords = allocateArray<Vec2>(4);
    mesh->triangles = allocateArray<MeshTriangle>(2);
    if (!mesh->positions || !mesh->texCoords || !mesh->triangles) {
        freeMeshArrays(mesh);
        return false;
    }
    float w = width / 2, h = height / 2;
    const Vec3 corners[4] = {{-w, h, 0}, {-w, -h, 0}, {w, -h, 0}, {w, h, 0}};
    const Vec2 coords[4] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
    std::memcpy(mesh->positions, corners, sizeof corners);
    std::memcpy(mesh->texCoords, coords, sizeof coords);
    mesh->triangles[0] = MeshTriangle{{0, 1, 2}};
    mesh->triangles[1] = MeshTriangle{{0, 2, 3}};
    if (computeMeshNormals(mesh) && validateMesh(mesh, true)) return true;
    freeMeshArrays(mesh);
    return false;
}

void freeMeshArrays(Mesh* mesh) {
    memoryRelease(mesh->positions);
    memoryRelease(mesh->texCoords);
    memoryRelease(mesh->triangles);
    memoryRelease(mesh->faceNormals);
    memoryRelease(mesh->vertexNormals);
    *mesh = Mesh{};
}
