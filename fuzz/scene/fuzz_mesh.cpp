// One mesh reader (MESH_READER, chosen by the build) on arbitrary bytes, followed by the
// checks and normals a loaded mesh goes through. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>

#include "scene/mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MeshFile file;
    if (!MESH_READER(data, size, &file)) return 0;
    Mesh* mesh = &file.mesh;
    if (validateMesh(mesh, false) && computeMeshNormals(mesh)) validateMesh(mesh, true);
    freeMeshArrays(mesh);
    return 0;
}
