// Meshes drawn in a real window: each skin's board under the board scene's camera and light,
// billboards that face the viewer, and the depth list's far-to-near order.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scene/mesh.h"
#include "scene/scene_object.h"
#include "shell/video.h"
#include "tests/gl/gl_window.h"

namespace {

constexpr int32_t width = 640, height = 480;

class SceneDrawing : public GlWindowTest<width, height> {
protected:
    static void SetUpTestSuite() {
        GlWindowTest::SetUpTestSuite();
        ASSERT_EQ(chdir(ORBALON_DATA_DIR), 0);  // meshes name their textures relative to Data
        ASSERT_TRUE(initMeshList());
    }
    static void TearDownTestSuite() {
        releaseAllMeshes();
        GlWindowTest::TearDownTestSuite();
    }
};

// The board scene's camera: its perspective, the board 55 units away, tilted and turned.
void boardCamera(float elevation, float azimuth) {
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    applyPerspective();
    glTranslatef(-3, -3, -55);
    glRotatef(elevation, 1, 0, 0);
    glRotatef(azimuth, 0, 1, 0);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

// Where a board point lands in the window (y downwards), through the current matrices.
void project(float x, float y, float z, float* px, float* py) {
    Mat4 modelView, projection;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const Vec3 point{x, y, z};
    Vec3 eye;
    mat4TransformPoint(&eye, &modelView, &point);
    const float* p = projection.m;
    float clipX = p[0] * eye.x + p[4] * eye.y + p[8] * eye.z + p[12];
    float clipY = p[1] * eye.x + p[5] * eye.y + p[9] * eye.z + p[13];
    float clipW = p[3] * eye.x + p[7] * eye.y + p[11] * eye.z + p[15];
    *px = (clipX / clipW + 1) / 2 * width;
    *py = (1 - clipY / clipW) / 2 * height;
}

struct Brightness {
    double red = 0, green = 0, blue = 0;
    int lit = 0;  // pixels that are not black
    int all = 0;
};

Brightness measure(int32_t x, int32_t y, int32_t w, int32_t h) {
    Brightness b;
    std::vector<uint8_t> pixels = readBackBuffer(x, y, w, h);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        b.red += pixels[i];
        b.green += pixels[i + 1];
        b.blue += pixels[i + 2];
        b.lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) > 8;
        ++b.all;
    }
    b.red /= b.all, b.green /= b.all, b.blue /= b.all;
    return b;
}

double luminance(const Brightness& b) { return (b.red + b.green + b.blue) / 3; }

// Errors left by window set-up and pixel reads, so a check sees only what follows.
void forgetEarlierGlErrors() {
    while (glGetError() != GL_NO_ERROR) {}
}

void drawBoard(SceneObject* board, const Vec3& light, float ambient) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    setLightDirection(&light);
    setAmbientLevel(ambient);
    forgetEarlierGlErrors();
    drawSceneObject(board);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct SkinBoard {
    const char* file;
    bool warm;  // wood reads red, ice and slate read blue
};

class SkinBoards : public SceneDrawing, public ::testing::WithParamInterface<SkinBoard> {};

TEST_P(SkinBoards, StandsLitUnderTheBoardCamera) {
    Mesh* mesh = loadMesh(GetParam().file);
    ASSERT_NE(mesh, nullptr);
    ASSERT_LE(mesh->vertexCount, 256);
    scaleMeshVertices(mesh, 6, 3, 6);
    SceneObject* board = createSceneObject(mesh);
    ASSERT_NE(board, nullptr);
    EXPECT_LE(board->boundsMax.x, 12.5f);  // within the pegs' 24 x 24 squares and a rim
    EXPECT_GE(board->boundsMax.y, 6.5f);   // pegs taller than four stacked spheres' centres

    boardCamera(36.8f, 155.6f);
    float cx, cy;
    project(0, 0, 0, &cx, &cy);
    drawBoard(board, Vec3{1, -1, 0.5f}, 0.75f);
    Brightness lit = measure(int32_t(cx) - 60, int32_t(cy) - 30, 120, 60);
    EXPECT_EQ(lit.lit, lit.all) << "the board covers its middle";
    EXPECT_EQ(lit.red > lit.blue, GetParam().warm);

    // Lit from below with no ambient light, the top goes dark: the light reaches the board.
    drawBoard(board, Vec3{0, 1, 0}, 0.0f);
    Brightness dark = measure(int32_t(cx) - 60, int32_t(cy) - 30, 120, 60);
    EXPECT_GT(luminance(lit), 4 * luminance(dark) + 20);

    // Tilted low, the back row of pegs rises above the plate's far edge into empty space.
    boardCamera(15, 155.6f);
    drawBoard(board, Vec3{1, -1, 0.5f}, 0.75f);
    float farEdge = float(height);
    for (float x : {-12.0f, 12.0f})
        for (float z : {-12.0f, 12.0f}) {
            float px, py;
            project(x, 0, z, &px, &py);
            farEdge = std::min(farEdge, py);
        }
    int pegsAboveThePlate = 0;
    for (float x : {-9.0f, -3.0f, 3.0f, 9.0f})
        for (float z : {-9.0f, -3.0f, 3.0f, 9.0f}) {
            float px, py;
            project(x, 6.0f, z, &px, &py);
            if (py >= farEdge - 2) continue;
            ++pegsAboveThePlate;
            EXPECT_NE(backBufferPixel(int32_t(px), int32_t(py)), 0u) << x << ", " << z;
        }
    EXPECT_GT(pegsAboveThePlate, 0);

    destroySceneObject(board);
    releaseMesh(mesh);
}

