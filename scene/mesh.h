// The mesh list: every mesh the game holds, loaded from a file or built as a billboard, shared
// by file name (ignoring case) with a reference count. Created at start-up (initMeshList) and
// emptied at shutdown (releaseAllMeshes); each holder releases what it loaded. A Mesh*
// stays put while the list changes. Loading needs the OpenGL context (the mesh's texture).
#pragma once
#include "scene/mesh_file.h"

bool initMeshList();      // true when the list exists
void releaseAllMeshes();  // frees every mesh whatever its count, then the list

// The shared mesh of that file (LWO2 or text), or null when it is missing or malformed, its
// texture does not load, or the list does not exist. A second load adds a reference.
Mesh* loadMesh(const char* fileName);
// A camera-facing width x height quad showing the texture rectangle (s0, t0)-(s1, t1) of the
// picture, loaded with alpha. Every billboard is its own list entry. Null on failure.
Mesh* createBillboardMesh(const char* textureFile, float width, float height, float s0, float t0,
                          float s1, float t1);
// Drops one reference; the last frees the mesh and releases its texture. Null, and a mesh
// no longer in the list (released already, or after releaseAllMeshes), are ignored.
void releaseMesh(Mesh* mesh);
// Meshes in the list (loaded, or built as billboards) and not yet released by their holders.
int32_t meshListCount();
// Multiplies every position component-wise, in place, for every holder of the mesh; the
// normals stay as they were.
void scaleMeshVertices(Mesh* mesh, float sx, float sy, float sz);
