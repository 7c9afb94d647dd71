// Lighting, rotations and the depth list, checked as data without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/scene_object.h"

namespace {

// One vertex per normal, enough for lighting and bounds.
struct PointMesh {
    Vec3 positions[4];
    Vec3 normals[4];
    Mesh mesh{};

    PointMesh(std::initializer_list<Vec3> points, std::initializer_list<Vec3> normalList) {
        int i = 0;
        for (const Vec3& p : points) positions[i++] = p;
        i = 0;
        for (const Vec3& n : normalList) normals[i++] = n;
        mesh.vertexCount = uint16_t(points.size());
        mesh.positions = positions;
        mesh.vertexNormals = normals;
    }
};

TEST(Lighting, ShadeRunsFromAmbientToNearlyFull) {
    PointMesh m({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}});
    setAmbientLevel(0.75f);
    setLightColour(1, 1, 1, 0.5f);
    const Vec3 downwards{0, -1, 0};  // the light travels down: normals facing up face it
    const LitColour* lit = lightMeshVertices(&m.mesh, &downwards);
    EXPECT_FLOAT_EQ(lit[0].r, 0.9975f);
    EXPECT_FLOAT_EQ(lit[1].g, 0.75f);
    EXPECT_FLOAT_EQ(lit[2].b, 0.75f);
    EXPECT_EQ(lightAlpha(), 0.5f);

    setLightColour(0.5f, 0, 1, 1);
    lit = lightMeshVertices(&m.mesh, &downwards);
    EXPECT_FLOAT_EQ(lit[0].r, 0.9975f * 0.5f);
    EXPECT_EQ(lit[0].g, 0.0f);
    EXPECT_FLOAT_EQ(lit[0].b, 0.9975f);
}

TEST(SceneObjects, StartAtTheIdentityWithTheMeshBounds) {
    PointMesh m({{1, -2, 0.5f}, {-3, 1, 0}, {0, 0, 4}}, {});
    SceneObject* object = createSceneObject(&m.mesh);
    ASSERT_NE(object, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(object->matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f);
    const Vec3 low{-3, -2, 0}, high{1, 1, 4};
    EXPECT_TRUE(vec3Equal(&object->boundsMin, &low));
    EXPECT_TRUE(vec3Equal(&object->boundsMax, &high));
    EXPECT_FLOAT_EQ(object->radius, 4.0f);
    EXPECT_EQ(object->colour[3], 1.0f);
    EXPECT_EQ(createSceneObject(nullptr), nullptr);
    destroySceneObject(object);
}

TEST(SceneObjects, AnglesRotateAboutXThenZThenY) {
    PointMesh m({{0, 0, 0}}, {});
    SceneObject* object = createSceneObject(&m.mesh);
    struct Case {
        Vec3 angles, axis, expected;
    } cases[] = {
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // about x: y goes to z
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // about y: z goes to x
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // about z: x goes to y
        {{90, 0, 90}, {0, 1, 0}, {0, 0, 1}},  // x first: y to z, which z leaves alone
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // z before y: x to y, which y leaves alone
    };
    for (const Case& c : cases) {
        setSceneObjectAngles(object, &c.angles);
        EXPECT_EQ(object->rotationDirty, 1);
        updateSceneObjectRotation(object);
        EXPECT_EQ(object->rotationDirty, 0);
        Vec3 out;
        mat4TransformPoint(&out, &object->matrix, &c.axis);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
    destroySceneObject(object);
}

TEST(SceneObjects, TheLightTurnsWithTheObject) {
    PointMesh m({{0, 0, 0}}, {});
    SceneObject* object = createSceneObject(&m.mesh);
    const Vec3 x{0, 0, -1}, y{1, 0, 0}, z{0, -1, 0};
    setSceneObjectAxes(object, &x, &y, &z);
    const Vec3 light{0, 0, -3};  // stored normalized
    setLightDirection(&light);
    Vec3 local;
    lightDirectionInObject(object, &local);
    // The object's x axis points along the light, so in its frame the light travels along x.
    const Vec3 expected{1, 0, 0};
    EXPECT_TRUE(vec3Equal(&local, &expected));
    destroySceneObject(object);
}

TEST(DepthList, SortsFarthestFirstUnderTheCamera) {
    PointMesh m({{0, 0, 0}}, {});
    SceneObject* near = createSceneObject(&m.mesh);
    SceneObject* far = createSceneObject(&m.mesh);
    setSceneObjectPositionXYZ(near, 0, 0, 5);
    setSceneObjectPositionXYZ(far, 0, 0, 0);
    ASSERT_TRUE(addDepthSorted(near, blendSourceAlpha, blendOne));
    ASSERT_TRUE(addDepthSorted(far, blendSourceAlpha, blendOneMinusSourceAlpha));
    Mat4 camera;
    mat4Identity(&camera);
    camera.m[14] = -10;
    ASSERT_EQ(sortDepthList(&camera), 2u);
    EXPECT_EQ(depthListEntry(0)->object, far);
    EXPECT_EQ(depthListEntry(0)->depth, -10.0f);
    EXPECT_EQ(depthListEntry(0)->destinationFactor, blendOneMinusSourceAlpha);
    EXPECT_EQ(depthListEntry(1)->object, near);
    EXPECT_EQ(depthListEntry(1)->depth, -5.0f);
    EXPECT_EQ(depthListEntry(2), nullptr);

    removeDepthSorted(far);
    removeDepthSorted(far);  // no longer listed: ignored
    EXPECT_EQ(sortDepthList(&camera), 1u);
    removeDepthSorted(near);
    EXPECT_EQ(depthListEntry(0), nullptr);  // the last removal destroyed the list
    EXPECT_EQ(sortDepthList(&camera), 0u);
    ASSERT_TRUE(addDepthSorted(near, blendSourceAlpha, blendOne));  // and an add makes it again
    EXPECT_EQ(sortDepthList(&camera), 1u);
    removeDepthSorted(near);
    destroySceneObject(near);
    destroySceneObject(far);
}

TEST(DepthList, RemovalKeepsTheOrderOfTheOthers) {
    PointMesh m({{0, 0, 0}}, {});
    SceneObject* objects[3];
    for (SceneObject*& o : objects) {
        o = createSceneObject(&m.mesh);
        ASSERT_TRUE(addDepthSorted(o, blendSourceAlpha, blendOne));
    }
    removeDepthSorted(objects[0]);
    EXPECT_EQ(depthListEntry(0)->object, objects[1]);
    EXPECT_EQ(depthListEntry(1)->object, objects[2]);
    for (SceneObject* o : objects) {
        removeDepthSorted(o);
        destroySceneObject(o);
    }
    EXPECT_EQ(depthListEntry(0), nullptr);
}

}  // namespace
