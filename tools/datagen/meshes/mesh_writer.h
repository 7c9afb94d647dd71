// Writing meshes for the data generator in the game's two mesh formats: LightWave LWO2 (the
// parts the game reads: points, polygons, a UV map and a still image) and the "pouet" text
// format. Meshes are built in the game's own frame: right-handed, y up, triangles
// counter-clockwise seen from their front, t = 0 at the top of the picture.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MeshVertex {
    float x, y, z;
    float s, t;
};

struct BuiltMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::string texture;        // file name in Data/
    bool textureAlpha = false;  // text format only: LWO2 textures load without alpha
};

using Bytes = std::vector<uint8_t>;

// Big-endian pieces of LWO2 files.
void appendU16(Bytes* out, uint16_t value);
void appendU32(Bytes* out, uint32_t value);
void appendF32(Bytes* out, float value);
void appendId(Bytes* out, const char* id);  // four characters
// Two bytes, or four (0xFF then 24 bits) from 0xFF00 on.
void appendVertexIndex(Bytes* out, uint32_t index);
// The text, its zero byte and a padding byte to an even count.
void appendLwo2String(Bytes* out, const std::string& text);
void appendChunk(Bytes* out, const char* id, const Bytes& body);
Bytes lwo2Form(const Bytes& chunks);  // "FORM", length, "LWO2", chunks

// The whole mesh as an LWO2 object whose still image is imagePath (folders allowed).
Bytes lwo2Mesh(const BuiltMesh& mesh, const std::string& imagePath);
// The whole mesh as a text mesh, with comment lines that say what each block is.
std::string textMesh(const BuiltMesh& mesh, const std::string& title);
