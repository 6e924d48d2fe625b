// The support engine on a 100k-triangle model: the frame (mesh build, vertex tree, face grid).
#include "basesupport.h"
#include "globalfacegrid.h"
#include "trimesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace MV_AutoSupport;

namespace {

struct Model {
    std::vector<float> xyz;
    std::vector<int> tri;
};

// A torus lying on its side with major x minor quads: 2 * major * minor triangles.
Model torus(int major, int minor, float R = 20.0f, float r = 8.0f)
{
    Model m;
    for (int i = 0; i < major; ++i) {
        const double u = 2.0 * M_PI * i / major;
        for (int j = 0; j < minor; ++j) {
            const double v = 2.0 * M_PI * j / minor;
            m.xyz.push_back(float((R + r * std::cos(v)) * std::cos(u)));
            m.xyz.push_back(float(r * std::sin(v)));
            m.xyz.push_back(float((R + r * std::cos(v)) * std::sin(u) + R + r));
        }
    }
    auto at = [&](int i, int j) { return (i % major) * minor + (j % minor); };
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) {
            const int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            m.tri.insert(m.tri.end(), {a, b, c, a, c, d});
        }
    return m;
}

const Model &model100k()
{
    static const Model m = torus(250, 200);
    return m;
}

void BM_MeshBuild(benchmark::State &state)
{
    const Model &m = model100k();
    for (auto _ : state) {
        TriMesh mesh;
        setInputMesh(m.xyz, m.tri, mesh, true);
        mesh.computeNeighbours();
        mesh.computeAdjacentFaces();
        benchmark::DoNotOptimize(mesh.vertexNormals.data());
    }
    state.counters["triangles"] = double(m.tri.size() / 3);
}

void BM_KdTree(benchmark::State &state)
{
    const Model &m = model100k();
    TriMesh mesh;
    setInputMesh(m.xyz, m.tri, mesh, true);
    for (auto _ : state) {
        mesh.dropKdTree();
        const PointKdTree *tree = mesh.getKdTree();
        int found = 0;
        for (size_t i = 0; i < mesh.vertices.size(); i += 10)
            found += tree->closestToPoint(mesh.vertices[i] + Vec3f(0.1f, 0.1f, 0.1f)) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

void BM_FaceGrid(benchmark::State &state)
{
    const Model &m = model100k();
    TriMesh mesh;
    setInputMesh(m.xyz, m.tri, mesh, true);
    for (auto _ : state) {
        GlobalFaceGrid grid;
        divideGlobalGrids(mesh, grid, 1.2f);
        auto base = createRaftBaseMesh(grid, mesh.boxMin, 1.2f);
        benchmark::DoNotOptimize(base->faces.data());
        state.counters["cells"] = double(grid.size());
    }
}

} // namespace

BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceGrid)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
