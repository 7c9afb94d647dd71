// The two mesh readers, validation and normals, fed with small files built byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "scene/mesh_file.h"
#include "tools/datagen/meshes/mesh_writer.h"

namespace {

// ---- text meshes ----

const char* const triangleText =
    "pouet\n"
    "3\n1\n"
    "skin.png\n"
    "0 0 0\n1 0 0\n0 0 -1\n"
    "0 0\n1 0\n0 1\n"
    "0 1 2\n";

// readMeshFile takes raw bytes and a length, so the text reader and the LWO2 reader share one
// entry point.
bool readText(const std::string& text, MeshFile* file) {
    return readMeshFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), file);
}

// Edges (1,0,0) and (0,0,-1) from vertex 0 cross to (0,1,0). With one face, every vertex normal
// equals that face normal.
TEST(TextMesh, ATriangleLoadsWithItsTexture) {
    MeshFile file;
    ASSERT_TRUE(readText(triangleText, &file));
    EXPECT_EQ(file.mesh.vertexCount, 3);
    EXPECT_EQ(file.mesh.triangleCount, 1);
    EXPECT_STREQ(file.textureName, "skin.png");
    EXPECT_FALSE(file.textureAlpha);
    const Vec3 third{0, 0, -1};  // positions stand as written
    EXPECT_TRUE(vec3Equal(&file.mesh.positions[2], &third));
    EXPECT_EQ(file.mesh.texCoords[2].y, 1.0f);
    const Vec3 up{0, 1, 0};
    EXPECT_TRUE(vec3Equal(&file.mesh.faceNormals[0], &up));
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(vec3Equal(&file.mesh.vertexNormals[v], &up));
    freeMeshArrays(&file.mesh);
}

// Lines starting with '#' or ';', and empty lines, are skipped. An "alpha " prefix sets
// textureAlpha and leaves only the name after it.
TEST(TextMesh, CommentsAndEmptyLinesMayStandAnywhereAfterTheFirstLine) {
    MeshFile file;
    ASSERT_TRUE(
        readText("pouet\n#a\n3\n\n;b\n1\nalpha skin.png\n#c\n0 0 0\n\n1 0 0\n;d\n"
                 "0 0 -1\n0 0\n1 0\n#e\n0 1\n\n0 1 2\n#end\n",
                 &file));
    EXPECT_STREQ(file.textureName, "skin.png");
    EXPECT_TRUE(file.textureAlpha);
    freeMeshArrays(&file.mesh);
}

// Three vertices and count copies of triangle 0 1 2, used here for 300 triangles and for none.
std::string withTriangles(int count) {
    std::string text = "pouet\n3\n" + std::to_string(count) +
                       "\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n"
                       "0 0\n1 0\n0 1\n";
    for (int i = 0; i < count; ++i) text += "0 1 2\n";
    return text;
}

// Each case breaks one rule: an exact "pouet" first line, at most 256 vertices, a triangle count
// within 1..65535 with 300 still refused, indices inside the vertices, every vertex used, finite
// numbers, and a non-empty texture name.
TEST(TextMesh, MalformedFilesAreRefused) {
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"index past the vertices",
         "pouet\n3\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 3\n"},
        {"carriage return after pouet",
         "pouet\r\n3\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n"},
        {"too many triangles", withTriangles(300)},
        {"more than 256 vertices", "pouet\n257\n1\nskin.png\n"},
        {"negative vertex count", "pouet\n-3\n1\nskin.png\n"},
        {"triangle count over 65535", "pouet\n3\n65536\nskin.png\n"},
        {"no triangles", withTriangles(0)},
        {"file ends early", "pouet\n3\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n"},
        {"two numbers for a position",
         "pouet\n3\n1\nskin.png\n0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n"},
        {"a word for a number",
         "pouet\n3\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 x\n0 1\n0 1 2\n"},
        {"an index of 65536",
         "pouet\n3\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 65536\n"},
        {"a position that is not a number",
         "pouet\n3\n1\nskin.png\nnan 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n"},
        {"an unused vertex",
         "pouet\n4\n1\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n5 5 5\n0 0\n1 0\n0 1\n0 0\n0 1 2\n"},
        {"no texture name", "pouet\n3\n1\nalpha \n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        MeshFile file;
        EXPECT_FALSE(readText(c.text, &file)) << c.why;
        // A refusal must not leave half-built arrays behind.
        EXPECT_EQ(file.mesh.positions, nullptr) << c.why;
    }
}

