// The scene's per-load and per-frame costs without a window: reading each shipped board (LWO2
// and text) with its checks and normals, lighting the largest board's vertices on the CPU,
// and sorting a full depth list of 140 translucent objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "scene/mesh_file.h"
#include "scene/scene_object.h"

namespace {

// Reads the whole data file in 4096-byte chunks; a file that does not open gives an empty vector.
std::vector<uint8_t> dataFile(const char* name) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen((std::string(ORBALON_DATA_DIR) + "/" + name).c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

// The file is read once, before the timed loop, so each iteration measures parsing alone: the same
// bytes go into a fresh MeshFile whose arrays are freed again.
void readBoard(benchmark::State& state, const char* name) {
    std::vector<uint8_t> bytes = dataFile(name);
    for (auto _ : state) {
        MeshFile file;
        if (!readMeshFile(bytes.data(), bytes.size(), &file)) {
            state.SkipWithError("the board does not read");
            return;
        }
        freeMeshArrays(&file.mesh);
    }
    // Iterations times the file's size, so the report shows a parsing rate in bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(readBoard, lwo2, "board.lwo");
BENCHMARK_CAPTURE(readBoard, text, "board_winter.pouet");

void lightBoard(benchmark::State& state) {
    std::vector<uint8_t> bytes = dataFile("board.lwo");
    MeshFile file;
    if (!readMeshFile(bytes.data(), bytes.size(), &file)) {
        state.SkipWithError("the board does not read");
        return;
    }
    // The components square to about 0.444, 0.444 and 0.111, so the light direction has a length
    // close to 1.
    const Vec3 light{0.6667f, -0.6667f, 0.3333f};
    setAmbientLevel(0.75f);
    for (auto _ : state) benchmark::DoNotOptimize(lightMeshVertices(&file.mesh, &light));
    // Items are the vertices lit per iteration, so the rate is vertices per second.
    state.SetItemsProcessed(state.iterations() * file.mesh.vertexCount);
    freeMeshArrays(&file.mesh);
}
BENCHMARK(lightBoard);

void sortDepthList140(benchmark::State& state) {
    Vec3 origin{0, 0, 0};
    Mesh point{};
    point.vertexCount = 1;
    point.positions = &origin;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 140; ++i) {
        SceneObject* o = createSceneObject(&point);
        // The objects sit on a 7 x 5 grid. Because 37 and 140 share no factor, the depths (i * 37)
        // % 140 / 7 are all distinct, spread from 0 to about 19.9.
        setSceneObjectPositionXYZ(o, float(i % 7), float(i % 5), float((i * 37) % 140) / 7);
        addDepthSorted(o, blendSourceAlpha, blendOne);
        objects.push_back(o);
    }
    Mat4 camera;
    mat4Identity(&camera);
    camera.m[14] = -55;
    float turn = 0;
    for (auto _ : state) {
        camera.m[2] = turn;  // the camera turns a little each frame, reordering the list
        // Turn climbs by 0.01 until it passes 1, then jumps to -1, so successive sorts keep seeing
        // a changed order.
        turn = turn > 1 ? -1 : turn + 0.01f;
        benchmark::DoNotOptimize(sortDepthList(&camera));
    }
    // Each object leaves the depth list before it is destroyed, so the list is left holding none
    // of them.
    for (SceneObject* o : objects) {
        removeDepthSorted(o);
        destroySceneObject(o);
    }
}
BENCHMARK(sortDepthList140);

}  // namespace

BENCHMARK_MAIN();
