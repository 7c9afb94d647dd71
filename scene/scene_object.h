// Scene objects: shared meshes placed in the 3D scene with their own rotation, position and
// colour, lit on the CPU by the one directional light; and the depth list of translucent
// objects, drawn far to near each frame with each object's blend factors. An object does not
// own its mesh. The depth list exists while it has entries. Main thread only.
#pragma once
#include <cstdint>

#include "scene/math.h"
#include "scene/mesh_file.h"

// Blend factors for addDepthSorted, with OpenGL's values: (blendSourceAlpha,
// blendOneMinusSourceAlpha) for ordinary translucency, (blendSourceAlpha, blendOne) for glow.
constexpr uint32_t blendOne = 1;
constexpr uint32_t blendSourceAlpha = 0x0302;
constexpr uint32_t blendOneMinusSourceAlpha = 0x0303;

struct SceneObject {
    float angles[3];         // degrees about x, y and z; used when rotationDirty
    Mat4 matrix;             // rotation block and position (m[12..14]); starts as the identity
    uint16_t rotationDirty;  // rebuild the rotation from angles before the next draw
    Mesh* mesh;              // shared; not owned
    Vec3 boundsMin;          // smallest x, y, z of the mesh's vertices at creation
    Vec3 boundsMax;          // largest x, y, z
    float radius;            // largest distance of a vertex from the mesh origin
    float colour[4];         // R, G, B multiply the lit colour; A is the vertex alpha
};

// The light: the direction light travels (stored normalized; starts as (2, -1, 0)), its
// colour (starts white, set from each object's colour as it is drawn) and the ambient
// level (starts at 0.5).
void setLightDirection(const Vec3* direction);
void setLightColour(float r, float g, float b, float a);
void setAmbientLevel(float level);

// Draws the mesh under the current matrices and blend state, lit from lightDirection given in
// the mesh's own frame. A billboard faces the viewer at its position, unrotated, unscaled.
void drawMesh(const Mesh* mesh, const Vec3* lightDirection);

SceneObject* createSceneObject(Mesh* mesh);    // null for a null mesh or no memory
void destroySceneObject(SceneObject* object);  // take it out of the depth list first
void setSceneObjectColour(SceneObject* object, float r, float g, float b, float a);
void setSceneObjectPosition(SceneObject* object, const Vec3* position);
void setSceneObjectPositionXYZ(SceneObject* object, float x, float y, float z);
void getSceneObjectPosition(const SceneObject* object, Vec3* position);
void setSceneObjectAngles(SceneObject* object, const Vec3* degrees);
// The three axes become the columns of the rotation block; any pending angles are dropped.
void setSceneObjectAxes(SceneObject* object, const Vec3* x, const Vec3* y, const Vec3* z);
// Draws it now, on top of the caller's camera, with the caller's blend and depth state.
void drawSceneObject(SceneObject* object);

// The depth list. Blend factors are OpenGL's (see above). False for a null object or when
// the list cannot grow.
bool addDepthSorted(SceneObject* object, uint32_t sourceFactor, uint32_t destinationFactor);
void removeDepthSorted(SceneObject* object);  // an object not in the list is ignored
// Sorts by eye depth under the current model-view and draws every entry far to near, lit
// from the viewer's side. Leaves culling, depth and alpha test off, blending and texturing on.
void drawDepthSorted();

// What the drawing plays back, computed without OpenGL.
struct LitColour {
    float r, g, b;
};
// Lights every vertex of the mesh: ambient + max(0, -L . normal) * (1 - ambient) * 0.99, times
// the light colour. The result is a buffer of 256 colours owned by this module, valid until
// the next call; the vertex alpha is lightAlpha().
const LitColour* lightMeshVertices(const Mesh* mesh, const Vec3* lightDirection);
float lightAlpha();
// Rebuilds the rotation block from the angles (Ry * Rz * Rx) if they changed.
void updateSceneObjectRotation(SceneObject* object);
// The light's direction in the object's own frame (its rotation transposed applied to it).
void lightDirectionInObject(const SceneObject* object, Vec3* direction);

struct DepthEntry {
    SceneObject* object;
    uint32_t sourceFactor;
    uint32_t destinationFactor;
    float depth;  // eye-space z of the object's position at the last sort
};
// Sets every entry's depth under the model-view matrix and sorts them far (most negative z)
// to near. Returns the number of entries; 0 when the list does not exist.
uint32_t sortDepthList(const Mat4* modelView);
const DepthEntry* depthListEntry(uint32_t index);  // null past the end