TEST(TextMesh, LongLinesAreReadInPiecesOf63Bytes) {
    // A comment of 70 bytes: its last 7 bytes come as a line of their own, which then
    // stands where the vertex count belongs.
    std::string text = triangleText;
    text.insert(6, "#" + std::string(62, 'x') + "1234567\n");
    MeshFile file;
    EXPECT_FALSE(readText(text, &file));
    std::string fits = triangleText;
    // '#' plus 61 x's plus the newline makes 63 bytes, so the comment fits in one piece and the
    // file loads.
    fits.insert(6, "#" + std::string(61, 'x') + "\n");
    ASSERT_TRUE(readText(fits, &file));
    freeMeshArrays(&file.mesh);
}

// ---- LWO2 ----

Bytes pointsBody(std::initializer_list<Vec3> points) {
    Bytes body;
    // Three floats per point.
    for (const Vec3& p : points) {
        appendF32(&body, p.x);
        appendF32(&body, p.y);
        appendF32(&body, p.z);
    }
    return body;
}

Bytes polygonsBody(std::initializer_list<std::vector<uint32_t>> polygons) {
    Bytes body;
    appendId(&body, "FACE");
    for (const auto& corners : polygons) {
        // A 16-bit corner count comes before each polygon's indices.
        appendU16(&body, uint16_t(corners.size()));
        for (uint32_t c : corners) appendVertexIndex(&body, c);
    }
    return body;
}

// CLIP body: clip index 1, then a STIL subchunk whose 16-bit length is the size of the encoded
// path.
Bytes stillBody(const std::string& path) {
    Bytes still, body;
    appendLwo2String(&still, path);
    appendU32(&body, 1);
    appendId(&body, "STIL");
    appendU16(&body, uint16_t(still.size()));
    body.insert(body.end(), still.begin(), still.end());
    return body;
}

Bytes uvBody(const char* type, uint16_t dimension, std::initializer_list<Vec3> entries) {
    Bytes body;
    appendId(&body, type);
    appendU16(&body, dimension);
    appendLwo2String(&body, "uv");
    // Each entry rides in a Vec3; the index is the truncated x.
    for (const Vec3& e : entries) {  // (index, u, v)
        appendVertexIndex(&body, uint32_t(e.x));
        appendF32(&body, e.y);
        appendF32(&body, e.z);
    }
    return body;
}

struct Chunk {
    const char* id;
    Bytes body;
};

Bytes lwo2(std::initializer_list<Chunk> chunks) {
    Bytes all;
    for (const Chunk& c : chunks) appendChunk(&all, c.id, c.body);
    return lwo2Form(all);
}

// A unit square facing up (LightWave's z is the game's -z).
const std::initializer_list<Vec3> square = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};

// By default the file holds one quad over all four points and uses images/wood.png.
Bytes squareFile(std::initializer_list<std::vector<uint32_t>> polygons = {{0, 1, 2, 3}},
                 const std::string& still = "images/wood.png") {
    return lwo2({{"PNTS", pointsBody(square)},
                 {"POLS", polygonsBody(polygons)},
                 {"CLIP", stillBody(still)}});
}

bool readBytes(const Bytes& bytes, MeshFile* file) {
    return readMeshFile(bytes.data(), bytes.size(), file);
}

TEST(Lwo2Mesh, AQuadBecomesAReversedFan) {
    MeshFile file;
    ASSERT_TRUE(readBytes(squareFile(), &file));
    ASSERT_EQ(file.mesh.triangleCount, 2);
    const MeshTriangle* t = file.mesh.triangles;
    // A polygon (a,b,c) becomes (c,b,a). The quad 0,1,2,3 is fanned from corner 0 in reverse,
    // giving (2,1,0) and (3,2,0).
    EXPECT_EQ((std::vector<int>{t[0].corner[0], t[0].corner[1], t[0].corner[2]}),
              (std::vector<int>{2, 1, 0}));
    EXPECT_EQ((std::vector<int>{t[1].corner[0], t[1].corner[1], t[1].corner[2]}),
              (std::vector<int>{3, 2, 0}));
    const Vec3 up{0, 1, 0};  // the reversed, mirrored square faces up in the game's frame
    EXPECT_TRUE(vec3Equal(&file.mesh.faceNormals[0], &up));
    EXPECT_STREQ(file.textureName, "wood.png");
    freeMeshArrays(&file.mesh);
}

