// The game's meshes as plain data: the Mesh record, and the two mesh file formats (a subset of
// LightWave LWO2 and the "pouet" text format) read from bytes in memory, checked, and given
// face and vertex normals. Nothing here touches OpenGL: a file only names its texture, which
// the mesh list (scene/mesh.h) loads. Every array of a Mesh is owned by it; freeMeshArrays.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/math.h"

constexpr uint16_t meshMaxVertices = 256;
constexpr uint16_t meshMaxTriangles = 256;
constexpr size_t meshTextureNameSize = 256;  // a name of up to 255 bytes and its NUL

struct MeshTriangle {
    uint16_t corner[3];  // vertex indices, counter-clockwise seen from the front
};

struct Mesh {
    uint16_t vertexCount;     // 1 to 256
    uint16_t triangleCount;   // 1 to 256
    uint32_t texture;         // texture handle (render/texture.h); 0 until the list loads it
    Vec3* positions;          // vertexCount, in the mesh's own frame
    Vec2* texCoords;          // vertexCount (s, t); t = 0 is the top row of the picture
    MeshTriangle* triangles;  // triangleCount
    Vec3* faceNormals;        // triangleCount, unit length
    Vec3* vertexNormals;      // vertexCount, unit length
    uint16_t billboard;       // non-zero: drawn facing the viewer
};

// What a mesh file holds: the checked mesh with its normals, and the texture it names.
struct MeshFile {
    Mesh mesh;
    char textureName[meshTextureNameSize];
    bool textureAlpha;  // load the texture with its alpha channel
};

// Reads a whole mesh file: LWO2 when it starts like one, else the text format; then checks
// the mesh, computes its normals and checks them. False, with nothing left allocated in
// *out, for anything malformed or over the limits.
bool readMeshFile(const uint8_t* bytes, size_t size, MeshFile* out);

// The two readers on their own, without normals. LWO2 numbers are big-endian; points get z
// negated, polygons become reversed triangle fans, TXUV v becomes 1 - v, and the texture is
// the last CLIP "STIL" name after its last '/'. A file with several layers (a second "PNTS"
// or "POLS"), a chunk running past its end, an odd chunk length or a vertex index above
// 65535 is refused.
bool readLwo2Mesh(const uint8_t* bytes, size_t size, MeshFile* out);
bool readTextMesh(const uint8_t* bytes, size_t size, MeshFile* out);

// Face normals, and vertex normals averaged over the triangles touching each vertex; a vertex
// no triangle touches keeps (0, 0, 0), and a triangle of zero area points up without bending
// its vertices' normals. False when out of memory.
bool computeMeshNormals(Mesh* mesh);
// Counts within the limits, every array present, finite positions and coordinates, every
// index below vertexCount; withNormals also asks for unit normals (within 0.001) everywhere.
// The texture is not looked at: the mesh list checks it when it loads it.
bool validateMesh(const Mesh* mesh, bool withNormals);

// A width x height quad in the z = 0 plane centred on the origin, texture rectangle
// (s0, t0)-(s1, t1), normals towards +z, flagged as a billboard. False when out of memory.
bool buildBillboardGeometry(Mesh* mesh, float width, float height, float s0, float t0, float s1,
                            float t1);

// Frees the five arrays and zeroes the record; the texture is the caller's to release.
void freeMeshArrays(Mesh* mesh);
