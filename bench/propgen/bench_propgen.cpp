// The support engine on a 100k-triangle model: the frame (mesh build, vertex tree, face grid).
#include "basesupport.h"
#include "globalfacegrid.h"
#include "trimesh.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <vector>

using namespace MV_AutoSupport;

namespace {

// xyz holds three floats per vertex and tri three vertex indices per triangle, so tri.size() / 3
// is the triangle count.
struct Model {
    std::vector<float> xyz;
    std::vector<int> tri;
};

// A torus lying on its side with major x minor quads: 2 * major * minor triangles.
Model torus(int major, int minor, float lift, float R = 20.0f, float r = 8.0f)
{
    Model m;
    for (int i = 0; i < major; ++i) {
        const double u = 2.0 * M_PI * i / major;
        for (int j = 0; j < minor; ++j) {
            const double v = 2.0 * M_PI * j / minor;
            m.xyz.push_back(float((R + r * std::cos(v)) * std::cos(u)));
            m.xyz.push_back(float(r * std::sin(v)));
            // The ring stands in the x-z plane. At u = 270 degrees and v = 0 the sum is -(R + r) +
            // R + r + lift, so the lowest point lies at z = lift.
            m.xyz.push_back(float((R + r * std::cos(v)) * std::sin(u) + R + r + lift));
        }
    }
    // Vertices were pushed row by row, hence i * minor + j. The modulo closes both directions:
    // with 250 x 200, at(250, 0) is vertex 0 again.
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
    // Built on the first call and then shared, so a benchmark that fetches it before its loop does
    // not time the generation.
    static const Model m = torus(250, 200, 0.0f);
    return m;
}

// The same torus held 5 mm above the plate, so that its whole lower half needs support.
const Model &floating100k()
{
    static const Model m = torus(250, 200, 5.0f);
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
        // Dropped inside the loop so that the time covers building the tree as well as the
        // queries.
        mesh.dropKdTree();
        const PointKdTree *tree = mesh.getKdTree();
        int found = 0;
        // Every tenth vertex is looked up, shifted by 0.1 on each axis so that the query does not
        // fall exactly on it.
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
        // Read here because the grid dies with the iteration; the last iteration's value is the
        // one reported.
        state.counters["cells"] = double(grid.size());
    }
}

void runEngine(const Model &m, int style, TreeInfo &info, int &trees)
{
    // The engine works on copies, so the static model shared by all iterations stays unchanged;
    // the copying is part of the measured time.
    std::vector<float> xyz = m.xyz;
    std::vector<int> tri = m.tri;
    BaseSupport engine;
    engine.setModelInfo(xyz, tri, true);
    SupportShape shape;
    AutoSupportPara para;
    para.style = style;
    engine.setSupportShapeParas(shape);
    engine.setAutoSupportParas(para);
    engine.getSupportValues(info);
    // Counted before the clear below, after which treeElements.size() is 0.
    trees = int(info.treeElements.size());
    info.treeElements.clear(); // the trees die with the engine
}

// A whole run on a torus lying on its side (a wheel standing upright), style from the argument.
void BM_FullRun(benchmark::State &state)
{
    const Model &m = floating100k();
    for (auto _ : state) {
        TreeInfo info;
        int trees = 0;
        runEngine(m, int(state.range(0)), info, trees);
        state.counters["trees"] = double(trees);
        state.counters["pins"] = double(info.tinyPins.size());
        state.counters["bars"] = double(info.crossBars.size());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process and never falls, so
    // it includes the benchmarks that ran earlier.
    state.counters["peakMB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