INSTANTIATE_TEST_SUITE_P(EverySkin, SkinBoards,
                         ::testing::Values(SkinBoard{"board.lwo", true},
                                           SkinBoard{"board_winter.pouet", false},
                                           SkinBoard{"board_plain.lwo", false}));

TEST_F(SceneDrawing, MarkerAndShadowFitRoundAPeg) {
    struct Case {
        const char* file;
        float scale, smallest, largest;  // the radius they must reach once scaled
    } cases[] = {{"marker.lwo", 3, 1.2f, 2.5f},
                 {"marker_winter.lwo", 3, 1.2f, 2.5f},
                 {"marker_plain.lwo", 3, 1.2f, 2.5f},
                 {"Shadow.pouet", 0.875f, 0.875f, 1.5f}};
    for (const Case& c : cases) {
        Mesh* mesh = loadMesh(c.file);
        ASSERT_NE(mesh, nullptr) << c.file;
        scaleMeshVertices(mesh, c.scale, c.scale, c.scale);
        SceneObject* object = createSceneObject(mesh);
        EXPECT_GE(object->boundsMax.x, c.smallest) << c.file;
        EXPECT_LE(object->radius, c.largest) << c.file;
        EXPECT_EQ(object->boundsMax.y, 0.0f) << c.file;  // flat on the board
        destroySceneObject(object);
        releaseMesh(mesh);
    }
}

uint32_t opaqueWhite(int32_t, int32_t) { return 0xFFFFFFFF; }

// The window pixels a white billboard covers when drawn at (0, 0, -20) in eye space.
int billboardPixels(Mesh* quad, float turnDegrees, float cameraScale) {
    glClear(GL_COLOR_BUFFER_BIT);
    applyPerspective();
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTranslatef(0, 0, -20);
    glRotatef(turnDegrees, 0.3f, 1, 0.2f);
    glScalef(cameraScale, cameraScale, cameraScale);
    SceneObject* object = createSceneObject(quad);
    const Vec3 towardsScreen{0, 0, -1};
    setLightDirection(&towardsScreen);
    drawSceneObject(object);
    destroySceneObject(object);
    return measure(0, 0, width, height).lit;
}

TEST_F(SceneDrawing, BillboardsFaceTheViewerWhateverTheCamera) {
    std::string picture = writeTestPng(makePicture(16, 16, opaqueWhite), "white.png");
    Mesh* quad = createBillboardMesh(picture.c_str(), 2, 2, 0, 0, 1, 1);
    ASSERT_NE(quad, nullptr);
    int square = billboardPixels(quad, 0, 1);
    EXPECT_GT(square, 1000);
    EXPECT_EQ(billboardPixels(quad, 70, 2.5f), square);
    releaseMesh(quad);
}

TEST_F(SceneDrawing, TheDepthListDrawsFarBeforeNear) {
    auto red = [](int32_t, int32_t) -> uint32_t { return 0xFF0000FF; };
    auto green = [](int32_t, int32_t) -> uint32_t { return 0x00FF00FF; };
    Mesh* far = createBillboardMesh(writeTestPng(makePicture(8, 8, red), "red.png").c_str(), 4, 4,
                                    0, 0, 1, 1);
    Mesh* near = createBillboardMesh(writeTestPng(makePicture(8, 8, green), "green.png").c_str(), 4,
                                     4, 0, 0, 1, 1);
    SceneObject* farObject = createSceneObject(far);
    SceneObject* nearObject = createSceneObject(near);
    setSceneObjectPositionXYZ(farObject, 0, 0, -10);
    setSceneObjectPositionXYZ(nearObject, 0, 0, -5);
    ASSERT_TRUE(addDepthSorted(nearObject, blendSourceAlpha, blendOneMinusSourceAlpha));
    ASSERT_TRUE(addDepthSorted(farObject, blendSourceAlpha, blendOneMinusSourceAlpha));
    glClear(GL_COLOR_BUFFER_BIT);
    applyPerspective();
    setAmbientLevel(1.0f);
    forgetEarlierGlErrors();
    drawDepthSorted();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    uint32_t centre = backBufferPixel(width / 2, height / 2);
    EXPECT_EQ(centre & 0x00FF00, 0x00FF00u) << std::hex << centre;
    EXPECT_EQ(centre & 0xFF0000, 0u) << std::hex << centre;
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    removeDepthSorted(nearObject);
    removeDepthSorted(farObject);
    destroySceneObject(nearObject);
    destroySceneObject(farObject);
    releaseMesh(near);
    releaseMesh(far);
}

}  // namespace
