/*
 * Serializes a BuiltMesh either as a big-endian LWO2 byte form or as "pouet" text. Small append
 * helpers write integers, floats, ids, vertex indices and padded strings. Chunk builders fill the
 * bodies, appendChunk prefixes each body with its id and length, and lwo2Form wraps them all in
 * one FORM header. Along the way z is mirrored and triangle corner order and t are flipped, so the
 * game's frame matches LWO2's.
 */
#include "tools/datagen/meshes/mesh_writer.h"

#include <cstdio>
#include <cstring>

// High byte first: 0x1234 is written as 12 34.
void appendU16(Bytes* out, uint16_t value) {
    out->push_back(uint8_t(value >> 8));
    out->push_back(uint8_t(value));
}

void appendU32(Bytes* out, uint32_t value) {
    appendU16(out, uint16_t(value >> 16));
    appendU16(out, uint16_t(value));
}

void appendF32(Bytes* out, float value) {
    uint32_t bits;
    // memcpy copies the float's bits unchanged, so 1.0f is written as 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

void appendId(Bytes* out, const char* id) {
    // Reads exactly four characters, so id must hold at least four; no terminator is written.
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(id[i]));
}

void appendVertexIndex(Bytes* out, uint32_t index) {
    // Below 0xFF00 the index fits two bytes; from there on, the leading 0xFF marks the four-byte
    // form, e.g. 0x12345 is written as FF 01 23 45. The index must fit in 24 bits.
    if (index < 0xFF00)
        appendU16(out, uint16_t(index));
    else
        appendU32(out, 0xFF000000u | index);
}

void appendLwo2String(Bytes* out, const std::string& text) {
    for (char c : text) out->push_back(uint8_t(c));
    out->push_back(0);
    // "ab" plus its zero byte is 3 bytes, so one pad byte is added; an empty string takes 2 bytes.
    if ((text.size() + 1) % 2) out->push_back(0);
}

void appendChunk(Bytes* out, const char* id, const Bytes& body) {
    appendId(out, id);
    // The length counts only the body, not the id or this length field.
    appendU32(out, uint32_t(body.size()));
    out->insert(out->end(), body.begin(), body.end());
}

Bytes lwo2Form(const Bytes& chunks) {
    Bytes form;
    appendId(&form, "FORM");
    // The +4 counts the "LWO2" id, which lies inside the form.
    appendU32(&form, uint32_t(chunks.size() + 4));
    appendId(&form, "LWO2");
    form.insert(form.end(), chunks.begin(), chunks.end());
    return form;
}

namespace {

Bytes layerChunk() {
    Bytes layer;
    appendU16(&layer, 0);                                 // layer number
    appendU16(&layer, 0);                                 // flags
    for (int i = 0; i < 3; ++i) appendF32(&layer, 0.0f);  // pivot
    appendLwo2String(&layer, "");
    return layer;
}

// LWO2 is left-handed: its z is the game's -z.
Bytes pointsChunk(const BuiltMesh& mesh) {
    Bytes points;
    for (const MeshVertex& v : mesh.vertices) {
        appendF32(&points, v.x);
        appendF32(&points, v.y);
        appendF32(&points, -v.z);
    }
    return points;
}

// The game turns polygon (c0, c1, c2) into the triangle (c2, c1, c0).
Bytes polygonsChunk(const BuiltMesh& mesh) {
    Bytes polygons;
    appendId(&polygons, "FACE");
    for (const auto& triangle : mesh.triangles) {
        appendU16(&polygons, 3);
        // Corners are written in reverse, so the game's reversal brings back the mesh's own order.
        for (int corner = 2; corner >= 0; --corner) appendVertexIndex(&polygons, triangle[corner]);
    }
    return polygons;
}

// UV v runs upwards; the game's t runs downwards.
Bytes uvMapChunk(const BuiltMesh& mesh) {
    Bytes map;
    appendId(&map, "TXUV");
    // Two values per vertex: s and the flipped t.
    appendU16(&map, 2);
    appendLwo2String(&map, "UVMap");
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        appendVertexIndex(&map, uint32_t(i));
        appendF32(&map, mesh.vertices[i].s);
        // For example, t = 0.25 becomes v = 0.75.
        appendF32(&map, 1.0f - mesh.vertices[i].t);
    }
    return map;
}

Bytes clipChunk(const std::string& imagePath) {
    Bytes still;
    appendLwo2String(&still, imagePath);
    Bytes clip;
    appendU32(&clip, 1);  // clip index
    appendId(&clip, "STIL");
    // Unlike chunk lengths, this sub-chunk's length takes only 16 bits.
    appendU16(&clip, uint16_t(still.size()));
    clip.insert(clip.end(), still.begin(), still.end());
    return clip;
}

void appendLine(std::string* out, const char* format, double a, double b = 0, double c = 0) {
    char line[64];
    // Output is cut at 63 characters; the format reads only as many of the three values as it
    // names.
    std::snprintf(line, sizeof line, format, a, b, c);
    *out += line;
}

}  // namespace

Bytes lwo2Mesh(const BuiltMesh& mesh, const std::string& imagePath) {
    Bytes tags;
    appendLwo2String(&tags, "Default");
    Bytes chunks;
    appendChunk(&chunks, "TAGS", tags);
    appendChunk(&chunks, "LAYR", layerChunk());
    appendChunk(&chunks, "PNTS", pointsChunk(mesh));
    appendChunk(&chunks, "VMAP", uvMapChunk(mesh));
    appendChunk(&chunks, "POLS", polygonsChunk(mesh));
    appendChunk(&chunks, "CLIP", clipChunk(imagePath));
    return lwo2Form(chunks);
}

std::string textMesh(const BuiltMesh& mesh, const std::string& title) {
    std::string text = "pouet\n# " + title + "\n";
    text += "# vertices, then triangles\n";
    // The counts are passed as doubles and printed with %.0f because appendLine takes only
    // doubles.
    appendLine(&text, "%.0f\n", double(mesh.vertices.size()));
    appendLine(&text, "%.0f\n", double(mesh.triangles.size()));
    text += "# texture\n" + std::string(mesh.textureAlpha ? "alpha " : "") + mesh.texture + "\n";
    text += "# positions\n";
    for (const MeshVertex& v : mesh.vertices) appendLine(&text, "%.6g %.6g %.6g\n", v.x, v.y, v.z);
    text += "; texture coordinates\n";
    for (const MeshVertex& v : mesh.vertices) appendLine(&text, "%.6g %.6g\n", v.s, v.t);
    text += "; triangles\n";
    for (const auto& t : mesh.triangles) appendLine(&text, "%.0f %.0f %.0f\n", t[0], t[1], t[2]);
    return text;
}