TEST(Lwo2Mesh, PointsAreMirroredAndUvsTurnedUpsideDown) {
    // The entry for point 7 is beyond the three points and is ignored. The PICK map and the
    // three-dimensional TXUV map leave point 2's coordinates at 0.
    Bytes bytes = lwo2({{"PNTS", pointsBody({{1, 2, 3}, {2, 2, 3}, {1, 3, 3}})},
                        {"VMAP", uvBody("TXUV", 2, {{0, 0.25f, 0.25f}, {7, 0.5f, 0.5f}})},
                        {"VMAP", uvBody("TXUV", 2, {{1, 1.0f, 0.0f}})},
                        {"VMAP", uvBody("PICK", 2, {{2, 0.5f, 0.5f}})},
                        {"VMAP", uvBody("TXUV", 3, {{2, 0.5f, 0.5f}})},
                        {"POLS", polygonsBody({{0, 1, 2}})},
                        {"CLIP", stillBody("skin.png")}});
    MeshFile file;
    ASSERT_TRUE(readBytes(bytes, &file));
    const Vec3 first{1, 2, -3};
    EXPECT_TRUE(vec3Equal(&file.mesh.positions[0], &first));
    EXPECT_EQ(file.mesh.texCoords[0].x, 0.25f);
    // v becomes 1 - v: 0.25 turns into 0.75, and the second map's v of 0 turns into 1.
    EXPECT_EQ(file.mesh.texCoords[0].y, 0.75f);
    EXPECT_EQ(file.mesh.texCoords[1].y, 1.0f);  // every TXUV map applies
    EXPECT_EQ(file.mesh.texCoords[2].x, 0.0f);  // other maps do not
    freeMeshArrays(&file.mesh);
}

TEST(Lwo2Mesh, TheTextureIsTheNameAfterTheLastSlash) {
    struct Case {
        const char* path;
        const char* texture;
    } cases[] = {{"a/b/c.png", "c.png"}, {"c.png", "c.png"}, {"a\\b\\c.png", "a\\b\\c.png"}};
    for (const Case& c : cases) {
        MeshFile file;
        ASSERT_TRUE(readBytes(squareFile({{0, 1, 2, 3}}, c.path), &file)) << c.path;
        EXPECT_STREQ(file.textureName, c.texture);
        freeMeshArrays(&file.mesh);
    }
}

TEST(Lwo2Mesh, WideIndicesAreReadButNeverWrapped) {
    MeshFile file;
    // 0xFF000002 is index 2 in four bytes.
    Bytes polygons;
    appendId(&polygons, "FACE");
    appendU16(&polygons, 3);
    appendU32(&polygons, 0xFF000002u);
    appendU16(&polygons, 1);
    appendU16(&polygons, 0);
    // The second triangle (3,2,0) uses point 3, so no point is left unused and only the index
    // width is under test.
    appendU16(&polygons, 3);
    appendU16(&polygons, 3);
    appendU16(&polygons, 2);
    appendU16(&polygons, 0);
    Bytes good =
        lwo2({{"PNTS", pointsBody(square)}, {"POLS", polygons}, {"CLIP", stillBody("s.png")}});
    ASSERT_TRUE(readBytes(good, &file));
    // (2,1,0) is reversed to (0,1,2), so the wide index lands in corner 2.
    EXPECT_EQ(file.mesh.triangles[0].corner[2], 2);
    freeMeshArrays(&file.mesh);
    // 65536 + 2 would wrap onto vertex 2 in 16 bits: the mesh is refused instead.
    EXPECT_FALSE(readBytes(squareFile({{65538, 1, 0}, {3, 2, 0}}), &file));
}

TEST(Lwo2Mesh, AtMost256TrianglesAreKept) {
    MeshFile file;
    // 300 quads would make 600 triangles. The read still succeeds, with the first 256 kept.
    std::vector<std::vector<uint32_t>> many(300, std::vector<uint32_t>{0, 1, 2, 3});
    Bytes polygons;
    appendId(&polygons, "FACE");
    for (const auto& p : many) {
        appendU16(&polygons, 4);
        for (uint32_t c : p) appendVertexIndex(&polygons, c);
    }
    Bytes bytes =
        lwo2({{"PNTS", pointsBody(square)}, {"POLS", polygons}, {"CLIP", stillBody("s.png")}});
    ASSERT_TRUE(readBytes(bytes, &file));
    EXPECT_EQ(file.mesh.triangleCount, 256);
    freeMeshArrays(&file.mesh);
}

