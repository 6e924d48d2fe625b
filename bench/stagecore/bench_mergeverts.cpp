// MergeVerts as the sliced-file viewer runs it on a voxel view: 1,000 layer meshes of 3,000
// vertices each (a slab of 30 x 50 vertices at the bottom and at the top of each layer, so
// neighbouring layers share a grid), merged on worker threads through ProcessMeshList.

#include "instnode.h"
#include "object3d.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLayers = 1000;
constexpr int kColumns = 30;
constexpr int kRows = 50;
constexpr float kLayerHeight = 0.05f;

QSharedPointer<OlTriMesh> layer(int index)
{
    auto mesh = QSharedPointer<OlTriMesh>::create();
    for (int side = 0; side < 2; ++side) {
        // The top of layer 4 and the bottom of layer 5 both compute float(5) * kLayerHeight, so
        // shared grids match bit for bit. The 3,000,000 vertices thus lie at 1001 * 1500 =
        // 1,501,500 distinct positions.
        const float z = float(index + side) * kLayerHeight;
        for (int j = 0; j < kRows; ++j) {
            for (int i = 0; i < kColumns; ++i)
                mesh->vertices.emplace_back(float(i) * 0.5f, float(j) * 0.5f, z);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // The top slab's vertices follow the 1500 of the bottom slab, so its indices start there.
        const int base = side * kColumns * kRows;
        for (int j = 0; j + 1 < kRows; ++j) {
            for (int i = 0; i + 1 < kColumns; ++i) {
                const int a = base + j * kColumns + i;
                mesh->faces.emplace_back(a, a + 1, a + kColumns);
                mesh->faces.emplace_back(a + 1, a + kColumns + 1, a + kColumns);
            }
        }
    }
    return mesh;
}

void BM_MergeVerts(benchmark::State &state)
{
    registerOlTriMeshMetaType();
    InstNode root;
    root.SetType(QStringLiteral("root"));
    for (int i = 0; i < kLayers; ++i) {
        auto *node = new InstNode(new Object3D(layer(i), nullptr), 0);
        node->SetType(QStringLiteral("InstNode"));
        root.AddChildNode(node);
    }
    size_t vertices = 0;
    for (auto _ : state) {
        QEventLoop loop;
        // Connected before the work starts so that the result cannot be missed. With the loop as
        // context, a signal from a worker thread is queued until exec() runs, and the connection
        // ends with this iteration's loop.
        QObject::connect(&root, &MeshNode::processCompleted, &loop, [&](QSharedPointer<OlTriMesh> mesh) {
            vertices = mesh ? mesh->vertices.size() : 0;
            loop.quit();
        });
        root.ProcessMeshList(QStringLiteral("Merge"), QStringLiteral("MergeVerts"));
        loop.exec();
    }
    state.counters["vertices in"] = double(kLayers * 2 * kColumns * kRows);
    state.counters["vertices out"] = double(vertices);
}

} // namespace

// Wall time is measured because the main thread mostly waits in exec() while the workers merge,
// which its own CPU time would not show.
BENCHMARK(BM_MergeVerts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules("orl.*.debug=false");
    // Qt needs the application object before an event loop can run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
