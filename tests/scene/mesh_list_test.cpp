// The shared mesh list, with fake_texture.cpp standing in for the texture cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "scene/mesh.h"
#include "tests/scene/fake_texture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Each test starts with a freshly made list, and TearDown checks that releasing every mesh hands
// back every fake texture reference, so a test that leaks a texture fails there.
class MeshList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(initMeshList()); }
    void TearDown() override {
        releaseAllMeshes();
        EXPECT_EQ(fakeTextureReferences(), 0);
    }
    std::string write(const char* name, const std::string& text) {
        writeBytes(folder.path(name), text);
        return folder.path(name);
    }
    ScratchDir folder{"orbalon-meshes"};
};

// Only the texture line varies; later checks rely on vertex 1 sitting at x = 1 and vertex 2 at z =
// -1.
std::string triangleWithTexture(const std::string& textureLine) {
    return "pouet\n3\n1\n" + textureLine + "\n0 0 0\n1 0 0\n0 0 -1\n0 0\n1 0\n0 1\n0 1 2\n";
}

TEST_F(MeshList, TheSameFileInAnotherCaseIsShared) {
    std::string path = write("peg.pouet", triangleWithTexture("peg.png"));
    Mesh* first = loadMesh(path.c_str());
    ASSERT_NE(first, nullptr);
    std::string shouted = path;
    // "peg.pouet" is nine characters, so only the file name is uppercased and the scratch
    // directory's part of the path stays as written.
    for (size_t i = path.size() - 9; i < path.size(); ++i) shouted[i] = char(std::toupper(path[i]));
    EXPECT_EQ(loadMesh(shouted.c_str()), first);  // found in the list, never opened
    EXPECT_EQ(fakeTextureReferences(), 1);
    releaseMesh(first);
    // The second load only added a holder, so the first release keeps the texture.
    EXPECT_EQ(fakeTextureReferences(), 1);  // one holder left
    releaseMesh(first);
    EXPECT_EQ(fakeTextureReferences(), 0);
}

// The texture line is also used as the file name, so each case writes its own file.
TEST_F(MeshList, AlphaPrefixChoosesHowTheTextureLoads) {
    struct Case {
        const char* line;
        const char* texture;
        bool alpha;
    } cases[] = {{"alpha glow.png", "glow.png", true}, {"glow.png", "glow.png", false}};
    for (const Case& c : cases) {
        Mesh* mesh = loadMesh(write(c.line, triangleWithTexture(c.line)).c_str());
        ASSERT_NE(mesh, nullptr) << c.line;
        EXPECT_EQ(fakeTextureLastName(), c.texture);
        EXPECT_EQ(fakeTextureLastAlpha(), c.alpha);
        releaseMesh(mesh);
    }
}

// A refused load must hand back any texture it already took, which the reference count checks
// after each case.
TEST_F(MeshList, RefusedMeshesLeaveNothingBehind) {
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"texture missing", triangleWithTexture("missing.png")},
        {"neither format", "PK\3\4 not a mesh"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadMesh(write("bad", c.text).c_str()), nullptr) << c.why;
        EXPECT_EQ(fakeTextureReferences(), 0) << c.why;
    }
    // A path that does not exist and a null path are both refused.
    EXPECT_EQ(loadMesh(folder.path("absent.pouet").c_str()), nullptr);
    EXPECT_EQ(loadMesh(nullptr), nullptr);
}

// Unlike loaded files, billboards are never looked up in the list, so equal arguments still give
// two meshes; their texture is loaded with alpha.
TEST_F(MeshList, BillboardsAreEachTheirOwnMesh) {
    Mesh* a = createBillboardMesh("star.png", 1, 1, 0, 0, 1, 1);
    Mesh* b = createBillboardMesh("star.png", 1, 1, 0, 0, 1, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(fakeTextureLastAlpha());
    EXPECT_EQ(createBillboardMesh("missing.png", 1, 1, 0, 0, 1, 1), nullptr);
    releaseMesh(a);
    EXPECT_EQ(fakeTextureReferences(), 1);
    // b stays until releaseAllMeshes in TearDown frees it whatever its count.
}

TEST_F(MeshList, ReleasingAMeshThatIsNoLongerListedChangesNothing) {
    // One mesh stays loaded throughout: a stray release must neither free twice nor take a
    // reference from it.
    std::string path = write("peg.pouet", triangleWithTexture("peg.png"));
    Mesh* kept = loadMesh(path.c_str());
    ASSERT_NE(kept, nullptr);
    Mesh* stale = createBillboardMesh("star.png", 1, 1, 0, 0, 1, 1);
    ASSERT_NE(stale, nullptr);
    releaseMesh(stale);
    releaseMesh(stale);  // released past its last reference
    EXPECT_EQ(fakeTextureReferences(), 1);
    // The stray releases did not unlist the kept mesh, so this load finds it again.
    EXPECT_EQ(loadMesh(path.c_str()), kept);  // still listed, now with two holders
    releaseMesh(kept);
    EXPECT_EQ(fakeTextureReferences(), 1);

    releaseAllMeshes();
    EXPECT_EQ(fakeTextureReferences(), 0);
    releaseMesh(kept);  // its holder lets go after shutdown emptied the list
    EXPECT_EQ(fakeTextureReferences(), 0);
    // releaseAllMeshes took the list down, so it must be made again before loading; TearDown then
    // frees this fresh load.
    ASSERT_TRUE(initMeshList());
    EXPECT_EQ(loadMesh(path.c_str())->positions[1].x, 1.0f) << "a fresh load after all that";
}

// Both loads return one shared mesh, so scaling it changes what every holder sees: z = -1 becomes
// -6.
TEST_F(MeshList, ScalingIsSeenByEveryHolder) {
    std::string path = write("board.pouet", triangleWithTexture("board.png"));
    Mesh* mesh = loadMesh(path.c_str());
    ASSERT_EQ(loadMesh(path.c_str()), mesh);
    scaleMeshVertices(mesh, 6, 3, 6);
    const Vec3 scaled{6, 0, 0}, up{0, 1, 0};
    EXPECT_TRUE(vec3Equal(&mesh->positions[1], &scaled));
    // The triangle lies flat at y = 0, so its normal stays (0, 1, 0) under the uneven scale.
    EXPECT_TRUE(vec3Equal(&mesh->vertexNormals[1], &up));
    EXPECT_EQ(loadMesh(path.c_str())->positions[2].z, -6.0f);
}

// Without the fixture no list exists: shutdown may run twice, creation fails and releasing null
// does nothing.
TEST(MeshListLifetime, WithoutTheListNothingLoadsAndShutdownIsHarmless) {
    releaseAllMeshes();
    releaseAllMeshes();
    EXPECT_EQ(createBillboardMesh("star.png", 1, 1, 0, 0, 1, 1), nullptr);
    releaseMesh(nullptr);
}

}  // namespace