Bytes pointsOfCount(int count) {
    Bytes body;
    // Each point gets distinct coordinates counting up from 0.
    for (int i = 0; i < count * 3; ++i) appendF32(&body, float(i));
    return body;
}

// A quad that gives only two of its four corners.
Bytes cutPolygon() {
    Bytes body;
    appendId(&body, "FACE");
    appendU16(&body, 4);
    appendU16(&body, 0);
    appendU16(&body, 1);
    return body;
}

TEST(Lwo2Mesh, MalformedFilesAreRefused) {
    Bytes good = squareFile();
    // Bytes 0..11 are FORM, its length and the LWO2 type, and 12..19 are PNTS with its length, so
    // byte 19 is the low byte of the 48-byte point length. Byte 7 is the low byte of the form
    // length, and byte 11 is the last letter of the form type.
    Bytes oddLength = good;
    oddLength[19] += 1;  // PNTS length 49
    Bytes formTooLong = good;
    formTooLong[7] += 2;
    Bytes notLwo2 = good;
    notLwo2[11] = 'B';
    struct Case {
        const char* why;
        Bytes bytes;
    } cases[] = {
        {"257 points", lwo2({{"PNTS", pointsOfCount(257)},
                             {"POLS", polygonsBody({{0, 1, 2}})},
                             {"CLIP", stillBody("s.png")}})},
        {"points not in threes", lwo2({{"PNTS", Bytes(26, 0)},
                                       {"POLS", polygonsBody({{0, 1, 2}})},
                                       {"CLIP", stillBody("s.png")}})},
        {"no image", lwo2({{"PNTS", pointsBody(square)}, {"POLS", polygonsBody({{0, 1, 2, 3}})}})},
        {"no polygons", lwo2({{"PNTS", pointsBody(square)}, {"CLIP", stillBody("s.png")}})},
        {"only lines", squareFile({{0, 1}, {2, 3}})},
        {"an unused point", squareFile({{0, 1, 2}})},
        {"index past the points", squareFile({{0, 1, 4}})},
        {"a second layer", lwo2({{"PNTS", pointsBody(square)},
                                 {"POLS", polygonsBody({{0, 1, 2, 3}})},
                                 {"PNTS", pointsBody(square)},
                                 {"CLIP", stillBody("s.png")}})},
        {"a polygon running past its chunk",
         lwo2(
             {{"PNTS", pointsBody(square)}, {"POLS", cutPolygon()}, {"CLIP", stillBody("s.png")}})},
        {"an odd chunk length", oddLength},
        {"a form longer than the file", formTooLong},
        {"not LWO2", notLwo2},
    };
    for (const Case& c : cases) {
        MeshFile file;
        EXPECT_FALSE(readBytes(c.bytes, &file)) << c.why;
        EXPECT_EQ(file.mesh.positions, nullptr) << c.why;
    }
}

// Sizes run from the 12-byte header to one byte short of the whole file, and each form length is
// rewritten as size - 8 in big-endian order.
TEST(Lwo2Mesh, EveryTruncationIsRefused) {
    // Cut the file anywhere and make the form length agree, so the cut falls inside a chunk.
    const Bytes good = squareFile();
    for (size_t size = 12; size < good.size(); ++size) {
        Bytes cut(good.begin(), good.begin() + long(size));
        uint32_t length = uint32_t(size - 8);
        for (int i = 0; i < 4; ++i) cut[4 + i] = uint8_t(length >> (24 - 8 * i));
        MeshFile file;
        EXPECT_FALSE(readBytes(cut, &file)) << size;
    }
}

// ---- both readers ----

size_t allocationsLeftBeforeRefusal = 0;
// The argument is ignored; once the countdown reaches zero, every later allocation is refused.
bool refuseWhenCountedDown(size_t) {
    if (allocationsLeftBeforeRefusal == 0) return true;
    --allocationsLeftBeforeRefusal;
    return false;
}

