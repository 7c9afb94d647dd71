// Lighting, object transforms and the depth list as plain data; scene_object_draw.cpp plays
// them back with OpenGL.
#include "scene/scene_object.h"

#include <cmath>
#include <cstdlib>

#include "foundation/dyn_array.h"
#include "foundation/memory.h"

namespace {

// Starting capacity given to dynArrayCreate on the first add; the list is created lazily and
// destroyed again whenever it empties.
constexpr uint32_t firstDepthListCapacity = 140;
constexpr float pi = 3.1415927f;

// The module's one light plus the scratch colours lightMeshVertices fills and returns, so each
// call overwrites the previous result. The initial direction (2, -1, 0) / sqrt(5), about (0.894,
// -0.447, 0), is already unit length.
struct SceneState {
    Vec3 lightDirection;
    float lightColour[4];
    float ambient;
    LitColour litColours[meshMaxVertices];
    DynArray* depthList;  // of DepthEntry; null while empty
} state = {
    {2.0f / std::sqrt(5.0f), -1.0f / std::sqrt(5.0f), 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    0.5f,
    {},
    nullptr,
};

float radians(float degrees) { return degrees * pi / 180.0f; }

// Match test for dynArrayFind: zero for the entry whose object pointer equals key, non-zero for
// every other entry.
int entryHolding(const void* slot, const void* key) {
    return static_cast<const DepthEntry*>(slot)->object != key;
}

// qsort order by ascending eye z, which puts the farthest first: depths -10 and -2 give -1, so -10
// is drawn first. Comparing rather than subtracting keeps the result in {-1, 0, 1}.
int nearerLater(const void* a, const void* b) {
    float da = static_cast<const DepthEntry*>(a)->depth;
    float db = static_cast<const DepthEntry*>(b)->depth;
    return (da > db) - (da < db);
}

// Seeds the box from vertex 0, so the mesh needs at least one vertex. The radius is measured from
// the mesh origin, not from the box centre.
void measureBounds(SceneObject* object) {
    const Mesh* mesh = object->mesh;
    object->boundsMin = object->boundsMax = mesh->positions[0];
    object->radius = 0.0f;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
        const Vec3* p = &mesh->positions[i];
        object->boundsMin =
            Vec3{std::fmin(object->boundsMin.x, p->x), std::fmin(object->boundsMin.y, p->y),
                 std::fmin(object->boundsMin.z, p->z)};
        object->boundsMax =
            Vec3{std::fmax(object->boundsMax.x, p->x), std::fmax(object->boundsMax.y, p->y),
                 std::fmax(object->boundsMax.z, p->z)};
        object->radius = std::fmax(object->radius, vec3Length(p));
    }
}

}  // namespace

void setLightDirection(const Vec3* direction) {
    state.lightDirection = *direction;
    vec3Normalize(&state.lightDirection);
}

void setLightColour(float r, float g, float b, float a) {
    state.lightColour[0] = r;
    state.lightColour[1] = g;
    state.lightColour[2] = b;
    state.lightColour[3] = a;
}

void setAmbientLevel(float level) { state.ambient = level; }

float lightAlpha() { return state.lightColour[3]; }

// With ambient 0.5 the diffuse share is 0.495: a normal facing the light gets 0.5 + 0.495 = 0.995,
// while one facing away, or a (0, 0, 0) normal, keeps 0.5. The count is capped at the 256-entry
// buffer.
const LitColour* lightMeshVertices(const Mesh* mesh, const Vec3* lightDirection) {
    const float ambient = state.ambient;
    const float diffuse = (1.0f - ambient) * 0.99f;  // never quite full white
    Vec3 towardsLight = *lightDirection;
    // The stored direction is the way light travels; negated, it points towards the light for the
    // dot product.
    vec3Negate(&towardsLight);
    const uint32_t count =
        mesh->vertexCount < meshMaxVertices ? mesh->vertexCount : meshMaxVertices;
    for (uint32_t i = 0; i < count; ++i) {
        float d = std::fmax(vec3Dot(&towardsLight, &mesh->vertexNormals[i]) * diffuse, 0.0f);
        float shade = ambient + d;
        state.litColours[i] = LitColour{shade * state.lightColour[0], shade * state.lightColour[1],
                                        shade * state.lightColour[2]};
    }
    return state.litColours;
}

SceneObject* createSceneObject(Mesh* mesh) {
    if (!mesh) return nullptr;
    auto* object = static_cast<SceneObject*>(memoryAllocate(sizeof(SceneObject)));
    if (!object) return nullptr;
    *object = SceneObject{};
    object->mesh = mesh;
    measureBounds(object);
    mat4Identity(&object->matrix);
    setSceneObjectColour(object, 1.0f, 1.0f, 1.0f, 1.0f);
    return object;
}

void destroySceneObject(SceneObject* object) { memoryRelease(object); }

void setSceneObjectColour(SceneObject* object, float r, float g, float b, float a) {
    object->colour[0] = r;
    object->colour[1] = g;
    object->colour[2] = b;
    object->colour[3] = a;
}

void setSceneObjectPosition(SceneObject* object, const Vec3* position) {
    setSceneObjectPositionXYZ(object, position->x, position->y, position->z);
}

void setSceneObjectPositionXYZ(SceneObject* object, float x, float y, float z) {
    object->matrix.m[12] = x;
    object->matrix.m[13] = y;
    object->matrix.m[14] = z;
}

void getSceneObjectPosition(const SceneObject* object, Vec3* position) {
    vec3Set(position, object->matrix.m[12], object->matrix.m[13], object->matrix.m[14]);
}

void setSceneObjectAngles(SceneObject* object, const Vec3* degrees) {
    object->angles[0] = degrees->x;
    object->angles[1] = degrees->y;
    object->angles[2] = degrees->z;
    // Only records the angles; the matrix is rebuilt lazily by updateSceneObjectRotation at the
    // next draw.
    object->rotationDirty = 1;
}

void setSceneObjectAxes(SceneObject* object, const Vec3* x, const Vec3* y, const Vec3* z) {
    float* m = object->matrix.m;
    const Vec3* axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column) {
        m[4 * column + 0] = axes[column]->x;
        m[4 * column + 1] = axes[column]->y;
        m[4 * column + 2] = axes[column]->z;
    }
    // Clearing the flag stops angles set earlier from overwriting these axes at the next draw.
    object->rotationDirty = 0;
}

// Ry(ay) * Rz(az) * Rx(ax) for column vectors: first about x, then z, then y.
void updateSceneObjectRotation(SceneObject* object) {
    if (!object->rotationDirty) return;
    float ax = radians(object->angles[0]), ay = radians(object->angles[1]),
          az = radians(object->angles[2]);
    float cx = std::cos(ax), sx = std::sin(ax);
    float cy = std::cos(ay), sy = std::sin(ay);
    float cz = std::cos(az), sz = std::sin(az);
    float* m = object->matrix.m;
    // All angles 0 give the identity block; az = 90 alone gives m[0..2] = (0, 1, 0) and m[4..6] =
    // (-1, 0, 0), a quarter turn about z. The translation in m[12..14] is untouched.
    m[0] = cz * cy;
    m[1] = sz;
    m[2] = -cz * sy;
    m[4] = sx * sy - sz * cx * cy;
    m[5] = cz * cx;
    m[6] = sx * cy + cx * sy * sz;
    m[8] = cx * sy + sx * cy * sz;
    m[9] = -sx * cz;
    m[10] = cx * cy - sx * sy * sz;
    object->rotationDirty = 0;
}

void lightDirectionInObject(const SceneObject* object, Vec3* direction) {
    const float* m = object->matrix.m;
    // Dotting with each column applies the rotation block transposed, which undoes the rotation
    // when the block is orthonormal, so the mesh's own normals can be lit directly.
    const Vec3 columns[3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
    vec3Set(direction, vec3Dot(&state.lightDirection, &columns[0]),
            vec3Dot(&state.lightDirection, &columns[1]),
            vec3Dot(&state.lightDirection, &columns[2]));
}

bool addDepthSorted(SceneObject* object, uint32_t sourceFactor, uint32_t destinationFactor) {
    if (!object) return false;
    // Created on the first add; if the append then fails, the still-empty list is destroyed, so
    // the list exists only while it has entries.
    if (!state.depthList)
        state.depthList = dynArrayCreate(sizeof(DepthEntry), firstDepthListCapacity);
    auto* entry =
        state.depthList ? static_cast<DepthEntry*>(dynArrayAppend(state.depthList)) : nullptr;
    if (!entry) {
        if (state.depthList && dynArrayCount(state.depthList) == 0) {
            dynArrayDestroy(state.depthList);
            state.depthList = nullptr;
        }
        return false;
    }
    *entry = DepthEntry{object, sourceFactor, destinationFactor, 0.0f};
    return true;
}

void removeDepthSorted(SceneObject* object) {
    if (!state.depthList) return;
    void* entry = dynArrayFind(state.depthList, object, entryHolding);
    if (!entry) return;
    // Only the first entry found for the object goes; an emptied list is destroyed, so
    // depthListEntry then returns null.
    dynArrayRemove(state.depthList, entry);
    if (dynArrayCount(state.depthList) == 0) {
        dynArrayDestroy(state.depthList);
        state.depthList = nullptr;
    }
}

uint32_t sortDepthList(const Mat4* modelView) {
    if (!state.depthList) return 0;
    uint32_t count = dynArrayCount(state.depthList);
    for (uint32_t i = 0; i < count; ++i) {
        auto* entry = dynArrayAtAs<DepthEntry>(state.depthList, i);
        Vec3 position, eye;
        getSceneObjectPosition(entry->object, &position);
        mat4TransformPoint(&eye, modelView, &position);
        entry->depth = eye.z;
    }
    // Sorts the array's storage in place, by the object's position alone; qsort is not stable, so
    // entries of equal depth may come in any order.
    std::qsort(state.depthList->data, count, sizeof(DepthEntry), nearerLater);
    return count;
}

const DepthEntry* depthListEntry(uint32_t index) {
    return state.depthList ? dynArrayAtAs<DepthEntry>(state.depthList, index) : nullptr;
}