// Reads with the heap running out after `allowed` allocations.
bool readWithAllocations(size_t allowed, const Bytes& bytes) {
    MeshFile file;
    allocationsLeftBeforeRefusal = allowed;
    memorySetRefusal(refuseWhenCountedDown);
    bool read = readBytes(bytes, &file);
    // The hook is cleared before freeing or checking, so only the read itself runs short of
    // memory.
    memorySetRefusal(nullptr);
    if (read)
        freeMeshArrays(&file.mesh);
    else
        EXPECT_EQ(file.mesh.positions, nullptr);
    return read;
}

// allowed grows from 0 until a read succeeds, and each failed read is checked for nothing left
// behind. The bound of 100 stops the loop if a read never succeeds.
TEST(MeshFile, RunningOutOfMemoryAnywhereLeavesNothingBehind) {
    // Under LeakSanitizer a refused read that kept a block fails the run.
    const std::string text = triangleText;
    for (const Bytes& bytes : {squareFile(), Bytes(text.begin(), text.end())}) {
        size_t allowed = 0;
        while (!readWithAllocations(allowed, bytes)) ASSERT_LT(++allowed, 100u);
        EXPECT_GT(allowed, 3u);  // the builder, three arrays and the normals all allocate
    }
}

TEST(MeshNormals, ZeroAreaTrianglesKeepEveryNormalAUnitVector) {
    // Triangle 1 is a sliver of zero area sharing vertex 0 with a real one.
    MeshFile file;
    // Triangle 0 3 4 runs along (0,0,0), (2,0,0) and (4,0,0), which are collinear.
    ASSERT_TRUE(
        readText("pouet\n5\n2\nskin.png\n0 0 0\n1 0 0\n0 0 -1\n2 0 0\n4 0 0\n"
                 "0 0\n0 0\n0 0\n0 0\n0 0\n0 1 2\n0 3 4\n",
                 &file));
    const Vec3 up{0, 1, 0};
    EXPECT_TRUE(vec3Equal(&file.mesh.vertexNormals[0], &up));  // not bent by the sliver
    EXPECT_TRUE(vec3Equal(&file.mesh.faceNormals[1], &up));
    EXPECT_FLOAT_EQ(vec3Length(&file.mesh.vertexNormals[4]), 1.0f);  // from its position
    freeMeshArrays(&file.mesh);
}

TEST(MeshNormals, VertexNormalsAverageTheirTriangles) {
    // Two faces of a roof meeting at the ridge (vertices 0 and 1).
    MeshFile file;
    // The two faces come out with normals (√½,√½,0) and (-√½,√½,0). Ridge vertex 0 averages them
    // to (0,1,0), and vertex 2 lies only on the first face, so its x is √½.
    ASSERT_TRUE(
        readText("pouet\n4\n2\nskin.png\n0 1 0\n0 1 -1\n1 0 0\n-1 0 -1\n"
                 "0 0\n0 0\n0 0\n0 0\n0 2 1\n0 1 3\n",
                 &file));
    const Vec3 ridge = file.mesh.vertexNormals[0];
    EXPECT_NEAR(ridge.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ridge.y, 1.0f, 1e-6f);
    EXPECT_NEAR(file.mesh.vertexNormals[2].x, std::sqrt(0.5f), 1e-6f);
    freeMeshArrays(&file.mesh);
}

TEST(Billboard, IsAQuadFacingTheViewer) {
    Mesh quad;
    // For a 2×4 quad the corners sit at ±1 across and ±2 up, and every vertex normal points along
    // +z.
    ASSERT_TRUE(buildBillboardGeometry(&quad, 2, 4, 0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(quad.billboard, 1);
    const Vec3 topLeft{-1, 2, 0}, bottomRight{1, -2, 0}, towardsViewer{0, 0, 1};
    EXPECT_TRUE(vec3Equal(&quad.positions[0], &topLeft));
    EXPECT_TRUE(vec3Equal(&quad.positions[2], &bottomRight));
    EXPECT_EQ(quad.texCoords[1].x, 0.25f);
    EXPECT_EQ(quad.texCoords[1].y, 1.0f);
    EXPECT_EQ(quad.texCoords[3].x, 0.75f);
    EXPECT_EQ(quad.texCoords[3].y, 0.5f);
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(vec3Equal(&quad.vertexNormals[v], &towardsViewer));
    freeMeshArrays(&quad);
}

}  // namespace
